// SPDX-License-Identifier: MIT
// A lobby server for tests (a fixture, not a product): a host of our networking library with a
// scripted lobby on top. Rooms and classes are groups, members sign on with a password, guests
// without; after approval it sends the sequence the client waits for, answers profile, icon and
// banner requests, keeps a record of everything clients send, lets only officers act, and has
// synthetic players without a connection that fill rooms, chat, page and list games.
// One server answers on one address; tests start several for backup and redirection cases.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lobby/LobbyProtocol.h"
#include "platform/netsprocket/NetSprocket.h"

namespace lobbytest {

// Steps of the sequence sent after a sign-on is approved, in this order.
enum SignOnStep : unsigned {
  kAddressRecord = 1,   // 525
  kGameTypeGroup = 2,   // membership of the client's game-type group
  kGameTypes = 4,       // 540
  kGameIcons = 8,       // 548
  kBackupServers = 16,  // 565
  kGameTypeNames = 32,  // 551
  kPremierRooms = 64,   // 571
  kAllSteps = 127,
};

enum class Behaviour {
  kNormal,
  kRefuse,      // every join is refused with Options::refusal
  kSilent,      // joins are approved, then nothing is ever sent
  kUnanswered,  // joins are never decided
};

inline constexpr int kRoomCount = 8;

struct Account {
  Account() = default;
  Account(std::string n, std::string pw, std::int16_t r = 0, std::int32_t pts = 0, bool o = false)
      : name(std::move(n)), password(std::move(pw)), rank(r), points(pts), officer(o) {}
  std::string name;
  std::string password;
  std::int16_t rank = 0;
  std::int32_t points = 0;
  bool officer = false;
  std::string email, webPage, notes;  // wire text
  bool banned = false;
};

struct Received {
  NSpPlayerID from;
  std::int32_t what;
  NSpPlayerID to;
  lobby::LobbyMessage bytes;
};

class TestLobbyServer {
 public:
  struct Options {
    std::string address = "127.0.0.1";
    InetPort port = 0;  // 0: chosen by the system
    bool inProcess = false;
    Behaviour behaviour = Behaviour::kNormal;
    std::string refusal;
    unsigned steps = kAllSteps;
    std::vector<std::uint32_t> gameTypes = {lobby::kRuvezoCreatorCode};
    std::vector<std::string> gameTypeNames = {"Ruvezo"};
    std::vector<std::string> backupServers;
    std::uint32_t premierRoomMask = 0;
    std::string reportedAddress = "127.0.0.1";  // the client's address as the server "sees" it
    // JPEG files served by id; an id without one gets four placeholder bytes, which are not a
    // decodable image.
    std::map<std::int16_t, std::vector<std::uint8_t>> icons, banners;
  };

  TestLobbyServer() = default;
  TestLobbyServer(const TestLobbyServer&) = delete;
  TestLobbyServer& operator=(const TestLobbyServer&) = delete;
  ~TestLobbyServer() { Stop(); }

  OSStatus Start(const Options& options);
  void Stop();
  InetPort Port() const;
  NSpGameReference Game() const { return game_; }
  // Handles join requests and every queued message; call as often as the client polls.
  void Poll();

  void AddAccount(const Account& account) { accounts_[account.name] = account; }
  Account* FindAccount(const std::string& name);

  static NSpGroupID Room(int i) { return -2 - i; }
  static NSpGroupID GameTypeGroup(int k) { return lobby::kFirstGameTypeGroup - k; }

  // A player without a connection, placed in a room (-1: none).
  NSpPlayerID AddSyntheticPlayer(const std::string& name, int room, NSpPlayerType type = 0);
  void RemoveSyntheticPlayer(NSpPlayerID id) { NSpPlayer_Remove(game_, id); }
  OSStatus SendAs(NSpPlayerID from, lobby::LobbyMessage message);
  OSStatus Send(lobby::LobbyMessage message) { return SendAs(kNSpHostID, std::move(message)); }
  void SyntheticChat(NSpPlayerID from, int room, const std::string& text);
  void SyntheticPage(NSpPlayerID from, NSpPlayerID to);
  void SyntheticListing(NSpPlayerID from, int room, const lobby::TLobbyGameRecord& record);

  // What clients sent, in arrival order. Messages to a room reach the server only through a
  // synthetic member of that room, as they would reach any other member.
  const std::vector<Received>& Log() const { return log_; }
  int Count(std::int32_t what, NSpPlayerID from = 0) const;
  // Officer actions refused because the sender was no officer: (what, target name).
  const std::vector<std::pair<std::int32_t, std::string>>& RefusedActions() const {
    return refused_;
  }
  // The name a connected or synthetic player signed on with.
  std::string NameOf(NSpPlayerID id) const;

 private:
  struct Client {
    std::string name;
    NSpPlayerType type = 0;
    std::uint32_t creatorCode = 0;
    bool synthetic = false;
  };

  static bool JoinHandler(NSpGameReference game, NSpJoinRequestMessage* request, void* context,
                          unsigned char* reason);
  bool Decide(const NSpJoinRequestMessage& request, std::string* reason);
  void SignOnSequence(NSpPlayerID id);
  void Handle(const NSpMessageHeader* m);
  void OfficerAction(NSpPlayerID from, std::int32_t what, const std::string& target);
  bool IsOfficer(NSpPlayerID id) const;
  NSpPlayerID FindByName(const std::string& name) const;

  Options options_;
  NSpGameReference game_ = nullptr;
  std::map<std::string, Account> accounts_;
  std::map<NSpPlayerID, Client> clients_;
  std::map<std::string, Client> pending_;  // approved joins, by name, until they appear
  std::vector<Received> log_;
  std::vector<std::pair<std::int32_t, std::string>> refused_;
};

}  // namespace lobbytest
