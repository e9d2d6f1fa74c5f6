// SPDX-License-Identifier: MIT
// The test lobby server's script.
#include "tests/lobby/TestLobbyServer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

using namespace lobby;

namespace lobbytest {
namespace {

void ToPascal(const std::string& s, unsigned char out[32]) {
  std::size_t n = std::min<std::size_t>(s.size(), 31);
  out[0] = std::uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

std::string FromPascal(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], 31));
}

// Stands in for the images a real server would hold; tests of the image cache bring their own.
const std::vector<std::uint8_t> kPlaceholderJpeg = {0xFF, 0xD8, 0xFF, 0xD9};

const std::vector<std::uint8_t>& Image(
    const std::map<std::int16_t, std::vector<std::uint8_t>>& images, std::int16_t id) {
  auto it = images.find(id);
  return it == images.end() ? kPlaceholderJpeg : it->second;
}

}  // namespace

OSStatus TestLobbyServer::Start(const Options& options) {
  Stop();
  options_ = options;
  NSpProtocolReference proto =
      options.inProcess ? NSpProtocol_CreateInProcess(options.port)
                        : NSpProtocol_CreateIPOnAddress(options.address.c_str(), options.port);
  if (!proto) return kNSpInvalidAddressErr;
  NSpProtocolListReference list = nullptr;
  NSpProtocolList_New(proto, &list);
  unsigned char name[32], password[32] = {0}, player[32];
  ToPascal("Lobby", name);
  ToPascal("Server", player);
  OSStatus r = NSpGame_Host(&game_, list, 1000, name, password, player, 0, kNSpClientServer,
                            kNSpGameFlag_DontAdvertise);
  NSpProtocolList_Dispose(list);
  if (r) return r;
  NSpGame_InstallJoinRequestHandler(game_, &TestLobbyServer::JoinHandler, this);
  // The order the client relies on: rooms, game types, then busy, captain, admiral, pageable.
  for (int i = 0; i < kRoomCount + kMaxGameTypes + 4; ++i) {
    NSpGroupID g;
    NSpGroup_New(game_, &g);
  }
  return 0;
}

void TestLobbyServer::Stop() {
  if (game_) NSpGame_Dispose(game_, kNSpGameFlag_ForceTerminateGame);
  game_ = nullptr;
  clients_.clear();
  pending_.clear();
}

InetPort TestLobbyServer::Port() const { return NSpGame_GetPort(game_); }

Account* TestLobbyServer::FindAccount(const std::string& name) {
  auto it = accounts_.find(name);
  return it == accounts_.end() ? nullptr : &it->second;
}

bool TestLobbyServer::JoinHandler(NSpGameReference, NSpJoinRequestMessage* request, void* context,
                                  unsigned char* reason) {
  std::string text;
  bool ok = static_cast<TestLobbyServer*>(context)->Decide(*request, &text);
  std::size_t n = std::min<std::size_t>(text.size(), 255);
  reason[0] = std::uint8_t(n);
  std::memcpy(reason + 1, text.data(), n);
  return ok;
}

bool TestLobbyServer::Decide(const NSpJoinRequestMessage& request, std::string* reason) {
  if (options_.behaviour == Behaviour::kRefuse) {
    *reason = options_.refusal;
    return false;
  }
  TLobbyJoinData data;
  if (!ReadJoinData(request, &data)) {
    *reason = "Version: no lobby join data";
    return false;
  }
  std::string name = FromPascal(request.name);
  Account* account = FindAccount(name);
  if (request.theType == 0) {
    if (!account || account->banned || account->password != FromPascal(request.password)) {
      *reason = "Invalid user name or password.";
      return false;
    }
  } else if (account) {
    *reason = "That name belongs to a member.";
    return false;
  }
  pending_[name] = Client{name, request.theType, data.creatorCode, false};
  return true;
}

void TestLobbyServer::Poll() {
  if (!game_ || options_.behaviour == Behaviour::kUnanswered) return;
  while (NSpMessageHeader* m = NSpMessage_Get(game_)) {
    Handle(m);
    NSpMessage_Release(game_, m);
  }
}

std::string TestLobbyServer::NameOf(NSpPlayerID id) const {
  auto it = clients_.find(id);
  return it == clients_.end() ? std::string() : it->second.name;
}

NSpPlayerID TestLobbyServer::FindByName(const std::string& name) const {
  for (const auto& [id, c] : clients_)
    if (c.name == name) return id;
  return 0;
}

