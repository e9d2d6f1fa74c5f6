// SPDX-License-Identifier: MIT
// The test lobby server's script.
#include "tests/lobby/TestLobbyServer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/pictures/ImageFiles.h"
#include "tests/lobby/MessageSummary.h"

using namespace lobby;

namespace lobbytest {
namespace {

// Writes a length byte and then the text, cut to 31 bytes to fit the field: "Lobby" becomes 5 and
// five letters. The bytes after the text are left as they were, so readers must go by the length.
void ToPascal(const std::string& s, unsigned char out[32]) {
  std::size_t n = std::min<std::size_t>(s.size(), 31);
  out[0] = std::uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

// The length byte comes from a message, so it is capped at 31 to keep the read inside a 32-byte
// field.
std::string FromPascal(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], 31));
}

// A small striped picture, so that a client has something it can decode and cache.
std::vector<std::uint8_t> DrawnJpeg(int width, int height, std::uint32_t a, std::uint32_t b) {
  TPicture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(std::size_t(width) * std::size_t(height));
  // Each stripe is four pixels wide and moves one pixel to the left per row: in row 0, x from 0 to
  // 3 takes colour b, 4 to 7 colour a, and so on.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.At(x, y) = ((x + y) / 4) % 2 ? a : b;
  std::vector<std::uint8_t> out;
  EncodeJpeg(p, 90, out);
  return out;
}

// The picture is drawn and encoded on the first call only, and the reference stays good for the
// life of the program.
const std::vector<std::uint8_t>& DefaultIcon() {
  static const std::vector<std::uint8_t> jpeg = DrawnJpeg(16, 16, 0xFF1F5FBF, 0xFFFFD700);
  return jpeg;
}

const std::vector<std::uint8_t>& DefaultBanner() {
  static const std::vector<std::uint8_t> jpeg = DrawnJpeg(468, 60, 0xFF7F1F1F, 0xFFEFE7D7);
  return jpeg;
}

// Works on a copy, so filling the gaps leaves the configured table untouched. An unknown id still
// gives a usable picture, and an entry that sets only a version keeps it and gets the default
// image.
Picture PictureOf(const std::map<std::int16_t, Picture>& pictures, std::int16_t id, bool banner) {
  auto it = pictures.find(id);
  Picture p = it == pictures.end() ? Picture{} : it->second;
  if (p.jpeg.empty()) p.jpeg = banner ? DefaultBanner() : DefaultIcon();
  if (banner && p.link.empty()) p.link = "http://banners.example/" + std::to_string(id);
  return p;
}

const char* OfficerName(Officer o) {
  return o == kAdmiral ? "admiral" : o == kCaptain ? "captain" : "no officer";
}

}  // namespace

// Base 0 lets the prefix choose the notation: "0x10" is 16 and "010" is 8. The whole string must
// be used up, so "12x" and "" fail. *out is written even on failure, so use it only when the
// result is true; a number out of range is clamped to the limits of long.
bool ParseNumber(const std::string& s, long* out) {
  char* end = nullptr;
  *out = std::strtol(s.c_str(), &end, 0);
  return !s.empty() && !*end;
}

// An empty string gives an empty list. An empty part in the middle is kept, but a separator at the
// very end adds nothing: with a comma, "a,,b" gives three parts and "a," gives one.
std::vector<std::string> SplitList(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) out.push_back(part);
  return out;
}

// Ends a running game first, so it also serves as a restart. Accounts, name bans and the message
// log live on from one game to the next, because Stop does not clear them.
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
  // The list is needed only for the hosting call, so it is disposed of before the result is looked
  // at and does not leak when hosting fails.
  NSpProtocolList_Dispose(list);
  if (r) return r;
  // The game itself has an empty password; names and passwords are judged by this handler. It is
  // given this object's address, so the object must stay where it is while the game runs.
  NSpGame_InstallJoinRequestHandler(game_, &TestLobbyServer::JoinHandler, this);
  // The order the client relies on: rooms, game types, then busy, captain, admiral, pageable.
  for (int i = 0; i < kRoomCount + kMaxGameTypes + 4; ++i) {
    // The id is dropped because the rest of the code works out group ids from the order of
    // creation. Adding, leaving out or moving a group here would make Room, GameTypeGroup and the
    // four named groups point at the wrong ones.
    NSpGroupID g;
    NSpGroup_New(game_, &g);
  }
  // Clients move between rooms and mark themselves busy or pageable; every other membership
  // (game types, officers) is the server's to give.
  for (int i = 0; i < kRoomCount; ++i) UpdateRoomAccess(i);
  for (NSpGroupID g : {kBusyGroup, kPageableGroup})
    NSpGroup_SetClientAccess(game_, g, kNSpGroupOpen);
  return 0;
}

