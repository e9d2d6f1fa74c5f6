// SPDX-License-Identifier: MIT
// A lobby server for tests (a fixture, not a product): a host of our networking library with a
// scripted lobby on top. Rooms and classes are groups, members sign on with a password, guests
// without; after approval it sends the sequence the client waits for, answers profile, icon and
// banner requests, keeps a record of everything clients send (and a log line for each), lets
// only officers of the right level act, and has synthetic players without a connection that
// fill rooms, chat, page, list games and forge what only the server may send.
// One server answers on one address; tests start several for backup and redirection cases.
// The runnable form is ruvezo-test-lobby (TestLobbyProgram.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lobby/LobbyProtocol.h"
#include "platform/netsprocket/NetSprocket.h"

namespace lobbytest {

// Steps of the sequence sent after a sign-on is approved, in this order.
enum SignOnStep : unsigned {
  kAddressRecord = 1,   // 525
  kGameTypeGroup = 2,   // membership of the client's game-type group (and an officer's group)
  kGameTypes = 4,       // 540
  kGameIcons = 8,       // 548
  kBackupServers = 16,  // 565
  kGameTypeNames = 32,  // 551
  kPremierRooms = 64,   // 571
  kAllSteps = 127,
};

enum class Behaviour {
  kNormal,
  kRefuse,      // every join is refused with the refusal text
  kSilent,      // joins are approved, then nothing is ever sent
  kUnanswered,  // joins are never decided
};

// How a profile request is answered.
enum class ProfileCue {
  kAnswer,
  kLeaveOut,     // no reply at all
  kTwice,        // the reply, sent two times
  kWrongPlayer,  // a reply about another player than the one asked about
};

// Officer levels; officers sit in the captain or admiral group.
enum Officer : int { kNotOfficer = 0, kCaptain = 1, kAdmiral = 2 };

inline constexpr int kRoomCount = 8;
inline constexpr int kFullRoom = 40;  // players at which a room reads "FULL"

// Rank, points and the record of one player in this program's game type.
struct Standing {
  std::int16_t rank = 0;
  std::int32_t points = 0;
  std::uint32_t wins = 0, losses = 0;
};

struct Account {
  Account() = default;
  Account(std::string n, std::string pw, std::int16_t rank = 0, std::int32_t points = 0,
          Officer o = kNotOfficer, std::uint32_t wins = 0, std::uint32_t losses = 0)
      : name(std::move(n)), password(std::move(pw)), standing{rank, points, wins, losses},
        officer(o) {}
  std::string name;
  std::string password;
  Standing standing;
  Officer officer = kNotOfficer;
  std::string email, webPage, notes;  // wire text
  bool banned = false;
};

// A picture the server holds: an icon (by icon id) or a banner (by banner id).
struct Picture {
  std::uint32_t version = 1;
  std::vector<std::uint8_t> jpeg;  // empty: a small picture of the server's own
  std::string link;                // banners only
};

struct Received {
  NSpPlayerID from;
  std::int32_t what;
  NSpPlayerID to;
  lobby::LobbyMessage bytes;
};

// The text arguments of cues, as the program's commands give them.
bool ParseNumber(const std::string& s, long* out);
std::vector<std::string> SplitList(const std::string& s, char by = ',');

class TestLobbyServer {
 public:
  struct Options {
    std::string address = "127.0.0.1";
    InetPort port = 0;  // 0: chosen by the system
    bool inProcess = false;
    Behaviour behaviour = Behaviour::kNormal;
    std::string refusal;
    bool guestsAllowed = true;
    unsigned steps = kAllSteps;
    std::vector<std::uint32_t> gameTypes = {lobby::kRuvezoCreatorCode};
    std::vector<std::string> gameTypeNames = {"Ruvezo"};
    std::vector<std::string> backupServers;
    std::uint32_t premierRoomMask = 0;
    // Rooms no client may enter (bit i: room i); a room of 40 players is closed besides.
    std::uint32_t closedRoomMask = 0;
    std::string reportedAddress = "127.0.0.1";  // the client's address as the server "sees" it
    ProfileCue profiles = ProfileCue::kAnswer;
    // Icon ids are 4, 5, ... in the order of the game types; banners 32000 to 32010.
    std::map<std::int16_t, Picture> icons, banners;
    std::int16_t bannerOffer = 0;  // a banner offered after each sign-on (0: none)
  };

  TestLobbyServer() = default;
  TestLobbyServer(const TestLobbyServer&) = delete;
  TestLobbyServer& operator=(const TestLobbyServer&) = delete;
  ~TestLobbyServer() { Stop(); }

  OSStatus Start(const Options& options);
  void Stop();
  InetPort Port() const;
  const std::string& Address() const { return options_.address; }
  NSpGameReference Game() const { return game_; }
  // Handles join requests and every queued message; call as often as the client polls.
  void Poll();

  // One line for each message a client sends and each sign-on, departure and group change.
  void SetLog(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }
  void SetBehaviour(Behaviour b, const std::string& refusal = "");
  void SetProfileCue(ProfileCue cue) { options_.profiles = cue; }

  void AddAccount(const Account& account) { accounts_[account.name] = account; }
  Account* FindAccount(const std::string& name);

