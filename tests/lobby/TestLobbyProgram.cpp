// SPDX-License-Identifier: MIT
// The test lobby server's command line, its default members and synthetic players, and the
// commands it reads from standard input.
#include "tests/lobby/TestLobbyProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/lobby/MessageSummary.h"

using namespace lobby;

namespace lobbytest {
namespace {

// Accepts 0 to kRoomCount - 1. On failure *room keeps its value, which Configure relies on when it
// shifts by it.
bool ToRoom(const std::string& s, int* room) {
  long v;
  if (!ParseNumber(s, &v) || v < 0 || v >= kRoomCount) return false;
  *room = int(v);
  return true;
}

// The match is exact and case-sensitive. An unknown word leaves *cue as it was.
bool ToProfileCue(const std::string& s, ProfileCue* cue) {
  const std::pair<const char*, ProfileCue> names[] = {{"answer", ProfileCue::kAnswer},
                                                      {"none", ProfileCue::kLeaveOut},
                                                      {"twice", ProfileCue::kTwice},
                                                      {"wrong", ProfileCue::kWrongPlayer}};
  for (const auto& [name, value] : names)
    if (s == name) {
      *cue = value;
      return true;
    }
  return false;
}

// NAME:PASSWORD[:RANK[:POINTS[:captain|admiral]]]
bool ParseMember(const std::string& spec, Account* out) {
  // "Dee:pw:4:250:captain" gives rank 4, 250 points and a captain; fields left out become 0, 0 and
  // no officer. A password cannot contain a colon, since the rest of it would be taken as the
  // rank.
  std::vector<std::string> f = SplitList(spec, ':');
  long rank = 0, points = 0;
  // The count is tested first because f[0] and f[1] are used without further checks.
  if (f.size() < 2 || f[0].empty() || f[0].size() > 31 || f.size() > 5) return false;
  if (f.size() > 2 && !ParseNumber(f[2], &rank)) return false;
  if (f.size() > 3 && !ParseNumber(f[3], &points)) return false;
  Officer o = kNotOfficer;
  if (f.size() > 4) {
    if (f[4] != "captain" && f[4] != "admiral") return false;
    o = f[4] == "admiral" ? kAdmiral : kCaptain;
  }
  *out = Account(f[0], f[1], std::int16_t(rank), std::int32_t(points), o);
  return true;
}

// Built once, on the first call. Configure copies the list, so members added with --member do not
// change it.
const std::vector<Account>& DefaultAccounts() {
  static const std::vector<Account> accounts = [] {
    std::vector<Account> a = {
        Account("Ann", "ann-pw", 3, 1200, kNotOfficer, 14, 9),
        Account("Bob", "bob-pw", 0, 0),
        Account("Cora", "cora-pw", 9, 5000, kCaptain, 120, 41),
        Account("Abel", "abel-pw", 12, 9000, kAdmiral, 300, 77),
    };
    // These lines go by position: 0 is Ann and 2 is Cora. Inserting or reordering accounts above
    // means changing the indices.
    a[0].email = "ann@example.com";
    a[0].notes = "Plays most evenings.";
    a[2].webPage = "https://example.com/cora";
    return a;
  }();
  return accounts;
}

}  // namespace

// Printed for --help and after a bad option. The options, commands and default values are typed in
// by hand, so a change in Configure or Command needs the same change here.
const char* TestLobbyProgram::Usage() {
  return R"(usage: ruvezo-test-lobby [options]
Serves the scripted test lobby and prints one line for every message a client sends (never a
password). The first line printed is "port N".

  --address A         the primary server's IPv4 address (127.0.0.1)
  --port P            the port of every server (31765); 0 picks a free one
  --backup-server A   another server on address A and the same port (repeatable)
  --primary-down      the primary refuses connections; only the backup servers answer
  --backups LIST      comma-separated addresses the backup-server list (565) gives
                      (default: the --backup-server addresses)
  --refuse TEXT       the primary refuses every sign-on with TEXT, e.g. "Alt Server: 127.0.0.2",
                      "New Server: 127.0.0.2", "Version: 2.3"
  --silent            sign-ons are approved, then nothing is ever sent
  --unanswered        sign-ons are never decided
  --steps MASK        which steps of the sign-on sequence are sent (127: all; 1 525, 2 groups,
                      4 540, 8 548, 16 565, 32 551, 64 571)
  --no-guests         guests are refused
  --premier-rooms M   member-only room mask (bit i: room i)
  --fill ROOM         40 synthetic players in ROOM, so it reads "FULL" (repeatable); a full room
                      refuses newcomers
  --closed-room ROOM  ROOM refuses every newcomer, whatever it holds (repeatable)
  --empty             no synthetic players at start (then nothing said in a room is logged)
  --profiles CUE      answer | none | twice | wrong: how profile requests are answered
  --member SPEC       NAME:PASSWORD[:RANK[:POINTS[:captain|admiral]]] (repeatable)
  --banner ID         offer banner ID (32000-32010) after every sign-on
  --icon-version V    the version announced for every icon (1)

Members: Ann (ann-pw), Bob (bob-pw), Cora (cora-pw, captain), Abel (abel-pw, admiral).
Every room has a synthetic member; room 0 also a guest and a listed game.

Commands on standard input (NAME is a signed-on player's name, "all" for everyone):
  fill ROOM [PLAYERS]    synthetic players until ROOM holds PLAYERS (40)
  empty ROOM             the synthetic players of ROOM leave
  close ROOM / open ROOM ROOM refuses newcomers / takes them again
  add NAME ROOM [guest]  a synthetic player enters ROOM
  chat ROOM TEXT         a synthetic player of ROOM says TEXT
  page NAME              a synthetic player pages NAME (when NAME accepts pages)
  list ROOM GAME         a synthetic player of ROOM lists a joinable game named GAME that
                         nobody hosts (a join fails)
  send WHAT NAME [ARG]   the server sends message WHAT (519, 525, 526, 527, 528, 536, 537,
                         538, 539, 540, 541, 543, 544, 547, 548, 551, 553, 557, 565, 571, 573,
                         574, 516) to NAME; ARG is its text, address, id or list
  forge WHAT NAME [ARG]  the same message, sent by a member instead of the server
  refuse TEXT            refuse every sign-on from now on with TEXT
  accept                 approve sign-ons again
  profiles CUE           as --profiles
  kick NAME              the server signs NAME off (a synthetic player leaves)
  quit                   stop the servers and end
)";
}

// Must run before Start, which works from the fields set here. Options apply from left to right: a
// later single value replaces an earlier one, while repeatable options add up. The first bad
// option ends the parse with false and *error set, leaving the options before it applied.
bool TestLobbyProgram::Configure(const std::vector<std::string>& args, std::string* error) {
  options_.port = kLobbyServerPort;
  accounts_ = DefaultAccounts();
  std::uint32_t iconVersion = 1;
  bool backupsGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value, so the loop does not read it as an option. The reference a still
    // names the option itself, which the error text below needs.
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) return false;
      *v = args[++i];
      return true;
    };
    std::string v;
    // The branches store n or room even when the value was missing, so both need a defined start;
    // the false ok then ends the parse.
    long n = 0;
    int room = 0;
    Account account;
    bool ok = true;
    if (a == "--address") {
      ok = value(&options_.address);
    } else if (a == "--port") {
      // The range is checked on the long before narrowing, so 65536 is refused instead of turning
      // into port 0.
      ok = value(&v) && ParseNumber(v, &n) && n >= 0 && n <= 65535;
      options_.port = InetPort(n);
    } else if (a == "--backup-server") {
      ok = value(&v);
      backupAddresses_.push_back(v);
    } else if (a == "--primary-down") {
      primaryDown_ = true;
    } else if (a == "--backups") {
      ok = value(&v);
      // This is only the list announced to clients. The servers actually started come from
      // --backup-server.
      options_.backupServers = SplitList(v);
      backupsGiven = true;
    } else if (a == "--refuse") {
      ok = value(&options_.refusal);
      options_.behaviour = Behaviour::kRefuse;
    } else if (a == "--silent") {
      options_.behaviour = Behaviour::kSilent;
    } else if (a == "--unanswered") {
      options_.behaviour = Behaviour::kUnanswered;
    } else if (a == "--steps") {
      ok = value(&v) && ParseNumber(v, &n);
      // The bits add up: 5 is 1 + 4, which sends steps 525 and 540 and leaves out the rest.
      options_.steps = unsigned(n);
    } else if (a == "--no-guests") {
      options_.guestsAllowed = false;
    } else if (a == "--premier-rooms") {
      ok = value(&v) && ParseNumber(v, &n);
      options_.premierRoomMask = std::uint32_t(n);
    } else if (a == "--closed-room") {
      ok = value(&v) && ToRoom(v, &room);
      // One bit for each room: closing rooms 0 and 2 gives 1 | 4 = 5.
      options_.closedRoomMask |= 1u << room;
    } else if (a == "--fill") {
      ok = value(&v) && ToRoom(v, &room);
      // Only noted here, as there is no server yet; Populate fills the rooms.
      fullRooms_.push_back(room);
    } else if (a == "--empty") {
      populated_ = false;
    } else if (a == "--profiles") {
      ok = value(&v) && ToProfileCue(v, &options_.profiles);
    } else if (a == "--member") {
      ok = value(&v) && ParseMember(v, &account);
      accounts_.push_back(account);
    } else if (a == "--banner") {
      ok = value(&v) && ParseNumber(v, &n);
      options_.bannerOffer = std::int16_t(n);
    } else if (a == "--icon-version") {
      ok = value(&v) && ParseNumber(v, &n) && n >= 0;
      iconVersion = std::uint32_t(n);
    } else {
      *error = "unknown option " + a;
      return false;
    }
    if (!ok) {
      *error = "bad or missing value for " + a;
      return false;
    }
  }
  // Checked after the loop so the two options may come in either order. Without a backup, Start
  // would have no address to serve.
  if (primaryDown_ && backupAddresses_.empty()) {
    *error = "--primary-down needs a --backup-server";
    return false;
  }
  // Applied after the loop, so an explicit --backups wins wherever it stands among the options.
  if (!backupsGiven) options_.backupServers = backupAddresses_;
  // Icon ids start at 4, one for each game type: three types would use 4, 5 and 6, all with the
  // same version.
  for (std::size_t k = 0; k < options_.gameTypes.size(); ++k)
    options_.icons[std::int16_t(4 + k)].version = iconVersion;
  return true;
}