// Can be called with no game running. It clears whatever is tied to player ids, since those mean
// nothing in the next game. The force flag ends the game for everybody instead of letting another
// player take over as host.
void TestLobbyServer::Stop() {
  if (game_) NSpGame_Dispose(game_, kNSpGameFlag_ForceTerminateGame);
  game_ = nullptr;
  clients_.clear();
  pending_.clear();
  listings_.clear();
  syntheticListings_.clear();
  forger_ = 0;
}

InetPort TestLobbyServer::Port() const { return NSpGame_GetPort(game_); }

// Takes effect from the next join or poll; clients already signed on stay. The refusal text is
// used only under Behaviour::kRefuse.
void TestLobbyServer::SetBehaviour(Behaviour b, const std::string& refusal) {
  options_.behaviour = b;
  options_.refusal = refusal;
}

Account* TestLobbyServer::FindAccount(const std::string& name) {
  auto it = accounts_.find(name);
  return it == accounts_.end() ? nullptr : &it->second;
}

// The library wants a plain function, so the server object comes in through the context. The
// reason goes out as a Pascal string of at most 255 bytes; an approval leaves the text empty and
// so writes length 0.
bool TestLobbyServer::JoinHandler(NSpGameReference, NSpJoinRequestMessage* request, void* context,
                                  unsigned char* reason) {
  std::string text;
  bool ok = static_cast<TestLobbyServer*>(context)->Decide(*request, &text);
  std::size_t n = std::min<std::size_t>(text.size(), 255);
  reason[0] = std::uint8_t(n);
  std::memcpy(reason + 1, text.data(), n);
  return ok;
}

// Runs before the client has a player id, so an approval is parked in pending_ under the name
// until Handle sees the player join. The first check that fails supplies the reason, so the order
// of the checks decides what the client is told.
bool TestLobbyServer::Decide(const NSpJoinRequestMessage& request, std::string* reason) {
  std::string name = FromPascal(request.name);
  bool member = request.theType == 0;
  auto refuse = [&](const std::string& text) {
    *reason = text;
    Print("signon " + Quoted(name) + (member ? " member" : " guest") + ": refused " +
          Quoted(text));
    return false;
  };
  if (options_.behaviour == Behaviour::kRefuse) return refuse(options_.refusal);
  TLobbyJoinData data;
  if (!ReadJoinData(request, &data)) return refuse("Version: no lobby join data");
  Account* account = FindAccount(name);
  if (member) {
    // One text covers an unknown name and a wrong password, so the client cannot tell which it
    // was. A ban is mentioned only after the password has matched.
    if (!account || account->password != FromPascal(request.password))
      return refuse("Invalid user name or password.");
    if (account->banned) return refuse("This account is banned.");
  } else if (account) {
    // This comes before the check for allowed guests, so a guest using a member's name gets this
    // answer even from a server that takes no guests.
    return refuse("That name belongs to a member.");
  } else if (!options_.guestsAllowed) {
    return refuse("Guests are not allowed on this server.");
  } else if (bannedGuests_.count(name)) {
    return refuse("This name is banned.");
  }
  // Both tables are needed: between approval and the joined message a name is only in pending_,
  // and a second request in that gap would otherwise be approved too. Names of synthetic players
  // count as taken as well.
  if (FindByName(name) || pending_.count(name)) return refuse("That name is already signed on.");
  // The false marks a real client. Its standing stays empty because StandingOf reads that of a
  // real member from the account.
  pending_[name] = Client{name, request.theType, data.creatorCode, false, {}};
  Print("signon " + Quoted(name) + (member ? " member" : " guest") + ": approved");
  return true;
}

// Handles all that is queued and returns, so it has to be called again and again for the server to
// answer. Each message is released right after Handle, which must therefore copy what it wants to
// keep. Under kUnanswered nothing is fetched at all.
void TestLobbyServer::Poll() {
  if (!game_ || options_.behaviour == Behaviour::kUnanswered) return;
  while (NSpMessageHeader* m = NSpMessage_Get(game_)) {
    Handle(m);
    NSpMessage_Release(game_, m);
  }
}

const TestLobbyServer::Client* TestLobbyServer::Find(NSpPlayerID id) const {
  auto it = clients_.find(id);
  return it == clients_.end() ? nullptr : &it->second;
}

std::string TestLobbyServer::NameOf(NSpPlayerID id) const {
  const Client* c = Find(id);
  return c ? c->name : std::string();
}

// 0 stands for nobody, and callers test the result as a truth value.
NSpPlayerID TestLobbyServer::FindByName(const std::string& name) const {
  for (const auto& [id, c] : clients_)
    if (c.name == name) return id;
  return 0;
}