bool TestLobbyServer::IsOfficer(NSpPlayerID id) const {
  auto it = accounts_.find(NameOf(id));
  if (it != accounts_.end() && it->second.officer && clients_.at(id).type == 0) return true;
  for (NSpGroupID g : {kCaptainGroup, kAdmiralGroup}) {
    NSpGroupInfoPtr info = nullptr;
    if (NSpGroup_GetInfo(game_, g, &info) != 0) continue;
    bool in = std::find(info->players, info->players + info->playerCount, id) !=
              info->players + info->playerCount;
    NSpGroup_ReleaseInfo(game_, info);
    if (in) return true;
  }
  return false;
}

int TestLobbyServer::Count(std::int32_t what, NSpPlayerID from) const {
  return int(std::count_if(log_.begin(), log_.end(), [&](const Received& r) {
    return r.what == what && (from == 0 || r.from == from);
  }));
}

NSpPlayerID TestLobbyServer::AddSyntheticPlayer(const std::string& name, int room,
                                                NSpPlayerType type) {
  unsigned char pname[32];
  ToPascal(name, pname);
  NSpPlayerID id = 0;
  if (NSpPlayer_AddVirtual(game_, pname, type, &id) != 0) return 0;
  clients_[id] = Client{name, type, kRuvezoCreatorCode, true};
  if (room >= 0) NSpGroup_AddPlayer(game_, Room(room), id);
  return id;
}

OSStatus TestLobbyServer::SendAs(NSpPlayerID from, LobbyMessage message) {
  return NSpMessage_SendAs(game_, Header(message), kNSpSendFlag_Registered, from);
}

void TestLobbyServer::SyntheticChat(NSpPlayerID from, int room, const std::string& text) {
  SendAs(from, BuildText(kLobbyRoomChatMessage, Room(room), "<" + NameOf(from) + "> " + text,
                         TextForm::kChat));
}

void TestLobbyServer::SyntheticPage(NSpPlayerID from, NSpPlayerID to) {
  SendAs(from, BuildHeaderOnly(kLobbyPageMessage, to));
}

void TestLobbyServer::SyntheticListing(NSpPlayerID from, int room, const TLobbyGameRecord& record) {
  TLobbyGameRecord r = record;
  r.hostId = from;
  SendAs(from, BuildGameListing(r, Room(room)));
}

void TestLobbyServer::SignOnSequence(NSpPlayerID id) {
  const Client& c = clients_[id];
  const Account* account = c.type == 0 ? FindAccount(c.name) : nullptr;
  auto send = [&](LobbyMessage m) {
    Header(m)->to = id;
    Send(std::move(m));
  };
  unsigned steps = options_.steps;
  if (steps & kAddressRecord) {
    std::uint8_t address[16] = {0, 2};
    in_addr a{};
    inet_pton(AF_INET, options_.reportedAddress.c_str(), &a);
    std::memcpy(address + 4, &a.s_addr, 4);
    send(BuildSignOnAccepted(address, account ? account->rank : 0, account ? account->points : 0,
                             options_.premierRoomMask));
  }
  const auto& types = options_.gameTypes;
  auto k = std::find(types.begin(), types.end(), c.creatorCode) - types.begin();
  if ((steps & kGameTypeGroup) && std::size_t(k) < types.size())
    NSpGroup_AddPlayer(game_, GameTypeGroup(int(k)), id);
  if (steps & kGameTypes) send(BuildGameTypes(types, {}));
  if (steps & kGameIcons) {
    std::vector<GameIcon> icons;
    for (std::size_t i = 0; i < types.size(); ++i)
      icons.push_back({std::int16_t(4 + i), types[i], 1});
    send(BuildGameIcons(icons));
  }
  if (steps & kBackupServers) send(BuildBackupServers(options_.backupServers));
  if (steps & kGameTypeNames) {
    std::vector<std::int32_t> slots;
    for (std::size_t i = 0; i < options_.gameTypeNames.size(); ++i)
      slots.push_back(std::int32_t(i + 1));
    send(BuildGameTypeNames(options_.gameTypeNames, slots));
  }
  if (steps & kPremierRooms) send(BuildPremierRooms(options_.premierRoomMask));
}