  static NSpGroupID Room(int i) { return -2 - i; }
  static NSpGroupID GameTypeGroup(int k) { return lobby::kFirstGameTypeGroup - k; }
  int PlayersInRoom(int room) const;
  // Clients may move between rooms, mark themselves busy and accept pages; every other
  // membership is the server's to give. A closed or full room refuses newcomers (its members
  // may still leave).
  void CloseRoom(int room, bool closed);

  // A player without a connection, in a room (-1: none), in the group of its game type and
  // pageable. A member (type 0) tells newcomers of its room its standing.
  NSpPlayerID AddSyntheticPlayer(const std::string& name, int room, NSpPlayerType type = 0,
                                 const Standing& standing = {},
                                 std::uint32_t creatorCode = lobby::kRuvezoCreatorCode);
  void RemoveSyntheticPlayer(NSpPlayerID id) { NSpPlayer_Remove(game_, id); }
  // Synthetic players until the room holds `players`; or none left in it.
  void FillRoom(int room, int players = kFullRoom);
  void EmptyRoom(int room);
  // A synthetic player of the room, made when there is none.
  NSpPlayerID SyntheticIn(int room);
  void SyntheticChat(NSpPlayerID from, int room, const std::string& text);
  // Pages only a player who accepts pages (is in the pageable group).
  bool SyntheticPage(NSpPlayerID from, NSpPlayerID to);
  // The listing goes to the room now and to every client entering the room later.
  void SyntheticListing(NSpPlayerID from, int room, const lobby::TLobbyGameRecord& record);

  OSStatus SendAs(NSpPlayerID from, lobby::LobbyMessage message);
  OSStatus Send(lobby::LobbyMessage message) { return SendAs(kNSpHostID, std::move(message)); }
  // Sends as a member what only the server may send (a synthetic player outside the rooms).
  OSStatus Forge(lobby::LobbyMessage message);
  // The message of type `what` the server would send to `to`, with its one argument where it
  // takes one (a text, an address, an id, a list of addresses); empty for a type the server
  // does not send.
  lobby::LobbyMessage ServerMessage(std::int32_t what, NSpPlayerID to, const std::string& arg);
  void OfferBanner(std::int16_t id, NSpPlayerID to);

  // What clients sent, in arrival order. Messages to a room reach the server only through a
  // synthetic member of that room, as they would reach any other member.
  const std::vector<Received>& Log() const { return log_; }
  int Count(std::int32_t what, NSpPlayerID from = 0) const;
  const Received* Last(std::int32_t what, NSpPlayerID from = 0) const;
  // The game each client last listed in a room, by sender (a removal or departure ends it).
  const std::map<NSpPlayerID, lobby::TLobbyGameRecord>& Listings() const { return listings_; }
  // Officer actions and broadcasts refused because the sender lacks the level: (what, text).
  const std::vector<std::pair<std::int32_t, std::string>>& RefusedActions() const {
    return refused_;
  }
  // The name a connected or synthetic player signed on with.
  std::string NameOf(NSpPlayerID id) const;
  NSpPlayerID FindByName(const std::string& name) const;
  bool InGroup(NSpGroupID group, NSpPlayerID id) const;
  Officer OfficerLevel(NSpPlayerID id) const;

 private:
  struct Client {
    std::string name;
    NSpPlayerType type = 0;
    std::uint32_t creatorCode = 0;
    bool synthetic = false;
    Standing standing;  // synthetic players only; members keep theirs in the account
  };

  static bool JoinHandler(NSpGameReference game, NSpJoinRequestMessage* request, void* context,
                          unsigned char* reason);
  bool Decide(const NSpJoinRequestMessage& request, std::string* reason);
  void SignOnSequence(NSpPlayerID id);
  void Handle(const NSpMessageHeader* m);
  void HandleGroupEvent(const NSpMessageHeader* m);
  void UpdateRoomAccess(int room);
  void HandleClientMessage(const NSpMessageHeader* m, Client& sender);
  void AnswerProfileRequest(NSpPlayerID asker, NSpPlayerID target);
  lobby::LobbyMessage Profile(NSpPlayerID id) const;
  void OfficerAction(NSpPlayerID from, std::int32_t what, const std::string& target);
  void Broadcast(NSpPlayerID from, std::int32_t what, const std::string& text);
  void SetOfficer(NSpPlayerID id, Officer level);
  const Standing& StandingOf(NSpPlayerID id) const;
  const Client* Find(NSpPlayerID id) const;
  std::vector<NSpPlayerID> Members(NSpGroupID group) const;
  std::string Who(NSpPlayerID id) const;
  std::string Addressee(NSpPlayerID to) const;
  std::string GroupName(NSpGroupID g) const;
  void Print(const std::string& line) const {
    if (logSink_) logSink_(line);
  }

  Options options_;
  NSpGameReference game_ = nullptr;
  std::function<void(const std::string&)> logSink_;
  std::map<std::string, Account> accounts_;
  std::set<std::string> bannedGuests_;
  std::map<NSpPlayerID, Client> clients_;
  std::map<std::string, Client> pending_;  // approved joins, by name, until they appear
  std::vector<Received> log_;
  std::vector<std::pair<std::int32_t, std::string>> refused_;
  std::map<NSpPlayerID, lobby::TLobbyGameRecord> listings_;
  std::map<NSpPlayerID, std::pair<int, lobby::TLobbyGameRecord>> syntheticListings_;
  NSpPlayerID forger_ = 0;
  int syntheticSerial_ = 0;
};

}  // namespace lobbytest