// Copies the ids before the group info is released, so a caller may remove players while it walks
// the list, as EmptyRoom does. With no game or an unknown group the list is empty.
std::vector<NSpPlayerID> TestLobbyServer::Members(NSpGroupID group) const {
  NSpGroupInfoPtr info = nullptr;
  if (!game_ || NSpGroup_GetInfo(game_, group, &info) != 0) return {};
  std::vector<NSpPlayerID> members(info->players, info->players + info->playerCount);
  NSpGroup_ReleaseInfo(game_, info);
  return members;
}

bool TestLobbyServer::InGroup(NSpGroupID group, NSpPlayerID id) const {
  std::vector<NSpPlayerID> members = Members(group);
  return std::find(members.begin(), members.end(), id) != members.end();
}

int TestLobbyServer::PlayersInRoom(int room) const { return int(Members(Room(room)).size()); }

// Authority comes from the server's own accounts, never from the groups a client sits in.
Officer TestLobbyServer::OfficerLevel(NSpPlayerID id) const {
  const Client* c = Find(id);
  // A synthetic player has no authority even when its name is that of an officer's account.
  if (!c || c->synthetic || c->type != 0) return kNotOfficer;
  auto it = accounts_.find(c->name);
  return it == accounts_.end() ? kNotOfficer : it->second.officer;
}

// A synthetic player carries its own standing, while a real member's is read from the account and
// so shows reported points at once. Guests and unknown ids share one empty standing, which is
// static so that the reference stays valid.
const Standing& TestLobbyServer::StandingOf(NSpPlayerID id) const {
  static const Standing none;
  const Client* c = Find(id);
  if (!c || c->type != 0) return none;
  if (c->synthetic) return c->standing;
  auto it = accounts_.find(c->name);
  return it == accounts_.end() ? none : it->second.standing;
}

// A sender of 0 counts messages from everybody. The log holds messages of real clients only and is
// not cleared by Stop, so the count runs on over a restart.
int TestLobbyServer::Count(std::int32_t what, NSpPlayerID from) const {
  return int(std::count_if(log_.begin(), log_.end(), [&](const Received& r) {
    return r.what == what && (from == 0 || r.from == from);
  }));
}

const Received* TestLobbyServer::Last(std::int32_t what, NSpPlayerID from) const {
  for (auto it = log_.rbegin(); it != log_.rend(); ++it)
    if (it->what == what && (from == 0 || it->from == from)) return &*it;
  return nullptr;
}

std::string TestLobbyServer::Who(NSpPlayerID id) const {
  return std::to_string(id) + " " + Quoted(NameOf(id));
}

// Group ids run downwards from the first of their kind, so the index is the first id minus g: the
// id three below Room(0) is room 3. Room(kRoomCount) itself is already outside the range.
std::string TestLobbyServer::GroupName(NSpGroupID g) const {
  if (g <= Room(0) && g > Room(kRoomCount)) return "room " + std::to_string(Room(0) - g);
  if (g <= GameTypeGroup(0) && g > GameTypeGroup(kMaxGameTypes))
    return "game type " + std::to_string(GameTypeGroup(0) - g);
  switch (g) {
    case kBusyGroup:
      return "busy";
    case kCaptainGroup:
      return "captain";
    case kAdmiralGroup:
      return "admiral";
    case kPageableGroup:
      return "pageable";
    default:
      return "group " + std::to_string(g);
  }
}

// The named constants have to be tested before the sign decides between a player and a group, or
// the host would be printed as a player.
std::string TestLobbyServer::Addressee(NSpPlayerID to) const {
  if (to == kNSpHostOnly || to == kNSpHostID) return "server";
  if (to == kNSpAllPlayers) return "all";
  if (to > 0) return "player " + Who(to);
  return GroupName(to);
}

// Adds a player that lives in this process but looks to clients like any other. A negative room
// leaves it outside the rooms. The result is 0 when the library refuses the player, and then
// nothing is recorded.
NSpPlayerID TestLobbyServer::AddSyntheticPlayer(const std::string& name, int room,
                                                NSpPlayerType type, const Standing& standing,
                                                std::uint32_t creatorCode) {
  unsigned char pname[32];
  ToPascal(name, pname);
  NSpPlayerID id = 0;
  if (NSpPlayer_AddVirtual(game_, pname, type, &id) != 0) return 0;
  clients_[id] = Client{name, type, creatorCode, true, type == 0 ? standing : Standing{}};
  const auto& types = options_.gameTypes;
  // The index equals the size of the list when the game is not in it: of three types the second
  // gives 1 and an unknown one gives 3, which fails the test below and joins no group.
  auto k = std::find(types.begin(), types.end(), creatorCode) - types.begin();
  if (std::size_t(k) < types.size()) NSpGroup_AddPlayer(game_, GameTypeGroup(int(k)), id);
  NSpGroup_AddPlayer(game_, kPageableGroup, id);
  if (room >= 0) {
    NSpGroup_AddPlayer(game_, Room(room), id);
    // This tells those already in the room; players who enter later are told by HandleGroupEvent.
    if (type == 0)
      SendAs(id, BuildStanding(standing.rank, std::uint32_t(standing.points), Room(room)));
  }
  return id;
}