void TestLobbyServer::Handle(const NSpMessageHeader* m) {
  if (m->what == kNSpPlayerJoined) {
    auto* j = reinterpret_cast<const NSpPlayerJoinedMessage*>(m);
    std::string name = FromPascal(j->name);
    auto p = pending_.find(name);
    if (j->id == kNSpHostID || p == pending_.end()) return;
    clients_[j->id] = p->second;
    pending_.erase(p);
    if (options_.behaviour != Behaviour::kSilent) SignOnSequence(j->id);
    return;
  }
  if (m->what == kNSpPlayerLeft) {
    clients_.erase(reinterpret_cast<const NSpPlayerLeftMessage*>(m)->playerID);
    return;
  }
  if (m->what < kLobbyRoomChatMessage || m->what > kLobbyBannerDataMessage) return;
  auto from = clients_.find(m->from);
  if (m->from == kNSpHostID || from == clients_.end() || from->second.synthetic) return;
  auto* bytes = reinterpret_cast<const std::uint8_t*>(m);
  log_.push_back({m->from, m->what, m->to, LobbyMessage(bytes, bytes + m->messageLen)});
  Account* account = from->second.type == 0 ? FindAccount(from->second.name) : nullptr;
  auto reply = [&](LobbyMessage r) {
    Header(r)->to = m->from;
    Send(std::move(r));
  };
  std::string text;
  switch (m->what) {
    case kLobbyProfileRequestMessage: {
      std::uint32_t id;
      if (!ReadProfileRequest(m, &id) || !clients_.count(NSpPlayerID(id))) return;
      const Client& target = clients_[NSpPlayerID(id)];
      const Account* a = target.type == 0 ? FindAccount(target.name) : nullptr;
      std::size_t n = options_.gameTypes.size();
      if (target.type != 0) return reply(BuildGuestProfile(id, std::uint32_t(n), "127.0.0.1"));
      MemberProfile p;
      p.playerId = id;
      p.rank.assign(n, 0);
      p.points.assign(n, 0);
      p.wins.assign(n, 0);
      p.losses.assign(n, 0);
      if (a && n) {
        p.rank[0] = std::uint32_t(a->rank);
        p.points[0] = std::uint32_t(a->points);
        p.email = a->email;
        p.webPage = a->webPage;
        p.notes = a->notes;
      }
      p.ipAddress = "127.0.0.1";
      return reply(BuildMemberProfile(p));
    }
    case kLobbyEmailMessage:
    case kLobbyWebPageMessage:
    case kLobbyNotesMessage:
      if (!account || !ReadText(m, TextForm::kRaw, 256, &text)) return;
      (m->what == kLobbyEmailMessage     ? account->email
       : m->what == kLobbyWebPageMessage ? account->webPage
                                         : account->notes) = text;
      return;
    case kLobbyNewPasswordMessage:
      if (account && ReadText(m, TextForm::kMacRoman, 32, &text)) account->password = text;
      return;
    case kLobbyPointsMessage: {
      Points p;
      if (account && ReadPoints(m, &p)) account->points = std::int32_t(p.points);
      return;
    }
    case kLobbyIconRequestMessage: {
      std::int16_t id;
      if (ReadImageRequest(m, &id)) reply(BuildIconData(id, 1, Image(options_.icons, id)));
      return;
    }
    case kLobbyBannerRequestMessage: {
      std::int16_t id;
      if (ReadImageRequest(m, &id))
        reply(BuildBannerData(id, "http://banners.example/" + std::to_string(id), 1,
                              Image(options_.banners, id)));
      return;
    }
    case kLobbyKickMessage:
    case kLobbyBanMessage:
    case kLobbyPromoteMessage:
    case kLobbyDemoteMessage:
      if (ReadText(m, TextForm::kChat, 32, &text)) OfficerAction(m->from, m->what, text);
      return;
    case kLobbyAdminBroadcastMessage:
      if (IsOfficer(m->from) && ReadText(m, TextForm::kRaw, 256, &text))
        Send(BuildText(kLobbyAdminBroadcastMessage, kNSpAllPlayers, text, TextForm::kRaw));
      return;
    default:
      return;  // keep-alives, listings, rosters, results and the rest are only recorded
  }
}

void TestLobbyServer::OfficerAction(NSpPlayerID from, std::int32_t what,
                                    const std::string& target) {
  if (!IsOfficer(from)) {
    refused_.push_back({what, target});
    return;
  }
  NSpPlayerID id = FindByName(target);
  Account* account = FindAccount(target);
  switch (what) {
    case kLobbyBanMessage:
      if (account) account->banned = true;
      [[fallthrough]];
    case kLobbyKickMessage:
      if (id) NSpPlayer_Remove(game_, id);
      break;
    case kLobbyPromoteMessage:
      if (account) account->officer = true;
      if (id) NSpGroup_AddPlayer(game_, kCaptainGroup, id);
      break;
    case kLobbyDemoteMessage:
      if (account) account->officer = false;
      if (id) NSpGroup_RemovePlayer(game_, kCaptainGroup, id);
      break;
  }
}

}  // namespace lobbytest