// Start calls this for each server, so primary and backups hold the same members and players. The
// accounts are added even with --empty, which leaves out only the synthetic players and the
// listing.
void TestLobbyProgram::Populate(TestLobbyServer& server) {
  for (const Account& a : accounts_) server.AddAccount(a);
  if (populated_) {
    NSpPlayerID rusty = server.AddSyntheticPlayer("Rusty", 0, 0, Standing{5, 2100, 30, 12});
    server.AddSyntheticPlayer("Guest 17", 0, 1);
    // Zeroed first, so joinable stays 0 here, unlike in a game made by the "list" command.
    TLobbyGameRecord game{};
    std::strcpy(game.hostAddress, "127.0.0.1");
    game.hostPort = 1;  // nothing listens there: the game is full anyway
    std::strcpy(game.gameName, "Rusty's Game");
    game.humanSeats = 2;
    game.computerSeats = 2;
    game.creatorCode = kRuvezoCreatorCode;
    std::strcpy(game.gameTypeName, "Ruvezo");
    server.SyntheticListing(rusty, 0, game);
    // Room 1 takes the first name, so seven names serve rooms 1 to 7 and kRoomCount can be at most
    // 8 without adding more. Room 5 gets "Sable" with Standing{1, 1500, 10, 1}.
    const char* regulars[] = {"Pearl", "Mako", "Otto", "Quinn", "Sable", "Tamsin", "Umber"};
    for (int room = 1; room < kRoomCount; ++room)
      server.AddSyntheticPlayer(regulars[room - 1], room, 0,
                                Standing{std::int16_t(room % 4), 300 * room, 2u * room, 1u});
    server.AddSyntheticPlayer("Nell", 2, 0, Standing{2, 450, 5, 5});
  }
  // Comes last so that the regulars already in a room count towards its full number.
  for (int room : fullRooms_) server.FillRoom(room);
}