// Tops the room up to the given number, real players included, and never removes anybody. The
// serial number keeps names apart and varies the crowd: number 4 is a member of rank 4 with 400
// points, while every third one is a guest.
void TestLobbyServer::FillRoom(int room, int players) {
  while (PlayersInRoom(room) < players) {
    ++syntheticSerial_;
    Standing s{std::int16_t(syntheticSerial_ % 10), 100 * syntheticSerial_, 0, 0};
    // Without this way out a refused player would leave the count unchanged and the loop would not
    // end.
    if (!AddSyntheticPlayer("Crowd " + std::to_string(syntheticSerial_), room,
                            syntheticSerial_ % 3 ? 0 : 1, s))
      break;
  }
  // Done here and not left to the group events, which are handled only at the next Poll, so the
  // room is shut as soon as the call returns.
  UpdateRoomAccess(room);
}

// Real players stay where they are. A room that was full opens again once its count has dropped,
// unless it is closed by the mask.
void TestLobbyServer::EmptyRoom(int room) {
  for (NSpPlayerID id : Members(Room(room)))
    if (const Client* c = Find(id); c && c->synthetic) RemoveSyntheticPlayer(id);
  UpdateRoomAccess(room);
}

// Takes the first synthetic player found in the room, member or guest, and adds a member only when
// there is none. A result of 0 means that adding failed.
NSpPlayerID TestLobbyServer::SyntheticIn(int room) {
  for (NSpPlayerID id : Members(Room(room)))
    if (const Client* c = Find(id); c && c->synthetic) return id;
  return AddSyntheticPlayer("Regular " + std::to_string(++syntheticSerial_), room);
}

OSStatus TestLobbyServer::SendAs(NSpPlayerID from, LobbyMessage message) {
  return NSpMessage_SendAs(game_, Header(message), kNSpSendFlag_Registered, from);
}

// Sends a message under a player's id instead of the host's, to see whether a client checks the
// sender. One player outside the rooms does all the forging and is added again if it has left or
// the game was restarted.
OSStatus TestLobbyServer::Forge(LobbyMessage message) {
  if (!Find(forger_)) forger_ = AddSyntheticPlayer("Mallory", -1);
  return SendAs(forger_, std::move(message));
}

// The speaker's name is part of the chat text itself, as in "<Regular 5> hi".
void TestLobbyServer::SyntheticChat(NSpPlayerID from, int room, const std::string& text) {
  SendAs(from, BuildText(kLobbyRoomChatMessage, Room(room), "<" + NameOf(from) + "> " + text,
                         TextForm::kChat));
}

// Keeps to the rule that only players in the pageable group may be paged. False means that nothing
// was sent.
bool TestLobbyServer::SyntheticPage(NSpPlayerID from, NSpPlayerID to) {
  if (!InGroup(kPageableGroup, to)) return false;
  SendAs(from, BuildHeaderOnly(kLobbyPageMessage, to));
  return true;
}

// The host id in the record is overwritten, so the listing belongs to the player that sends it. It
// is also stored for those who enter the room later; a second listing from the same player
// replaces the first.
void TestLobbyServer::SyntheticListing(NSpPlayerID from, int room, const TLobbyGameRecord& record) {
  TLobbyGameRecord r = record;
  r.hostId = from;
  syntheticListings_[from] = {room, r};
  SendAs(from, BuildGameListing(r, Room(room)));
}