// Starts the primary first, then the backups in the order given. Servers from an earlier Start are
// destroyed beforehand.
OSStatus TestLobbyProgram::Start() {
  servers_.clear();
  std::vector<std::string> addresses = backupAddresses_;
  if (!primaryDown_) addresses.insert(addresses.begin(), options_.address);
  InetPort port = options_.port;
  for (const std::string& address : addresses) {
    auto server = std::make_unique<TestLobbyServer>();
    TestLobbyServer::Options o = options_;
    o.address = address;
    o.port = port;
    // The empty test keeps a backup given the primary's own address from also counting as primary.
    // With --primary-down no server is primary.
    bool primary = !primaryDown_ && address == addresses.front() && servers_.empty();
    // Refusing, staying silent or leaving sign-ons undecided applies to the primary alone. The
    // remaining options, such as steps and closed rooms, hold for the backups too.
    if (!primary) {
      o.behaviour = Behaviour::kNormal;
      o.refusal.clear();
    }
    OSStatus r = server->Start(o);
    // Servers started before the failing one stay in servers_ until Stop or another Start, and
    // port_ is not updated.
    if (r) return r;
    // With port 0 the first server picks a free port, and the following ones then use that same
    // number on their own addresses.
    port = server->Port();
    std::string prefix = primary ? "" : "[" + address + "] ";
    // The prefix is captured by value because the callback outlives this pass of the loop. Each
    // line is flushed so that a test reading the pipe sees it at once.
    server->SetLog([prefix](const std::string& line) {
      std::printf("%s%s\n", prefix.c_str(), line.c_str());
      std::fflush(stdout);
    });
    Populate(*server);
    servers_.push_back(std::move(server));
  }
  port_ = port;
  return 0;
}

void TestLobbyProgram::Stop() { servers_.clear(); }

// Backups get their turn too, although commands go to the primary only.
void TestLobbyProgram::Poll() {
  for (auto& s : servers_) s->Poll();
}

// Because "all" is matched first, a player of that name cannot be addressed alone.
NSpPlayerID TestLobbyProgram::Addressee(const std::string& name) {
  return name == "all" ? kNSpAllPlayers : Primary().FindByName(name);
}

// Acts on the primary server and returns false for "quit" only, so a failed command does not end
// the program. Any line with a verb gets one answer, "ok" with the line or "error:" with a reason;
// a blank line gets none.
bool TestLobbyProgram::Command(const std::string& line) {
  std::istringstream in(line);
  std::string verb, a, b;
  in >> verb;
  std::string rest;
  std::getline(in >> std::ws, rest);
  std::istringstream words(rest);
  // For "chat 2 hello there", rest is "2 hello there", a is "2", b is "hello" and tail is "hello
  // there".
  words >> a >> b;
  std::string tail;  // what follows the first word
  std::size_t space = rest.find(' ');
  if (space != std::string::npos) tail = rest.substr(space + 1);
  TestLobbyServer& server = Primary();
  int room = 0;
  long n = 0;
  std::string error;
  // The argument checks are part of the conditions, so a known verb with bad arguments falls
  // through to the last branch and is reported there.
  if (verb.empty()) {
    return true;
  } else if (verb == "quit") {
    // Answered here because this branch returns before the common answer at the end.
    std::printf("ok quit\n");
    std::fflush(stdout);
    return false;
  } else if (verb == "fill" && ToRoom(a, &room) && (b.empty() || ParseNumber(b, &n))) {
    server.FillRoom(room, b.empty() ? kFullRoom : int(n));
  } else if (verb == "empty" && ToRoom(a, &room)) {
    server.EmptyRoom(room);
  } else if ((verb == "close" || verb == "open") && ToRoom(a, &room)) {
    server.CloseRoom(room, verb == "close");
  } else if (verb == "add" && !a.empty() && ToRoom(b, &room)) {
    std::string type;
    // The stream already stands after the name and room, so this reads the third word. Anything
    // but "guest" adds an ordinary player.
    words >> type;
    if (!server.AddSyntheticPlayer(a, room, type == "guest" ? 1 : 0, Standing{1, 100, 1, 1}))
      error = "could not add " + a;
  } else if (verb == "chat" && ToRoom(a, &room)) {
    server.SyntheticChat(server.SyntheticIn(room), room, tail);
  } else if (verb == "page" && Addressee(rest) > 0) {
    if (!server.SyntheticPage(server.SyntheticIn(0), Addressee(rest)))
      error = rest + " is not accepting pages";
  } else if (verb == "list" && ToRoom(a, &room) && !tail.empty()) {
    TLobbyGameRecord game{};
    std::strcpy(game.hostAddress, "127.0.0.1");
    game.hostPort = 1;
    // The title comes from the input and may be any length, so it is cut to fit the field. The
    // plain copies are of short fixed texts.
    std::snprintf(game.gameName, sizeof game.gameName, "%s", tail.c_str());
    game.joinable = 1;
    game.humanSeats = 1;
    game.creatorCode = kRuvezoCreatorCode;
    std::strcpy(game.gameTypeName, "Ruvezo");
    server.SyntheticListing(server.SyntheticIn(room), room, game);
  } else if ((verb == "send" || verb == "forge") && ParseNumber(a, &n) && !b.empty()) {
    NSpPlayerID to = Addressee(b);
    std::string arg;
    // Reads on after the number and name: "send 519 Ann hello all" gives "hello all".
    std::getline(words >> std::ws, arg);
    LobbyMessage m = server.ServerMessage(std::int32_t(n), to, arg);
    // The word is tested before the id, so the value standing for everyone is not mistaken for a
    // missing player. A missing player is reported ahead of a message that could not be built.
    if (b != "all" && to <= 0)
      error = "no player " + b;
    else if (m.empty())
      error = "the server does not send " + a;
    else if (verb == "send")
      server.Send(std::move(m));
    else
      server.Forge(std::move(m));
  } else if (verb == "refuse" && !rest.empty()) {
    server.SetBehaviour(Behaviour::kRefuse, rest);
  } else if (verb == "accept") {
    server.SetBehaviour(Behaviour::kNormal);
  } else if (ProfileCue cue; verb == "profiles" && ToProfileCue(a, &cue)) {
    server.SetProfileCue(cue);
  } else if (verb == "kick" && server.FindByName(rest)) {
    // Looks the name up directly, not through Addressee, so "kick all" does not sign everyone off.
    NSpPlayer_Remove(server.Game(), server.FindByName(rest));
  } else {
    // Quoting escapes control characters, so the error stays on one line.
    error = "cannot do " + Quoted(line) + " (see --help)";
  }
  // The line is echoed unchanged because TestLobbyProcess compares the answer with "ok " and the
  // exact command it sent.
  if (error.empty())
    std::printf("ok %s\n", line.c_str());
  else
    std::printf("error: %s\n", error.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace lobbytest