// Builds any message the server can send, for the sign-on sequence and for single sends alike.
// What arg means depends on the kind: a text, an address, a list or a number. Where the options
// hold a value, an empty arg falls back on it. If the addressee is not a client, the standing is
// the empty one.
LobbyMessage TestLobbyServer::ServerMessage(std::int32_t what, NSpPlayerID to,
                                            const std::string& arg) {
  LobbyMessage m;
  long n = 0;
  const Standing& s = StandingOf(to);
  const auto& types = options_.gameTypes;
  switch (what) {
    case kLobbyAdminBroadcastMessage:
    case kLobbyEndSessionMessage:
    case kLobbyNoticeMessage:
    case kLobbyEndSessionNoticeMessage:
    case kLobbyBannerOnMessage:
    case kLobbyNewServerAddressMessage:
      m = BuildText(what, to, arg, TextForm::kRaw);
      break;
    case kLobbyPingMessage:
    case kLobbyAlternateServerMessage:
    case kLobbyChangePasswordMessage:
    case kLobbyBannerOffMessage:
    case kLobbyGhostCheckMessage:
      m = BuildHeaderOnly(what, to);
      break;
    case kLobbySignOnAcceptedMessage: {
      std::uint8_t address[16] = {0, 2};
      in_addr a{};
      inet_pton(AF_INET, (arg.empty() ? options_.reportedAddress : arg).c_str(), &a);
      // The IPv4 address fills bytes 4 to 7 and is copied as it stands, because inet_pton already
      // leaves it in network byte order.
      std::memcpy(address + 4, &a.s_addr, 4);
      m = BuildSignOnAccepted(address, s.rank, s.points, options_.premierRoomMask);
      break;
    }
    case kLobbyGameTypesMessage:
      m = BuildGameTypes(types, {});
      break;
    case kLobbyGameIconsMessage: {
      std::vector<GameIcon> icons;
      for (std::size_t i = 0; i < types.size(); ++i) {
        // Icon ids start at 4 in the order of the game types: the first type has icon 4, the
        // second 5. A request for icon data uses the same ids.
        auto id = std::int16_t(4 + i);
        icons.push_back({id, types[i], PictureOf(options_.icons, id, false).version});
      }
      m = BuildGameIcons(icons);
      break;
    }
    case kLobbyGameTypeNamesMessage: {
      // Slots count from 1, so the name at index 0 goes to slot 1.
      std::vector<std::int32_t> slots;
      for (std::size_t i = 0; i < options_.gameTypeNames.size(); ++i)
        slots.push_back(std::int32_t(i + 1));
      m = BuildGameTypeNames(options_.gameTypeNames, slots);
      break;
    }
    case kLobbyBackupServersMessage:
      m = BuildBackupServers(arg.empty() ? options_.backupServers : SplitList(arg));
      break;
    case kLobbyPremierRoomsMessage:
      m = BuildPremierRooms(std::uint32_t(ParseNumber(arg, &n) ? n : options_.premierRoomMask));
      break;
    case kLobbyStandingMessage:
      m = BuildStanding(s.rank, std::uint32_t(s.points), to);
      break;
    // Profile chooses the form by what the player is, not by the kind asked for, so a member gets
    // a member profile under either number.
    case kLobbyMemberProfileMessage:
    case kLobbyGuestProfileMessage:
      m = Profile(to);
      break;
    case kLobbyBannerOfferMessage: {
      auto id = std::int16_t(ParseNumber(arg, &n) ? n : 32000);
      // The offer carries only link and version. The image follows in the banner data message,
      // which takes its version from the same table entry, so the two agree.
      Picture p = PictureOf(options_.banners, id, true);
      m = BuildBannerOffer(id, p.link, p.version);
      break;
    }
    case kLobbyIconDataMessage: {
      auto id = std::int16_t(ParseNumber(arg, &n) ? n : 4);
      Picture p = PictureOf(options_.icons, id, false);
      m = BuildIconData(id, p.version, p.jpeg);
      break;
    }
    case kLobbyBannerDataMessage: {
      auto id = std::int16_t(ParseNumber(arg, &n) ? n : 32000);
      Picture p = PictureOf(options_.banners, id, true);
      m = BuildBannerData(id, p.link, p.version, p.jpeg);
      break;
    }
    default:
      // An empty message tells the caller that this kind cannot be built.
      return {};
  }
  // Several of the builders above are not given an addressee, so it is set here for all of them.
  if (!m.empty()) Header(m)->to = to;
  return m;
}

void TestLobbyServer::OfferBanner(std::int16_t id, NSpPlayerID to) {
  Send(ServerMessage(kLobbyBannerOfferMessage, to, std::to_string(id)));
}

// The client must already be in clients_, since the lookup would otherwise create an empty entry.
// Each bit in options_.steps switches one step, so a test can leave a message out while the rest
// keep their order.
void TestLobbyServer::SignOnSequence(NSpPlayerID id) {
  const Client& c = clients_[id];
  unsigned steps = options_.steps;
  auto send = [&](std::int32_t what) { Send(ServerMessage(what, id, "")); };
  if (steps & kAddressRecord) send(kLobbySignOnAcceptedMessage);
  const auto& types = options_.gameTypes;
  auto k = std::find(types.begin(), types.end(), c.creatorCode) - types.begin();
  // This one step covers both the group of the client's game and the officer's group, and it comes
  // before the list of game types is sent.
  if (steps & kGameTypeGroup) {
    if (std::size_t(k) < types.size()) NSpGroup_AddPlayer(game_, GameTypeGroup(int(k)), id);
    Officer level = OfficerLevel(id);
    if (level != kNotOfficer)
      NSpGroup_AddPlayer(game_, level == kAdmiral ? kAdmiralGroup : kCaptainGroup, id);
  }
  if (steps & kGameTypes) send(kLobbyGameTypesMessage);
  if (steps & kGameIcons) send(kLobbyGameIconsMessage);
  if (steps & kBackupServers) send(kLobbyBackupServersMessage);
  if (steps & kGameTypeNames) send(kLobbyGameTypeNamesMessage);
  if (steps & kPremierRooms) send(kLobbyPremierRoomsMessage);
  if (options_.bannerOffer) OfferBanner(options_.bannerOffer, id);
}

void TestLobbyServer::Handle(const NSpMessageHeader* m) {
  if (m->what == kNSpPlayerJoined) {
    auto* j = reinterpret_cast<const NSpPlayerJoinedMessage*>(m);
    auto p = pending_.find(FromPascal(j->name));
    // Skips the host's own arrival and that of synthetic players, which AddSyntheticPlayer has
    // entered without going through pending_.
    if (j->id == kNSpHostID || p == pending_.end()) return;
    clients_[j->id] = p->second;
    pending_.erase(p);
    Print("joined " + Who(j->id) + (clients_[j->id].type == 0 ? " member" : " guest"));
    // A silent server lets the client in and prints its arrival, but sends it none of the sign-on
    // messages.
    if (options_.behaviour != Behaviour::kSilent) SignOnSequence(j->id);
    return;
  }
  if (m->what == kNSpPlayerLeft) {
    NSpPlayerID id = reinterpret_cast<const NSpPlayerLeftMessage*>(m)->playerID;
    const Client* c = Find(id);
    // Printed before the entry is erased, because Who looks the name up there. After the erase c
    // must not be used.
    if (c && !c->synthetic) Print("left " + Who(id));
    clients_.erase(id);
    listings_.erase(id);
    syntheticListings_.erase(id);
    return;
  }
  if (m->what == kNSpPlayerAddedToGroup || m->what == kNSpPlayerRemovedFromGroup)
    return HandleGroupEvent(m);
  if (m->what < kLobbyRoomChatMessage || m->what > kLobbyBannerDataMessage) return;
  auto from = clients_.find(m->from);
  // What the host and the synthetic players send is dropped here, so the log shows only how real
  // clients behave.
  if (m->from == kNSpHostID || from == clients_.end() || from->second.synthetic) return;
  auto* bytes = reinterpret_cast<const std::uint8_t*>(m);
  // The whole message is copied by its own length, as Poll releases the original. Recording and
  // printing come before the handling, so a refusal is printed after the message that caused it.
  log_.push_back({m->from, m->what, m->to, LobbyMessage(bytes, bytes + m->messageLen)});
  Print(std::to_string(m->what) + " from " + Who(m->from) + " to " + Addressee(m->to) + ": " +
        SummariseMessage(m));
  HandleClientMessage(m, from->second);
}

// Must run after every change to the mask or to the number of players. Bit n of the mask closes
// room n: 0x10 shifted by 4 leaves 1, so room 4 is closed. Leave-only still lets those inside go.
void TestLobbyServer::UpdateRoomAccess(int room) {
  bool closed = (options_.closedRoomMask >> room & 1) || PlayersInRoom(room) >= kFullRoom;
  NSpGroup_SetClientAccess(game_, Room(room), closed ? kNSpGroupLeaveOnly : kNSpGroupOpen);
}

void TestLobbyServer::CloseRoom(int room, bool closed) {
  // A room number outside the range is ignored, because it is about to be used as a shift count.
  // Opening a room clears only its bit; a full room stays leave-only.
  if (room < 0 || room >= kRoomCount) return;
  if (closed)
    options_.closedRoomMask |= 1u << room;
  else
    options_.closedRoomMask &= ~(1u << room);
  UpdateRoomAccess(room);
}

void TestLobbyServer::HandleGroupEvent(const NSpMessageHeader* m) {
  // Serves both kinds of event through one type, relying on group and player being in the same
  // place in each.
  auto* e = reinterpret_cast<const NSpPlayerAddedToGroupMessage*>(m);
  int room = Room(0) - e->group;
  bool inRoom = room >= 0 && room < kRoomCount;
  // Comes before synthetic players are sorted out, because they take up space in a room like
  // anybody else.
  if (inRoom) UpdateRoomAccess(room);
  const Client* c = Find(e->player);
  if (!c || c->synthetic) return;
  bool added = m->what == kNSpPlayerAddedToGroup;
  Print("group " + Who(e->player) + (added ? " entered " : " left ") + GroupName(e->group));
  if (!added || !inRoom) return;
  // A newcomer hears every member's standing and every game listed in the room.
  for (NSpPlayerID id : Members(e->group)) {
    // Only synthetic members are spoken for, and the message goes to the newcomer alone, as the
    // others in the room do not need it again.
    const Client* s = Find(id);
    if (!s || !s->synthetic || s->type != 0) continue;
    SendAs(id, BuildStanding(s->standing.rank, std::uint32_t(s->standing.points), e->player));
  }
  for (const auto& [host, listing] : syntheticListings_)
    if (listing.first == room) SendAs(host, BuildGameListing(listing.second, e->player));
}

void TestLobbyServer::HandleClientMessage(const NSpMessageHeader* m, Client& sender) {
  // Null for a guest, so messages that would change an account do nothing for guests. What a
  // member changes stays in the account after sign-off and is seen at the next sign-on.
  Account* account = sender.type == 0 ? FindAccount(sender.name) : nullptr;
  std::string text;
  switch (m->what) {
    case kLobbyProfileRequestMessage: {
      std::uint32_t id;
      if (ReadProfileRequest(m, &id)) AnswerProfileRequest(m->from, NSpPlayerID(id));
      return;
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
      // An empty password is ignored and the old one stays. The new one counts from the next
      // sign-on.
      if (account && ReadText(m, TextForm::kMacRoman, 32, &text) && !text.empty())
        account->password = text;
      return;
    case kLobbyPointsMessage: {
      Points p;
      // Points are taken over only when sent to the server alone. The number is a new total, not a
      // gain: 500 followed by 450 leaves 450.
      if (account && m->to == kNSpHostOnly && ReadPoints(m, &p))
        account->standing.points = std::int32_t(p.points);
      return;
    }
    case kLobbyGameListingMessage: {
      TLobbyGameRecord r;
      // One listing per client, the latest replacing the one before. These are kept apart from the
      // synthetic listings, which are the ones repeated to newcomers.
      if (ReadGameListing(m, &r)) listings_[m->from] = r;
      return;
    }
    case kLobbyGameRemovedMessage:
      listings_.erase(m->from);
      return;
    case kLobbyIconRequestMessage: {
      std::int16_t id;
      if (ReadImageRequest(m, &id)) Send(ServerMessage(kLobbyIconDataMessage, m->from,
                                                       std::to_string(id)));
      return;
    }
    case kLobbyBannerRequestMessage: {
      std::int16_t id;
      if (ReadImageRequest(m, &id)) Send(ServerMessage(kLobbyBannerDataMessage, m->from,
                                                       std::to_string(id)));
      return;
    }
    case kLobbyKickMessage:
    case kLobbyBanMessage:
    case kLobbyPromoteMessage:
    case kLobbyDemoteMessage:
      // The name as it was typed: a filter on it would point at somebody else.
      if (ReadText(m, TextForm::kIncoming, 32, &text)) OfficerAction(m->from, m->what, text);
      return;
    case kLobbyAdminBroadcastMessage:
    case kLobbyModeratorBroadcastMessage:
      if (ReadText(m, TextForm::kRaw, 256, &text)) Broadcast(m->from, m->what, text);
      return;
    default:
      return;  // keep-alives, chat, rosters, results and the rest are only recorded
  }
}

// A guest's profile holds only the number of game types and the address. A member's has one slot
// per type, with only the slot of the game it signed on with filled: with three types and 300
// points in the second, the points read 0, 300, 0. An unknown id gives a member profile of zeros.
LobbyMessage TestLobbyServer::Profile(NSpPlayerID id) const {
  const Client* c = Find(id);
  std::size_t n = options_.gameTypes.size();
  if (c && c->type != 0)
    return BuildGuestProfile(std::uint32_t(id), std::uint32_t(n), options_.reportedAddress);
  MemberProfile p;
  p.playerId = std::uint32_t(id);
  p.rank.assign(n, 0);
  p.points.assign(n, 0);
  p.wins.assign(n, 0);
  p.losses.assign(n, 0);
  const auto& types = options_.gameTypes;
  auto k = std::size_t(std::find(types.begin(), types.end(), c ? c->creatorCode : 0) -
                       types.begin());
  if (k < n) {
    const Standing& s = StandingOf(id);
    p.rank[k] = std::uint32_t(s.rank);
    p.points[k] = std::uint32_t(s.points);
    p.wins[k] = s.wins;
    p.losses[k] = s.losses;
  }
  // Synthetic members have no account behind them, so their contact fields stay empty.
  if (c && !c->synthetic) {
    auto it = accounts_.find(c->name);
    if (it != accounts_.end()) {
      p.email = it->second.email;
      p.webPage = it->second.webPage;
      p.notes = it->second.notes;
    }
  }
  p.ipAddress = options_.reportedAddress;
  return BuildMemberProfile(p);
}

void TestLobbyServer::AnswerProfileRequest(NSpPlayerID asker, NSpPlayerID target) {
  // A request about somebody who is not here gets no answer at all.
  if (!Find(target)) return;
  auto reply = [&](NSpPlayerID about) {
    LobbyMessage m = Profile(about);
    // Profile does not address its message, so the asker is filled in here.
    Header(m)->to = asker;
    Send(std::move(m));
  };
  switch (options_.profiles) {
    case ProfileCue::kAnswer:
      return reply(target);
    case ProfileCue::kLeaveOut:
      return;
    case ProfileCue::kTwice:
      reply(target);
      return reply(target);
    case ProfileCue::kWrongPlayer: {
      // Gives a profile that was not asked for. If 3 asks about 5, it gets its own; if 3 asks
      // about itself, it gets that of the first other client. With nobody else signed on there is
      // no answer.
      NSpPlayerID other = asker != target ? asker : 0;
      for (const auto& [id, c] : clients_)
        if (!other && id != target) other = id;
      if (other) reply(other);
      return;
    }
  }
}

void TestLobbyServer::Broadcast(NSpPlayerID from, std::int32_t what, const std::string& text) {
  // Any officer may use either kind of broadcast. A refusal is kept in refused_ as well as
  // printed, and the sender is not told.
  if (OfficerLevel(from) == kNotOfficer) {
    refused_.push_back({what, text});
    Print("refused " + std::to_string(what) + " from " + Who(from) + ": no officer");
    return;
  }
  // Clients show an admin broadcast in a box and have no handler for 564: a moderator's
  // broadcast reaches them as a notice.
  std::int32_t relayed = what == kLobbyAdminBroadcastMessage ? what : kLobbyNoticeMessage;
  // Goes out from the host, so clients see the server as the sender and not the officer.
  Send(BuildText(relayed, kNSpAllPlayers, text, TextForm::kRaw));
}

// The level in the account is what gives authority; the groups only show it to clients. A captain
// made admiral leaves one group and joins the other. Without an account nothing happens.
void TestLobbyServer::SetOfficer(NSpPlayerID id, Officer level) {
  const Client* c = Find(id);
  Account* account = c ? FindAccount(c->name) : nullptr;
  if (!account) return;
  Officer was = account->officer;
  account->officer = level;
  if (was != kNotOfficer)
    NSpGroup_RemovePlayer(game_, was == kAdmiral ? kAdmiralGroup : kCaptainGroup, id);
  if (level != kNotOfficer)
    NSpGroup_AddPlayer(game_, level == kAdmiral ? kAdmiralGroup : kCaptainGroup, id);
}

// Kick and ban need a higher level than the target's; promote and demote an admiral acting on a
// member below admiral.
void TestLobbyServer::OfficerAction(NSpPlayerID from, std::int32_t what,
                                    const std::string& target) {
  NSpPlayerID id = FindByName(target);
  Account* account = FindAccount(target);
  Officer mine = OfficerLevel(from);
  // A member who is not signed on is judged by the level in the account, so an absent admiral is
  // protected from a captain's ban too.
  Officer theirs = id ? OfficerLevel(id) : account ? account->officer : kNotOfficer;
  // Stays null when the order is allowed. The first rule broken gives the printed reason, so the
  // order of the tests matters. A captain kicking a captain fails on equal levels and prints
  // "captain"; the comparison relies on the officer values rising with rank.
  const char* why = nullptr;
  if (mine == kNotOfficer)
    why = "no officer";
  else if (!id && !(what == kLobbyBanMessage && account))
    why = "no such player";
  else if ((what == kLobbyKickMessage || what == kLobbyBanMessage) && mine <= theirs)
    why = OfficerName(theirs);
  else if ((what == kLobbyPromoteMessage || what == kLobbyDemoteMessage) &&
           (mine != kAdmiral || !account || theirs == kAdmiral || id == from))
    why = mine != kAdmiral ? "no admiral" : !account ? "a guest" : "an admiral";
  else if (what == kLobbyDemoteMessage && theirs == kNotOfficer)
    why = "no officer to demote";
  if (why) {
    refused_.push_back({what, target});
    Print("refused " + std::to_string(what) + " from " + Who(from) + " on " + Quoted(target) +
          ": " + why);
    return;
  }
  Print("obeyed " + std::to_string(what) + " from " + Who(from) + " on " + Quoted(target));
  switch (what) {
    case kLobbyBanMessage:
      // A member is banned through the account, a guest by name. The ban then runs on into the
      // kick, so a player who is signed on is also removed.
      if (account)
        account->banned = true;
      else
        bannedGuests_.insert(target);
      [[fallthrough]];
    case kLobbyKickMessage:
      // An id of 0 is a member banned while away, with nobody to remove. The entry in clients_ is
      // left for Handle to drop when the player-left message comes.
      if (id) NSpPlayer_Remove(game_, id);
      break;
    case kLobbyPromoteMessage:
      // Goes up one step at a time: a plain member becomes captain, a captain admiral. An admiral
      // has been refused above.
      SetOfficer(id, theirs == kNotOfficer ? kCaptain : kAdmiral);
      break;
    case kLobbyDemoteMessage:
      // Drops straight to no officer; only a captain can get this far.
      SetOfficer(id, kNotOfficer);
      break;
  }
}

}  // namespace lobbytest
