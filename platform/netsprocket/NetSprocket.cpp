// SPDX-License-Identifier: MIT
// The networking library's games: replicas of players and groups, the host's relay and join
// approval, queues, disconnect detection and the public operations.
#include "platform/netsprocket/NetSprocket.h"

#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/netsprocket/NspFrames.h"
#include "platform/netsprocket/NspIo.h"
#include "platform/netsprocket/NspTesting.h"

// Runs client-server games in which the host holds the authoritative player and group lists and
// joiners keep replicas built from its frames. Public calls turn an opaque reference into a shared
// Game and work under its mu; the I/O side enters through Conn and TickAll under the same lock.
// Incoming frames become queued messages, which the program takes with NSpMessage_Get. That call
// also decides waiting joins, so a host that stops polling admits nobody. NSpInitialize must
// succeed before hosting or joining. The registry lock and a game's lock are never held together.
struct NSpProtocolPrivate {
  bool inProcess = false;
  std::uint32_t address = 0;  // host order; 0 = every address
  InetPort port = 0;
};

// Owns the protocols in it: disposing of the list deletes them, so a protocol belongs to one list
// and must not be disposed of separately once it is in there.
struct NSpProtocolListPrivate {
  std::vector<NSpProtocolReference> protocols;
};

// The address is in host byte order, as ParseIPv4 leaves it. In-process games are found by port
// alone.
struct NSpAddressPrivate {
  bool inProcess = false;
  std::uint32_t address = 0;
  InetPort port = 0;
};

namespace nsp {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Bytes a connection may have waiting to go out: 8 x 1048576 = 8388608. Send drops a peer above
// that, so one that stops reading cannot make the backlog grow without end.
constexpr std::size_t kMaxUnsent = 8u << 20;
// Connections not yet joined, per peer address and in all: at a cap the oldest of them that has
// not even sent its join request makes room, so idle connections cannot lock joiners out.
constexpr std::size_t kMaxUnjoinedPerAddress = 8;
constexpr std::size_t kMaxUnjoined = 64;
constexpr milliseconds kJoinFrameTime{10000};
constexpr milliseconds kJoinDecisionTime{30000};
constexpr milliseconds kGroupOpWait{5000};
// Atomic because the test hook changes it without taking a game's lock.
std::atomic<std::uint32_t> gFloodFramesPerSecond{500};
constexpr std::uint32_t kHeaderVersion = 0x00010701;

int WakeHandle() {
  // Created on first use and shared by all games. Non-blocking, so a write cannot stall a thread
  // that holds a game's lock. If creation fails it stays -1 and Wake does nothing.
  static const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

// Something waits to be taken by the polling thread.
void Wake() {
  // An eventfd adds up what is written until it is read, so several wakes can merge into one. The
  // polling thread must empty the queues rather than count wakes.
  const std::uint64_t one = 1;
  if (WakeHandle() >= 0) [[maybe_unused]] const ssize_t n = ::write(WakeHandle(), &one, sizeof one);
}

// Filled in by NSpInitialize before the I/O thread starts and only read afterwards, which is why
// readers take no lock.
struct Settings {
  std::uint32_t queueLimit = 1024;
  NSpGameID gameId = 0;
  milliseconds dead{10000};
  milliseconds ping{2000};
  milliseconds frame{30000};  // a frame begun must be complete within this
  // Ordinal of the one NSpMessage_Send in the process that fails on purpose; 0 turns this off.
  long failSend = 0;
  // Frames received on one connection after which it is dropped; 0 turns this off.
  long dropAfter = 0;
  FILE* trace = nullptr;
};

std::mutex gInitMu;
bool gInitialized = false;
Settings gSettings;
std::atomic<long> gSendCount{0};
std::atomic<std::uint32_t> gConnectTimeoutSeconds{10};

// Guards the four handler fields below. It is not held while a handler runs, so a handler may
// install another one.
std::mutex gHandlerMu;
NSpJoinRequestHandlerProcPtr gJoinHandler = nullptr;
void* gJoinContext = nullptr;
NSpMessageHandlerProcPtr gAsyncHandler = nullptr;
void* gAsyncContext = nullptr;

// Milliseconds since the first call, not wall time. The 32-bit count wraps after about 49.7 days.
std::uint32_t NowMs() {
  static const Clock::time_point start = Clock::now();
  return std::uint32_t(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// Any bit shared with the prefix marks a system message. Programs may not send these and received
// ones are discarded, so a system message in a queue was made by this library.
bool IsSystemWhat(std::int32_t what) { return what & kNSpSystemMessagePrefix; }

// The network game's computer players; a message to one of them goes nowhere.
bool IsComputerPlayer(NSpPlayerID id) { return id >= -4 && id <= -2; }

// The length byte is capped at kMaxNameLength; a null pointer gives an empty string.
std::string FromPascal(const unsigned char* s) {
  if (!s) return {};
  std::size_t n = std::min<std::size_t>(s[0], kMaxNameLength);
  return std::string(reinterpret_cast<const char*>(s + 1), n);
}

// fieldSize counts the length byte, so a 32-byte field holds 31 characters. The whole field is
// zeroed first, so no old bytes remain behind a short name.
void ToPascal(const std::string& s, unsigned char* out, std::size_t fieldSize) {
  std::size_t n = std::min(s.size(), fieldSize - 1);
  std::memset(out, 0, fieldSize);
  out[0] = std::uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

// Uses free because blocks come from calloc and end in NSpMessage_Release, which frees them the
// same way.
struct FreeBlock {
  void operator()(NSpMessageHeader* p) const { std::free(p); }
};
using Block = std::unique_ptr<NSpMessageHeader, FreeBlock>;

// size covers header and body. calloc leaves from, to, id and the body at zero, so callers set
// only what they need. A failed allocation gives null, which Enqueue ignores.
Block NewBlock(std::int32_t what, std::size_t size) {
  auto* p = static_cast<NSpMessageHeader*>(std::calloc(1, size));
  if (!p) return nullptr;
  p->version = kHeaderVersion;
  p->what = what;
  p->messageLen = std::uint32_t(size);
  p->when = NowMs();
  return Block(p);
}

class Game;

// One end of a link. On the host the state goes kAwaitJoin, kParked, kDeciding, kMember; on a
// joiner kJoining, kMember; both finish at kClosed. The game is held weakly because it owns its
// connections, and a strong pointer back would keep both alive. The other fields are used under
// the game's mu, except that NSpMessage_Get reads join without it, which works because join no
// longer changes once the connection is parked.
class Conn final : public PipeEvents, public std::enable_shared_from_this<Conn> {
 public:
  enum class State { kAwaitJoin, kParked, kDeciding, kJoining, kMember, kClosed };

  void OnBytes(const std::uint8_t* data, std::size_t n) override;
  void OnClosed() override;

  std::weak_ptr<Game> game;
  std::shared_ptr<Pipe> pipe;
  FrameParser parser;
  State state = State::kAwaitJoin;
  NSpPlayerID id = 0;         // on the host: the joiner's id once approved
  int serial = 0;             // names the connection in the trace
  std::uint32_t address = 0;  // the peer's
  Clock::time_point opened, lastRecv, lastSent, parkedAt, windowStart;
  Clock::time_point frameBegun;  // while the parser holds part of a frame
  // Counted by Flooding since windowStart, while framesReceived runs for the life of the
  // connection.
  std::uint32_t framesInWindow = 0;
  long framesReceived = 0;
  JoinFrame join;
};

struct Player {
  NSpPlayerID id;
  NSpPlayerType type;
  std::string name;
};

// Group ids start at -2 and go down while player ids are positive, so one address field serves
// both.
struct Group {
  NSpGroupID id;
  std::vector<NSpPlayerID> members;
  NSpGroupAccess access = kNSpGroupHostOnly;  // on the host
};

// Host and joiner share this type, and the host flag picks the branch. OnBytes, Tick, Accept and
// ShedIdle take mu themselves; the other methods that touch the state expect the caller to hold
// it. The mutex is not recursive, so calling one of those four with mu held would deadlock.
class Game final : public std::enable_shared_from_this<Game> {
 public:
  // Everything below is guarded by mu.
  std::mutex mu;
  // Wakes a joiner's GroupOperation when an answer arrives or the host is lost.
  std::condition_variable cv;
  bool host = false;
  bool disposed = false;
  bool frozen = false;
  // Stays 0 on a joiner until the host approves it.
  NSpPlayerID myId = 0;
  std::uint32_t maxPlayers = 0;
  std::string name, password;
  std::vector<Player> players;  // ascending ids
  std::vector<Group> groups;    // creation order
  // Ids are handed out upwards and not reused, so a late message to a player who left cannot reach
  // a newcomer.
  NSpPlayerID nextPlayerId = 2;
  // Highest id seen so far, kept when that player leaves. NSpMessage_Send refuses player ids above
  // it.
  NSpPlayerID highestId = 0;
  NSpGroupID nextGroupId = -2;
  std::uint32_t nextMessageId = 0;
  std::deque<Block> queue;
  bool overflowReported = false;
  // Host.
  std::unique_ptr<Listener> listener;
  std::vector<NSpPlayerID> virtuals;  // players without a connection
  NSpJoinRequestHandlerProcPtr joinHandler = nullptr;
  void* joinContext = nullptr;
  std::vector<std::shared_ptr<Conn>> conns;  // joining and joined
  // Joiner.
  std::shared_ptr<Conn> server;
  bool hostLost = false;  // the connection to the host is gone
  bool ended = false;     // "game terminated" or "join denied" already queued
  std::uint32_t nextOpSeq = 0;
  // Group operations waited for, by sequence number: a late answer has no entry to land in.
  std::map<std::uint32_t, std::optional<OSStatus>> opResults;

  // The address serves as an opaque key: Find looks it up and never follows it.
  NSpGameReference Ref() { return reinterpret_cast<NSpGameReference>(this); }

  Player* FindPlayer(NSpPlayerID id) {
    for (Player& p : players)
      if (p.id == id) return &p;
    return nullptr;
  }
  Group* FindGroup(NSpGroupID id) {
    for (Group& g : groups)
      if (g.id == id) return &g;
    return nullptr;
  }
  // Finds joined connections only; one that is still joining has id 0.
  std::shared_ptr<Conn> ConnOf(NSpPlayerID id) {
    for (auto& c : conns)
      if (c->state == Conn::State::kMember && c->id == id) return c;
    return nullptr;
  }

  // frame holds four length bytes, the kind and then the payload. The printed len counts kind and
  // payload, so 17 bytes in all print len=13.
  void Trace(const Conn& c, bool out, const std::uint8_t* frame, std::size_t size) {
    if (!gSettings.trace || size < 5) return;
    std::uint8_t kind = frame[4];
    char extra[96] = "";
    if (kind == std::uint8_t(FrameKind::kUser)) {
      UserFrame u;
      if (DecodeUser(frame + 5, size - 5, &u))
        std::snprintf(extra, sizeof extra, " what=%d from=%d to=%d body=%zu", u.what, u.from, u.to,
                      u.bodySize);
    }
    // Join frames carry a password: only their kind and length are ever traced.
    std::fprintf(gSettings.trace, "nsp %d %s %s#%d %s len=%zu%s\n", int(getpid()),
                 out ? "out" : "in", host ? "host" : "joiner", c.serial, FrameKindName(kind),
                 size - 4, extra);
    std::fflush(gSettings.trace);
  }

  // May close c, because a peer over kMaxUnsent is dropped at once; callers must not assume it is
  // still open afterwards. Sending also moves lastSent, so a busy connection needs no pings.
  void Send(const std::shared_ptr<Conn>& c, std::vector<std::uint8_t> frame) {
    if (c->state == Conn::State::kClosed) return;
    Trace(*c, true, frame.data(), frame.size());
    c->lastSent = Clock::now();
    c->pipe->Write(std::move(frame));
    if (c->pipe->Unsent() > kMaxUnsent) Drop(c, true);
  }

  void SendToMembers(const std::vector<std::uint8_t>& frame) {
    // Goes over a copy because Send can drop a peer, and Drop erases from conns.
    for (auto& c : std::vector(conns))
      if (c->state == Conn::State::kMember) Send(c, frame);
  }

  void Enqueue(Block b) {
    if (!b) return;
    // With a limit of 1024, the message that finds the queue full is lost and one error goes in as
    // entry 1025. Further messages are lost in silence until the program has taken the queue down
    // to 1023; then the next one is accepted and the report is armed again.
    if (queue.size() >= gSettings.queueLimit) {
      if (!overflowReported) {
        overflowReported = true;
        Block e = NewBlock(kNSpError, sizeof(NSpErrorMessage));
        reinterpret_cast<NSpErrorMessage*>(e.get())->error = kNSpFreeQExhaustedErr;
        queue.push_back(std::move(e));
      }
      return;
    }
    overflowReported = false;
    queue.push_back(std::move(b));
    Wake();
  }

  void QueueSimple(std::int32_t what) { Enqueue(NewBlock(what, sizeof(NSpMessageHeader))); }

  void QueueError(OSStatus code) {
    Block e = NewBlock(kNSpError, sizeof(NSpErrorMessage));
    if (e) reinterpret_cast<NSpErrorMessage*>(e.get())->error = code;
    Enqueue(std::move(e));
  }

  // Call it after AddPlayer: playerCount is read from the list and includes the newcomer only
  // then.
  void QueuePlayerJoined(const Player& p) {
    Block b = NewBlock(kNSpPlayerJoined, sizeof(NSpPlayerJoinedMessage));
    if (!b) return;
    auto* m = reinterpret_cast<NSpPlayerJoinedMessage*>(b.get());
    m->playerCount = std::uint32_t(players.size());
    m->id = p.id;
    m->type = p.type;
    ToPascal(p.name, m->name, sizeof m->name);
    Enqueue(std::move(b));
  }

  // The name is passed in because the player is already off the list, which is also what makes
  // playerCount the number remaining.
  void QueuePlayerLeft(NSpPlayerID id, const std::string& playerName) {
    Block b = NewBlock(kNSpPlayerLeft, sizeof(NSpPlayerLeftMessage));
    if (!b) return;
    auto* m = reinterpret_cast<NSpPlayerLeftMessage*>(b.get());
    m->playerCount = std::uint32_t(players.size());
    m->playerID = id;
    ToPascal(playerName, m->playerName, sizeof m->playerName);
    Enqueue(std::move(b));
  }

  // Added and removed messages are both built with the added-to-group layout; only what tells them
  // apart.
  void QueueMembership(std::int32_t what, NSpGroupID group, NSpPlayerID player) {
    Block b = NewBlock(what, sizeof(NSpPlayerAddedToGroupMessage));
    if (!b) return;
    auto* m = reinterpret_cast<NSpPlayerAddedToGroupMessage*>(b.get());
    m->group = group;
    m->player = player;
    Enqueue(std::move(b));
  }

  void QueueUser(const UserFrame& u) {
    Block b = NewBlock(u.what, sizeof(NSpMessageHeader) + u.bodySize);
    if (!b) return;
    b->from = u.from;
    b->to = u.to;
    b->id = u.id;
    b->when = u.when;
    // 28 is the header size, seven four-byte fields, so the body starts right behind it.
    if (u.bodySize) std::memcpy(reinterpret_cast<std::uint8_t*>(b.get()) + 28, u.body, u.bodySize);
    Enqueue(std::move(b));
  }

  void AddPlayer(const Player& p) {
    // Inserts before the first higher id, which keeps the list ascending: 4 goes between 3 and 5.
    auto at =
        std::find_if(players.begin(), players.end(), [&](const Player& q) { return q.id > p.id; });
    players.insert(at, p);
    highestId = std::max(highestId, p.id);
  }

  // Removes a player from the replica and every group; returns its name.
  std::string RemovePlayer(NSpPlayerID id) {
    std::string gone;
    for (auto it = players.begin(); it != players.end(); ++it)
      if (it->id == id) {
        gone = it->name;
        players.erase(it);
        break;
      }
    // An id left behind here would still be listed as a member and remain a target of group
    // messages.
    for (Group& g : groups) std::erase(g.members, id);
    return gone;
  }

  // Where a message addressed to `to` goes, as seen by the host.
  std::vector<NSpPlayerID> Addressees(NSpPlayerID from, NSpPlayerID to) {
    // Only a broadcast leaves the sender out. A group includes the sender if it is a member. An
    // unknown player or group gives an empty list, so the message vanishes without an error.
    std::vector<NSpPlayerID> out;
    if (to == kNSpAllPlayers) {
      for (const Player& p : players)
        if (p.id != from) out.push_back(p.id);
    } else if (to == kNSpHostOnly) {
      out.push_back(kNSpHostID);
    } else if (to > 0) {
      if (FindPlayer(to)) out.push_back(to);
    } else if (Group* g = FindGroup(to)) {
      out = g->members;
    }
    return out;
  }

  bool IsVirtual(NSpPlayerID id) const {
    return std::find(virtuals.begin(), virtuals.end(), id) != virtuals.end();
  }

  // Sends to connected targets and queues for the host and the virtual players. Those share one
  // queue, so they get a single copy: a broadcast from client 2 in a game with two virtual players
  // is queued once. The frame is encoded at the first remote target and reused for the others.
  void Relay(const UserFrame& u) {
    std::vector<std::uint8_t> frame;
    bool queued = false;
    for (NSpPlayerID target : Addressees(u.from, u.to)) {
      if (target == myId || IsVirtual(target)) {
        if (!queued) QueueUser(u);
        queued = true;
      } else if (auto c = ConnOf(target)) {
        if (frame.empty()) frame = EncodeUser(u);
        Send(c, frame);
      }
    }
  }

  // Ends a connection. `dead`: the peer vanished (no flush); else a deliberate close.
  void Drop(const std::shared_ptr<Conn>& c, bool dead) {
    // Lets a second call do nothing, for example when the pipe reports its closing later. c must
    // not refer to an element of conns, because the erase below would pull it away; callers pass a
    // pointer of their own.
    if (c->state == Conn::State::kClosed) return;
    Conn::State was = c->state;
    // Marked closed before anyone is told, so SendToMembers passes this connection over and a
    // nested Drop returns at once.
    c->state = Conn::State::kClosed;
    if (dead)
      c->pipe->Abort();
    else
      c->pipe->Close();
    if (host) {
      std::erase(conns, c);
      if (was == Conn::State::kMember) {
        std::string gone = RemovePlayer(c->id);
        SendToMembers(EncodeValues(FrameKind::kPlayerLeft, {std::uint32_t(c->id)}));
        QueuePlayerLeft(c->id, gone);
      }
    } else if (c == server) {
      // hostLost and the notify release a group operation that is still waiting. ended limits the
      // program to one ending: after a denial or a terminate frame, the lost connection queues
      // nothing more.
      hostLost = true;
      if (!ended) {
        ended = true;
        QueueSimple(kNSpGameTerminated);
      }
      cv.notify_all();
    }
  }

  // Closes rather than aborts, so that the reason can still go out.
  void Deny(const std::shared_ptr<Conn>& c, const std::string& reason) {
    Send(c, EncodeDenied(reason));
    Drop(c, false);
  }

  void Approve(const std::shared_ptr<Conn>& c) {
    // Virtual players count too: with maxPlayers 4, a host and two virtual players leave room for
    // one joiner.
    if (players.size() >= maxPlayers) return Deny(c, "Game is Full");
    ApprovedFrame a;
    a.yourId = nextPlayerId++;
    a.gameName = name;
    a.maxPlayers = maxPlayers;
    // The snapshot is taken before the joiner is added, so it lists the others only. The joiner
    // learns of itself from the joined frame below, which reaches it because its state is kMember
    // by then. The first joiner of a game without virtual players gets id 2, a list with player 1,
    // then a joined frame for 2.
    for (const Player& p : players) a.players.push_back({p.id, p.type, p.name});
    for (const Group& g : groups) a.groups.push_back({g.id, g.members});
    c->id = a.yourId;
    c->state = Conn::State::kMember;
    Send(c, EncodeApproved(a));
    Player p{c->id, c->join.type, c->join.name};
    AddPlayer(p);
    SendToMembers(EncodePlayerJoined({p.id, p.type, p.name}));
    QueuePlayerJoined(p);
  }

  // A client may change only its own membership, and only as the group's access allows.
  OSStatus ClientGroupOp(NSpPlayerID client, const GroupOpFrame& g) {
    bool add = g.op == GroupOp::kAdd;
    if (g.player != client) return add ? kNSpAddPlayerFailedErr : kNSpNoSuchPlayerErr;
    Group* group = FindGroup(g.group);
    if (!group) return kNSpInvalidGroupIDErr;
    // An open group lets clients in and out, a leave-only group lets them out, and a host-only
    // group does neither.
    if (add ? group->access != kNSpGroupOpen : group->access == kNSpGroupHostOnly)
      return add ? kNSpAddPlayerFailedErr : kNSpRemovePlayerFailedErr;
    return ApplyGroupOp(g.op, g.group, g.player);
  }

  // The host's one path for membership changes, whether its own or a client's. Adding a member
  // twice and removing a non-member are refused, so success means that the list changed and the
  // change was announced.
  OSStatus ApplyGroupOp(GroupOp op, NSpGroupID group, NSpPlayerID player) {
    Group* g = FindGroup(group);
    if (!g) return kNSpInvalidGroupIDErr;
    if (!FindPlayer(player)) return kNSpNoSuchPlayerErr;
    bool member = std::find(g->members.begin(), g->members.end(), player) != g->members.end();
    if (op == GroupOp::kAdd) {
      if (member) return kNSpAddPlayerFailedErr;
      g->members.push_back(player);
      // Goes out before HostFrame sends the result, so a client's replica already has the change
      // when its group operation returns.
      SendToMembers(
          EncodeValues(FrameKind::kAddedToGroup, {std::uint32_t(group), std::uint32_t(player)}));
      QueueMembership(kNSpPlayerAddedToGroup, group, player);
    } else {
      if (!member) return kNSpNoSuchPlayerErr;
      std::erase(g->members, player);
      SendToMembers(EncodeValues(FrameKind::kRemovedFromGroup,
                                 {std::uint32_t(group), std::uint32_t(player)}));
      QueueMembership(kNSpPlayerRemovedFromGroup, group, player);
    }
    return 0;
  }

  void OnBytes(const std::shared_ptr<Conn>& c, const std::uint8_t* data, std::size_t n) {
    std::lock_guard lock(mu);
    if (c->state == Conn::State::kClosed || frozen || disposed) return;
    c->lastRecv = Clock::now();
    // With no frame pending, whatever begins in this read begins now. Together with the reset
    // after each complete frame, this times only the unfinished one for Tick.
    if (!c->parser.Partial()) c->frameBegun = c->lastRecv;
    bool fed = c->parser.Feed(data, n);
    FrameParser::Frame f;
    // The state is checked each round because handling a frame may have closed the connection.
    while (c->state != Conn::State::kClosed && c->parser.Next(&f)) {
      c->frameBegun = c->lastRecv;
      if (gSettings.trace) {
        // Rebuilds the layout Trace expects. The four length bytes stay zero because Trace does
        // not read them.
        std::vector<std::uint8_t> whole(5 + f.size);
        whole[4] = f.kind;
        std::memcpy(whole.data() + 5, f.payload, f.size);
        Trace(*c, false, whole.data(), whole.size());
      }
      ++c->framesReceived;
      // Counted before the frame is handled, so the one that goes over the limit has no effect.
      if (host && Flooding(*c)) return Drop(c, true);
      if (!(host ? HostFrame(c, f) : JoinerFrame(c, f))) return Drop(c, true);
      if (gSettings.dropAfter > 0 && c->framesReceived >= gSettings.dropAfter) return Drop(c, true);
    }
    // Checked after the loop, so frames the parser still yields are handled before the connection
    // goes.
    if (!fed || c->parser.Broken()) Drop(c, true);
  }

  // Counts in fixed one-second windows, pings included. With the limit at 500, the 501st frame in
  // a window returns true, while a burst across a window boundary can reach 1000.
  bool Flooding(Conn& c) {
    Clock::time_point now = Clock::now();
    if (now - c.windowStart >= std::chrono::seconds(1)) {
      c.windowStart = now;
      c.framesInWindow = 0;
    }
    return ++c.framesInWindow > gFloodFramesPerSecond;
  }

  // A false result closes the connection: a malformed frame or one out of order.
  bool HostFrame(const std::shared_ptr<Conn>& c, const FrameParser::Frame& f) {
    auto kind = FrameKind(f.kind);
    // Handled before the state is looked at, so a joiner waiting for a decision can keep both
    // sides within the silence limit.
    if (kind == FrameKind::kPing) {
      Send(c, EncodeValues(FrameKind::kPong, {}));
      return true;
    }
    if (kind == FrameKind::kPong) return true;
    switch (c->state) {
      case Conn::State::kAwaitJoin: {
        if (kind != FrameKind::kJoin || !DecodeJoin(f.payload, f.size, &c->join)) return false;
        if (c->join.magic != kJoinMagic) return false;
        // Even at a full table the request waits for the host's own join check, which may
        // want to tell its user; Approve keeps the player limit.
        if (c->join.version != kProtocolVersion) {
          Deny(c, "The host runs another version of the network protocol.");
        } else {
          // The decision is left to NSpMessage_Get, so the join handler runs on the polling
          // thread. No message is queued for a parked join, hence the explicit Wake.
          c->state = Conn::State::kParked;
          c->parkedAt = Clock::now();
          Wake();
        }
        return true;
      }
      case Conn::State::kParked:
      case Conn::State::kDeciding:
        if (kind == FrameKind::kLeave) Drop(c, false);
        // Leaving is the one thing a waiting joiner may send besides pings and pongs; a second
        // join request counts as out of order.
        return kind == FrameKind::kLeave;
      case Conn::State::kMember:
        if (kind == FrameKind::kUser) {
          UserFrame u;
          if (!DecodeUser(f.payload, f.size, &u)) return false;
          if (IsSystemWhat(u.what)) return true;  // a forgery: system messages are ours alone
          // The sender is taken from the connection, not from the frame, so a client cannot speak
          // for another player.
          u.from = c->id;
          Relay(u);
          return true;
        }
        if (kind == FrameKind::kGroupOp) {
          GroupOpFrame g;
          if (!DecodeGroupOp(f.payload, f.size, &g)) return false;
          // A refusal is an answer, not a protocol error: the code goes back to the client and the
          // connection stays.
          OSStatus r = ClientGroupOp(c->id, g);
          Send(c, EncodeValues(FrameKind::kGroupOpResult, {g.seq, std::uint32_t(r)}));
          return true;
        }
        if (kind == FrameKind::kLeave) {
          Drop(c, false);
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  bool JoinerFrame(const std::shared_ptr<Conn>& c, const FrameParser::Frame& f) {
    auto kind = FrameKind(f.kind);
    std::uint32_t v[2];
    switch (kind) {
      case FrameKind::kPing:
        Send(c, EncodeValues(FrameKind::kPong, {}));
        return true;
      case FrameKind::kPong:
        return true;
      case FrameKind::kError:
        if (!DecodeValues(f.payload, f.size, v, 1)) return false;
        QueueError(OSStatus(v[0]));
        return true;
      case FrameKind::kTerminate:
        if (!ended) {
          // Set before Drop, which would otherwise queue a second end message.
          ended = true;
          QueueSimple(kNSpGameTerminated);
        }
        Drop(c, false);
        return true;
      default:
        break;
    }
    if (c->state == Conn::State::kJoining) {
      if (kind == FrameKind::kApproved) {
        ApprovedFrame a;
        // Joiners get ids above the host's, so an approval with a lower or equal one closes the
        // connection.
        if (!DecodeApproved(f.payload, f.size, &a) || a.yourId <= kNSpHostID) return false;
        myId = a.yourId;
        // Our own id is not in the snapshot yet, so highestId starts from it and AddPlayer raises
        // it where needed. The lists are cleared first: the snapshot replaces the replica.
        highestId = myId;
        name = a.gameName;
        maxPlayers = a.maxPlayers;
        players.clear();
        for (const PlayerEntry& p : a.players) AddPlayer({p.id, p.type, p.name});
        groups.clear();
        for (const GroupEntry& g : a.groups) groups.push_back({g.id, g.members});
        c->state = Conn::State::kMember;
        QueueSimple(kNSpJoinApproved);
        return true;
      }
      if (kind == FrameKind::kDenied) {
        std::string reason;
        if (!DecodeDenied(f.payload, f.size, &reason)) return false;
        Block b = NewBlock(kNSpJoinDenied, sizeof(NSpJoinDeniedMessage));
        if (b) {
          auto* m = reinterpret_cast<NSpJoinDeniedMessage*>(b.get());
          m->reason[0] = std::uint8_t(reason.size());
          std::memcpy(m->reason + 1, reason.data(), reason.size());
        }
        // A denial is an ending of its own; with ended set, Drop does not add a terminated message
        // behind it.
        ended = true;
        Enqueue(std::move(b));
        Drop(c, false);
        return true;
      }
      return false;
    }
    if (c->state != Conn::State::kMember) return false;
    switch (kind) {
      case FrameKind::kUser: {
        UserFrame u;
        if (!DecodeUser(f.payload, f.size, &u)) return false;
        if (!IsSystemWhat(u.what)) QueueUser(u);
        return true;
      }
      case FrameKind::kPlayerJoined: {
        PlayerEntry e;
        if (!DecodePlayerJoined(f.payload, f.size, &e)) return false;
        // A known player is not added twice, but the program gets the message either way.
        if (!FindPlayer(e.id)) AddPlayer({e.id, e.type, e.name});
        QueuePlayerJoined({e.id, e.type, e.name});
        return true;
      }
      case FrameKind::kPlayerLeft: {
        if (!DecodeValues(f.payload, f.size, v, 1)) return false;
        // An unknown id is passed over, so the program hears of no departure without a player to
        // match.
        if (!FindPlayer(NSpPlayerID(v[0]))) return true;
        std::string gone = RemovePlayer(NSpPlayerID(v[0]));
        QueuePlayerLeft(NSpPlayerID(v[0]), gone);
        return true;
      }
      // Creating and deleting groups changes the replica alone; no message tells the program.
      case FrameKind::kGroupCreated:
        if (!DecodeValues(f.payload, f.size, v, 1)) return false;
        if (!FindGroup(NSpGroupID(v[0]))) groups.push_back({NSpGroupID(v[0]), {}});
        return true;
      case FrameKind::kGroupDeleted:
        if (!DecodeValues(f.payload, f.size, v, 1)) return false;
        std::erase_if(groups, [&](const Group& g) { return g.id == NSpGroupID(v[0]); });
        return true;
      case FrameKind::kAddedToGroup:
      case FrameKind::kRemovedFromGroup: {
        if (!DecodeValues(f.payload, f.size, v, 2)) return false;
        auto group = NSpGroupID(v[0]);
        auto player = NSpPlayerID(v[1]);
        if (Group* g = FindGroup(group)) {
          // Erasing first means that a repeated add leaves a single entry.
          std::erase(g->members, player);
          if (kind == FrameKind::kAddedToGroup) g->members.push_back(player);
        }
        QueueMembership(
            kind == FrameKind::kAddedToGroup ? kNSpPlayerAddedToGroup : kNSpPlayerRemovedFromGroup,
            group, player);
        return true;
      }
      case FrameKind::kGroupOpResult:
        if (!DecodeValues(f.payload, f.size, v, 2)) return false;
        if (auto it = opResults.find(v[0]); it != opResults.end()) it->second = OSStatus(v[1]);
        // Wakes all waiting operations; each looks at its own entry and goes back to waiting if
        // that is still empty.
        cv.notify_all();
        return true;
      default:
        return false;
    }
  }

  void Tick(Clock::time_point now) {
    std::lock_guard lock(mu);
    if (frozen || disposed) return;
    // A copy, since Drop and Deny erase from conns.
    std::vector<std::shared_ptr<Conn>> all = host ? conns : std::vector<std::shared_ptr<Conn>>{};
    if (!host && server) all.push_back(server);
    // At the default times a peer is dropped after 10 s of silence or with a frame unfinished for
    // 30 s. A connection that has not asked to join goes after 10 s even if it answers pings, and
    // a parked one is refused after 30 s. The decision limit does not cover kDeciding, because the
    // handler is at work then. Otherwise a ping goes out once nothing was sent for 2 s.
    for (auto& c : all) {
      if (c->state == Conn::State::kClosed) continue;
      // A peer that sends a frame a byte at a time is as good as dead.
      if (now - c->lastRecv > gSettings.dead ||
          (c->parser.Partial() && now - c->frameBegun > gSettings.frame)) {
        Drop(c, true);
      } else if (c->state == Conn::State::kAwaitJoin && now - c->opened > kJoinFrameTime) {
        Drop(c, true);
      } else if (c->state == Conn::State::kParked && now - c->parkedAt > kJoinDecisionTime) {
        Deny(c, "The host did not answer the join request.");
      } else if (now - c->lastSent >= gSettings.ping) {
        Send(c, EncodeValues(FrameKind::kPing, {}));
      }
    }
  }

  // All clocks start at now, so a fresh connection is not taken for a silent one. Serials run
  // across all games of the process, which keeps trace lines apart.
  std::shared_ptr<Conn> NewConn(std::shared_ptr<Pipe> pipe, Conn::State state) {
    static std::atomic<int> serials{0};
    auto c = std::make_shared<Conn>();
    c->game = weak_from_this();
    c->pipe = std::move(pipe);
    c->state = state;
    c->serial = ++serials;
    c->opened = c->lastRecv = c->lastSent = c->windowStart = Clock::now();
    return c;
  }

  static bool Unjoined(const Conn& c) {
    return c.state == Conn::State::kAwaitJoin || c.state == Conn::State::kParked ||
           c.state == Conn::State::kDeciding;
  }

  // Below the cap of unjoined connections among those `counts`, or made so by closing the
  // oldest of them still waiting for its join frame.
  template <class Pred>
  bool RoomFor(Pred counts, std::size_t cap) {
    // Take the cap of 8 per address with eight unjoined connections and a ninth arriving: n is 8,
    // so the oldest in kAwaitJoin is dropped and the ninth let in. If all eight are parked or
    // being decided, there is nobody to drop and the ninth is refused. Joined players do not
    // count.
    std::shared_ptr<Conn> oldestIdle;
    std::size_t n = 0;
    for (auto& c : conns) {
      if (!Unjoined(*c) || !counts(*c)) continue;
      ++n;
      if (c->state == Conn::State::kAwaitJoin && (!oldestIdle || c->opened < oldestIdle->opened))
        oldestIdle = c;
    }
    if (n < cap) return true;
    if (!oldestIdle) return false;
    Drop(oldestIdle, true);
    return true;
  }

  void Accept(std::shared_ptr<Pipe> pipe) {
    std::lock_guard lock(mu);
    // Read now, because the pipe is moved into the connection below.
    std::uint32_t address = pipe->PeerAddress();
    // The cap per address goes first, so a crowded address gives up one of its own connections
    // before the total is looked at.
    if (disposed ||
        !RoomFor([&](const Conn& c) { return c.address == address; }, kMaxUnjoinedPerAddress) ||
        !RoomFor([](const Conn&) { return true; }, kMaxUnjoined))
      return pipe->Abort();
    auto c = NewConn(std::move(pipe), Conn::State::kAwaitJoin);
    c->address = address;
    conns.push_back(c);
    // Comes last, so the address and the entry in conns are in place when the first bytes are
    // handled.
    c->pipe->Start(c);
  }

  // Out of file descriptors: the oldest connection that has not sent its join frame goes.
  bool ShedIdle() {
    std::lock_guard lock(mu);
    // No count is below a cap of 0, so this drops the oldest idle connection; false means there
    // was none to give up.
    return RoomFor([](const Conn&) { return true; }, 0);
  }
};

void Conn::OnBytes(const std::uint8_t* data, std::size_t n) {
  // lock keeps the game alive during the call, and null means it is already gone and the bytes are
  // ignored. shared_from_this keeps the connection alive while Drop erases it from conns.
  if (auto g = game.lock()) g->OnBytes(shared_from_this(), data, n);
}

void Conn::OnClosed() {
  if (auto g = game.lock()) {
    std::lock_guard lock(g->mu);
    // An end that was not closed on this side counts as a vanished peer. A frozen game ignores it,
    // as it ignores bytes and ticks.
    if (!g->frozen) g->Drop(shared_from_this(), true);
  }
}

// The I/O thread is detached and ticks until the process is gone, past the destruction of
// statics at exit: the registry it reads is never destroyed.
std::mutex& gGamesMu = *new std::mutex;
std::map<NSpGameReference, std::shared_ptr<Game>>& gGames =
    *new std::map<NSpGameReference, std::shared_ptr<Game>>;

// The returned pointer keeps the game alive even if another thread disposes of it meanwhile, so
// callers can lock mu afterwards. An unregistered reference gives null, which the public calls
// turn into an error, a zero or no action.
std::shared_ptr<Game> Find(NSpGameReference ref) {
  std::lock_guard lock(gGamesMu);
  auto it = gGames.find(ref);
  return it == gGames.end() ? nullptr : it->second;
}

void TickAll() {
  // Copied so that the registry is free while the games are ticked; otherwise a game whose lock is
  // busy would hold up lookups of all the others.
  std::vector<std::shared_ptr<Game>> games;
  {
    std::lock_guard lock(gGamesMu);
    for (auto& [ref, g] : gGames) games.push_back(g);
  }
  Clock::time_point now = Clock::now();
  for (auto& g : games) g->Tick(now);
}

// Unset, empty, negative or partly numeric text gives the fallback: 250 is taken, 250ms is not.
long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return end && *end == 0 && n >= 0 ? n : fallback;
}

// inet_pton takes dotted decimal only, so host names fail here.
bool ParseIPv4(const char* text, std::uint32_t* out) {
  in_addr a;
  if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
  *out = ntohl(a.s_addr);
  return true;
}

// Takes 1 to 65535 with nothing behind the number; on failure the output is left untouched.
bool ParsePort(const char* text, InetPort* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (*end != 0 || n < 1 || n > 65535) return false;
  *out = InetPort(n);
  return true;
}

}  // namespace
}  // namespace nsp

using namespace nsp;

NumVersion NSpGetVersion() { return NumVersion{1, 0x71, 0x80, 0}; }

OSStatus NSpInitialize(std::uint32_t, std::uint32_t, std::uint32_t qElements, NSpGameID gameID,
                       std::uint32_t) {
  std::lock_guard lock(gInitMu);
  // A second call is an error, but a failed start leaves gInitialized false and can be tried
  // again.
  if (gInitialized) return kNSpAlreadyInitializedErr;
  gSettings.queueLimit = qElements ? qElements : 1024;
  gSettings.gameId = gameID;
  long dead = EnvNumber("RUVEZO_NET_DEAD_MS", 10000);
  // The other times follow from this one. For 400 ms the ping interval is min(2000, 100) = 100 ms,
  // a frame may take 1200 ms and ticks come every 50 ms. Pinging at no more than a quarter of the
  // limit gives a live peer several chances to be heard. The floor of 50 keeps the divisions above
  // zero, at 12 and 6 ms.
  if (dead < 50) dead = 50;
  gSettings.dead = milliseconds(dead);
  gSettings.ping = std::min(milliseconds(2000), milliseconds(dead / 4));
  gSettings.frame = 3 * gSettings.dead;
  gSettings.failSend = EnvNumber("RUVEZO_NET_FAIL_SEND", 0);
  gSettings.dropAfter = EnvNumber("RUVEZO_NET_DROP_AFTER", 0);
  // 1 traces to standard error and other text is a file name to append to; unset, empty and 0 mean
  // no trace. A file that cannot be opened leaves the pointer null, so tracing stays off.
  if (const char* t = std::getenv("RUVEZO_NET_TRACE"); t && *t && std::strcmp(t, "0") != 0)
    gSettings.trace = std::strcmp(t, "1") == 0 ? stderr : std::fopen(t, "a");
  milliseconds period = std::min(milliseconds(50), milliseconds(dead / 8));
  // The settings must be complete before this call, because TickAll may run from here on.
  if (!StartIo(TickAll, period)) return kNSpInitializationFailedErr;
  gInitialized = true;
  return 0;
}

// Used by games without a handler of their own. With neither installed, a join is decided by
// comparing passwords.
OSStatus NSpInstallJoinRequestHandler(NSpJoinRequestHandlerProcPtr handler, void* context) {
  std::lock_guard lock(gHandlerMu);
  gJoinHandler = handler;
  gJoinContext = context;
  return 0;
}

// The handler sees a message in NSpMessage_Get before the program does, on the polling thread, and
// holds it back by returning false.
OSStatus NSpInstallAsyncMessageHandler(NSpMessageHandlerProcPtr handler, void* context) {
  std::lock_guard lock(gHandlerMu);
  gAsyncHandler = handler;
  gAsyncContext = context;
  return 0;
}

NSpProtocolReference NSpProtocol_CreateIP(InetPort port, std::uint32_t, std::uint32_t) {
  auto* p = new NSpProtocolPrivate;
  p->port = port;
  return p;
}

NSpProtocolReference NSpProtocol_CreateIPOnAddress(const char* ipAddress, InetPort port) {
  std::uint32_t a;
  if (!ParseIPv4(ipAddress, &a)) return nullptr;
  auto* p = new NSpProtocolPrivate;
  p->address = a;
  p->port = port;
  return p;
}

NSpProtocolReference NSpProtocol_CreateInProcess(InetPort port) {
  auto* p = new NSpProtocolPrivate;
  p->inProcess = true;
  p->port = port;
  return p;
}

void NSpProtocol_Dispose(NSpProtocolReference protocol) { delete protocol; }

OSStatus NSpProtocolList_New(NSpProtocolReference protocol, NSpProtocolListReference* outList) {
  if (!outList) return kNSpInvalidParameterErr;
  *outList = new NSpProtocolListPrivate;
  // Null is allowed and leaves an empty list, which NSpGame_Host refuses until a protocol is
  // appended.
  if (protocol) (*outList)->protocols.push_back(protocol);
  return 0;
}

OSStatus NSpProtocolList_Append(NSpProtocolListReference list, NSpProtocolReference protocol) {
  if (!list) return kNSpInvalidProtocolListErr;
  if (!protocol) return kNSpInvalidProtocolRefErr;
  list->protocols.push_back(protocol);
  return 0;
}

void NSpProtocolList_Dispose(NSpProtocolListReference list) {
  if (!list) return;
  for (NSpProtocolReference p : list->protocols) delete p;
  delete list;
}

// Only the first protocol of the list is used, and only during the call, so the caller may dispose
// of the list afterwards.
OSStatus NSpGame_Host(NSpGameReference* outGame, NSpProtocolListReference protocols,
                      std::uint32_t maxPlayers, ConstStr31Param gameName, ConstStr31Param password,
                      ConstStr31Param playerName, NSpPlayerType playerType, NSpTopology topology,
                      NSpFlags) {
  if (!outGame) return kNSpInvalidParameterErr;
  *outGame = nullptr;
  if (!gInitialized) return kNSpInitializationFailedErr;
  if (topology != kNSpClientServer) return kNSpTopologyNotSupportedErr;
  if (!protocols || protocols->protocols.empty()) return kNSpInvalidProtocolListErr;
  if (maxPlayers < 1) return kNSpInvalidParameterErr;
  const NSpProtocolPrivate& proto = *protocols->protocols.front();

  auto game = std::make_shared<Game>();
  game->host = true;
  game->myId = kNSpHostID;
  game->highestId = kNSpHostID;
  game->maxPlayers = maxPlayers;
  game->name = FromPascal(gameName);
  game->password = FromPascal(password);
  // The callbacks go to a listener that the game owns; a strong pointer in them would close a
  // circle of ownership.
  std::weak_ptr<Game> weak = game;
  AcceptFn accept = [weak](std::shared_ptr<Pipe> pipe) {
    if (auto g = weak.lock())
      g->Accept(std::move(pipe));
    else
      pipe->Abort();
  };
  AcceptErrorFn onError = [weak] {
    auto g = weak.lock();
    return g && g->ShedIdle();
  };
  OSStatus err = 0;
  // Connections may come in before the host is in its own player list. They can be parked but not
  // approved, since approval needs NSpMessage_Get with a reference that is registered only at the
  // end.
  game->listener = proto.inProcess ? ListenInProcess(proto.port, accept, &err)
                                   : ListenTcp(proto.address, proto.port, accept, &err, onError);
  if (!game->listener) return err ? err : kNSpHostFailedErr;
  {
    std::lock_guard lock(game->mu);
    Player self{kNSpHostID, playerType, FromPascal(playerName)};
    game->AddPlayer(self);
    game->QueuePlayerJoined(self);
  }
  std::lock_guard lock(gGamesMu);
  gGames[game->Ref()] = game;
  *outGame = game->Ref();
  return 0;
}

// Success means connected and asked, not accepted. The answer comes later as a message from
// NSpMessage_Get; until then the game has no players and sends fail.
OSStatus NSpGame_Join(NSpGameReference* outGame, NSpAddressReference address, ConstStr31Param name,
                      ConstStr31Param password, NSpPlayerType type, const void* customData,
                      std::uint32_t customDataLen, NSpFlags) {
  if (!outGame) return kNSpInvalidParameterErr;
  *outGame = nullptr;
  if (!gInitialized) return kNSpInitializationFailedErr;
  if (!address) return kNSpInvalidAddressErr;
  if (!name || name[0] == 0) return kNSpNameRequiredErr;
  if (customDataLen > kNSpMaxCustomDataLength || (customDataLen && !customData))
    return kNSpInvalidParameterErr;
  OSStatus err = 0;
  // A timeout set to 0 still gives one second. No lock is held here, so other games carry on while
  // the connection is made.
  std::shared_ptr<Pipe> pipe =
      address->inProcess
          ? ConnectInProcess(address->port, &err)
          : ConnectTcp(address->address, address->port,
                       milliseconds(1000 * std::max<std::uint32_t>(1, gConnectTimeoutSeconds)),
                       &err);
  if (!pipe) return err ? err : kNSpConnectFailedErr;

  auto game = std::make_shared<Game>();
  JoinFrame j;
  j.gameId = gSettings.gameId;
  j.name = FromPascal(name);
  j.password = FromPascal(password);
  j.type = type;
  auto* data = static_cast<const std::uint8_t*>(customData);
  if (customDataLen) j.custom.assign(data, data + customDataLen);
  {
    // Starting the pipe and sending the join frame share one lock hold, so no reply is handled
    // before the request has been handed over.
    std::lock_guard lock(game->mu);
    game->password = j.password;
    game->server = game->NewConn(pipe, Conn::State::kJoining);
    game->server->pipe->Start(game->server);
    game->Send(game->server, EncodeJoin(j));
  }
  std::lock_guard lock(gGamesMu);
  gGames[game->Ref()] = game;
  *outGame = game->Ref();
  return 0;
}

OSStatus NSpGame_Dispose(NSpGameReference ref, NSpFlags) {
  std::shared_ptr<Game> game;
  {
    std::lock_guard lock(gGamesMu);
    auto it = gGames.find(ref);
    if (it == gGames.end()) return kNSpInvalidGameRefErr;
    game = it->second;
    // Unregistered first, so new calls with this reference fail while the rest is taken down.
    // Calls already under way keep the game alive through their own pointer.
    gGames.erase(it);
  }
  std::lock_guard lock(game->mu);
  game->disposed = true;
  game->listener.reset();
  if (game->host) {
    // Closed by hand instead of through Drop, which would announce each departure to the players
    // still there. The copy is needed because Send may drop a peer that is too far behind.
    for (auto& c : std::vector(game->conns)) {
      game->Send(c, EncodeValues(FrameKind::kTerminate, {}));
      c->state = Conn::State::kClosed;
      c->pipe->Close();
    }
    game->conns.clear();
  } else if (game->server && game->server->state != Conn::State::kClosed) {
    game->Send(game->server, EncodeValues(FrameKind::kLeave, {}));
    game->server->state = Conn::State::kClosed;
    game->server->pipe->Close();
  }
  // A joiner's waiting group operation wakes on this and returns kNSpSendFailedErr.
  game->hostLost = true;
  game->cv.notify_all();
  return 0;
}

OSStatus NSpGame_GetInfo(NSpGameReference ref, NSpGameInfo* info) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  if (!info) return kNSpInvalidParameterErr;
  std::lock_guard lock(game->mu);
  std::memset(info, 0, sizeof *info);
  // On a joiner the limit is 0 and the game name empty until the approval brings them.
  info->maxPlayers = game->maxPlayers;
  info->currentPlayers = std::uint32_t(game->players.size());
  info->currentGroups = std::uint32_t(game->groups.size());
  info->topology = kNSpClientServer;
  ToPascal(game->name, info->name, sizeof info->name);
  ToPascal(game->password, info->password, sizeof info->password);
  return 0;
}

// Gives null unless the address is dotted decimal and the port is from 1 to 65535.
NSpAddressReference NSpCreateIPAddressReference(const char* ipAddress, const char* port) {
  std::uint32_t a;
  InetPort p;
  if (!ParseIPv4(ipAddress, &a) || !ParsePort(port, &p)) return nullptr;
  auto* r = new NSpAddressPrivate;
  r->address = a;
  r->port = p;
  return r;
}

NSpAddressReference NSpCreateInProcessAddressReference(InetPort port) {
  auto* r = new NSpAddressPrivate;
  r->inProcess = true;
  r->port = port;
  return r;
}

void NSpReleaseAddressReference(NSpAddressReference address) { delete address; }

void NSpSetConnectTimeout(std::uint32_t seconds) { gConnectTimeoutSeconds = seconds; }

void NSpClearMessageHeader(NSpMessageHeader* message) {
  if (message) std::memset(message, 0, sizeof *message);
}

// Success means taken for delivery, not delivered. The body is copied before the return, so the
// caller may reuse its buffer.
OSStatus NSpMessage_Send(NSpGameReference ref, NSpMessageHeader* message, NSpFlags flags) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  if (!message || message->messageLen < sizeof(NSpMessageHeader) ||
      message->messageLen > kNSpMaxMessageLength || IsSystemWhat(message->what))
    return kNSpInvalidParameterErr;
  // Counts across all games, after the parameter check: with failSend at 3 the third well-formed
  // send fails and the fourth goes through.
  long n = ++gSendCount;
  if (gSettings.failSend > 0 && n == gSettings.failSend) return kNSpSendFailedErr;
  std::lock_guard lock(game->mu);
  if (!game->host &&
      (game->hostLost || !game->server || game->server->state != Conn::State::kMember))
    return kNSpSendFailedErr;
  NSpPlayerID to = message->to;
  // A player who has left has an id at or below highestId, so a message to it succeeds and reaches
  // nobody.
  if (to > 0 && to > game->highestId) return kNSpNoSuchPlayerErr;
  // Addresses below kNSpHostOnly name groups. Where no such group exists, -3 is a computer player,
  // so the call succeeds without sending, while -9 is an error.
  bool nowhere = to < kNSpHostOnly && !game->FindGroup(to);
  if (nowhere && !IsComputerPlayer(to)) return kNSpInvalidGroupIDErr;
  UserFrame u;
  u.what = message->what;
  u.from = game->myId;
  u.to = to;
  u.id = ++game->nextMessageId;
  u.when = NowMs();
  u.body = reinterpret_cast<const std::uint8_t*>(message) + sizeof(NSpMessageHeader);
  u.bodySize = message->messageLen - sizeof(NSpMessageHeader);
  if (!nowhere) {
    // The host finds the targets itself; a joiner sends everything to the host, which relays it.
    if (game->host)
      game->Relay(u);
    else
      game->Send(game->server, EncodeUser(u));
  }
  // Separate from the routing, so even a message to a computer player can come back to its sender.
  if (flags & kNSpSendFlag_SelfSend) game->QueueUser(u);
  return 0;
}

// Returns the oldest message, or null at once when none is waiting. The caller owns the block and
// gives it back with NSpMessage_Release.
NSpMessageHeader* NSpMessage_Get(NSpGameReference ref) {
  auto game = Find(ref);
  if (!game) return nullptr;
  std::unique_lock lock(game->mu);
  if (game->host) {
    // Parked joins are decided here, on the polling thread, one per call, so that the handler
    // of the next one sees the table this decision made.
    std::shared_ptr<Conn> c;
    for (auto& k : game->conns)
      if (k->state == Conn::State::kParked) {
        c = k;
        break;
      }
    if (c) {
      // While the lock is released below, this state keeps a nested call from deciding the same
      // join again and Tick from timing the decision out.
      c->state = Conn::State::kDeciding;
      NSpJoinRequestMessage request{};
      request.header.version = kHeaderVersion;
      request.header.what = kNSpJoinRequest;
      request.header.to = kNSpHostID;
      request.header.messageLen = sizeof request;
      ToPascal(c->join.name, request.name, sizeof request.name);
      ToPascal(c->join.password, request.password, sizeof request.password);
      request.theType = c->join.type;
      request.customDataLen = std::uint32_t(c->join.custom.size());
      std::copy(c->join.custom.begin(), c->join.custom.end(), request.customData);
      std::string password = game->password;
      NSpJoinRequestHandlerProcPtr handler = game->joinHandler;
      void* context = game->joinContext;
      // The handler may call back into this library, and those calls take mu, so holding it here
      // would deadlock. The password and the game's handler are copied first for that reason.
      lock.unlock();
      if (!handler) {
        std::lock_guard h(gHandlerMu);
        handler = gJoinHandler;
        context = gJoinContext;
      }
      bool approved;
      std::string reason;
      if (handler) {
        // The handler's reason is a length byte and text; a length of at most 255 fits the 256
        // bytes.
        unsigned char out[256] = {0};
        approved = handler(ref, &request, context, out);
        reason.assign(reinterpret_cast<const char*>(out + 1), out[0]);
      } else {
        approved = c->join.password == password;
        if (!approved) reason = "Invalid Password";
      }
      lock.lock();
      // Things may have changed while the lock was free. The game may have been disposed of, or
      // the joiner may have left, in which case the state is kClosed and the decision is dropped.
      if (game->disposed) return nullptr;
      if (c->state == Conn::State::kDeciding) {
        if (approved)
          game->Approve(c);
        else
          game->Deny(c, reason);
      }
    }
  }
  for (;;) {
    if (game->queue.empty()) return nullptr;
    // Taken off the queue before the lock is released, so no other caller can get the same
    // message.
    Block b = std::move(game->queue.front());
    game->queue.pop_front();
    lock.unlock();
    NSpMessageHandlerProcPtr handler;
    void* context;
    {
      std::lock_guard h(gHandlerMu);
      handler = gAsyncHandler;
      context = gAsyncContext;
    }
    // When the handler returns false, b frees the message at the end of the round and the loop
    // goes on to the next.
    if (!handler || handler(ref, b.get(), context)) return b.release();
    lock.lock();
  }
}

void NSpMessage_Release(NSpGameReference, NSpMessageHeader* message) { std::free(message); }

NSpPlayerID NSpPlayer_GetMyID(NSpGameReference ref) {
  auto game = Find(ref);
  if (!game) return 0;
  std::lock_guard lock(game->mu);
  return game->myId;
}

namespace {

// The structure already has room for one group id, hence size - 1: three groups add two ids, and
// the test for none avoids subtracting from zero. The caller holds mu and gets one block to
// release with free.
NSpPlayerInfoPtr MakePlayerInfo(Game& game, const Player& p) {
  std::vector<NSpGroupID> in;
  for (const Group& g : game.groups)
    if (std::find(g.members.begin(), g.members.end(), p.id) != g.members.end()) in.push_back(g.id);
  std::size_t size = sizeof(NSpPlayerInfo) + sizeof(NSpGroupID) * (in.empty() ? 0 : in.size() - 1);
  auto* info = static_cast<NSpPlayerInfo*>(std::calloc(1, size));
  if (!info) return nullptr;
  info->id = p.id;
  info->type = p.type;
  ToPascal(p.name, info->name, sizeof info->name);
  info->groupCount = std::uint32_t(in.size());
  std::copy(in.begin(), in.end(), info->groups);
  return info;
}

// Sized like the player block: the first member id lies inside the structure and n - 1 more follow
// it.
NSpGroupInfoPtr MakeGroupInfo(const Group& g) {
  std::size_t n = g.members.size();
  std::size_t size = sizeof(NSpGroupInfo) + sizeof(NSpPlayerID) * (n ? n - 1 : 0);
  auto* info = static_cast<NSpGroupInfo*>(std::calloc(1, size));
  if (!info) return nullptr;
  info->id = g.id;
  info->playerCount = std::uint32_t(n);
  std::copy(g.members.begin(), g.members.end(), info->players);
  return info;
}

}  // namespace

OSStatus NSpPlayer_GetInfo(NSpGameReference ref, NSpPlayerID player, NSpPlayerInfoPtr* outInfo) {
  // Once this check is passed the result is nulled before anything else can fail, so a caller may
  // release it on any path.
  if (!outInfo) return kNSpInvalidParameterErr;
  *outInfo = nullptr;
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  Player* p = game->FindPlayer(player);
  if (!p) return kNSpNoSuchPlayerErr;
  *outInfo = MakePlayerInfo(*game, *p);
  return *outInfo ? 0 : kNSpMemAllocationErr;
}

void NSpPlayer_ReleaseInfo(NSpGameReference, NSpPlayerInfoPtr info) { std::free(info); }

OSStatus NSpPlayer_GetEnumeration(NSpGameReference ref, NSpPlayerEnumerationPtr* outPlayers) {
  if (!outPlayers) return kNSpInvalidParameterErr;
  *outPlayers = nullptr;
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  std::size_t n = game->players.size();
  // A joiner has no players before its approval. Returning here also keeps n - 1 below from
  // wrapping around.
  if (n == 0) return kNSpNoPlayersErr;
  auto* e = static_cast<NSpPlayerEnumeration*>(
      std::calloc(1, sizeof(NSpPlayerEnumeration) + sizeof(NSpPlayerInfoPtr) * (n - 1)));
  if (!e) return kNSpMemAllocationErr;
  e->count = std::uint32_t(n);
  for (std::size_t i = 0; i < n; ++i) e->playerInfo[i] = MakePlayerInfo(*game, game->players[i]);
  *outPlayers = e;
  return 0;
}

void NSpPlayer_ReleaseEnumeration(NSpGameReference, NSpPlayerEnumerationPtr players) {
  if (!players) return;
  // The entries are blocks of their own and must go before the array that points to them.
  for (std::uint32_t i = 0; i < players->count; ++i) std::free(players->playerInfo[i]);
  std::free(players);
}

OSStatus NSpGroup_GetEnumeration(NSpGameReference ref, NSpGroupEnumerationPtr* outGroups) {
  if (!outGroups) return kNSpInvalidParameterErr;
  *outGroups = nullptr;
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  std::size_t n = game->groups.size();
  if (n == 0) return kNSpNoGroupsErr;
  auto* e = static_cast<NSpGroupEnumeration*>(
      std::calloc(1, sizeof(NSpGroupEnumeration) + sizeof(NSpGroupInfoPtr) * (n - 1)));
  if (!e) return kNSpMemAllocationErr;
  e->count = std::uint32_t(n);
  for (std::size_t i = 0; i < n; ++i) e->groups[i] = MakeGroupInfo(game->groups[i]);
  *outGroups = e;
  return 0;
}

void NSpGroup_ReleaseEnumeration(NSpGameReference, NSpGroupEnumerationPtr groups) {
  if (!groups) return;
  for (std::uint32_t i = 0; i < groups->count; ++i) std::free(groups->groups[i]);
  std::free(groups);
}

OSStatus NSpGroup_GetInfo(NSpGameReference ref, NSpGroupID group, NSpGroupInfoPtr* outInfo) {
  if (!outInfo) return kNSpInvalidParameterErr;
  *outInfo = nullptr;
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  Group* g = game->FindGroup(group);
  if (!g) return kNSpInvalidGroupIDErr;
  *outInfo = MakeGroupInfo(*g);
  return *outInfo ? 0 : kNSpMemAllocationErr;
}

void NSpGroup_ReleaseInfo(NSpGameReference, NSpGroupInfoPtr info) { std::free(info); }

namespace {

// The host applies the change at once, while a joiner asks the host and blocks for up to five
// seconds. The thread that delivers incoming bytes must not call this, or the answer could not
// arrive.
OSStatus GroupOperation(NSpGameReference ref, GroupOp op, NSpGroupID group, NSpPlayerID player) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::unique_lock lock(game->mu);
  if (game->host) return game->ApplyGroupOp(op, group, player);
  if (game->hostLost || !game->server || game->server->state != Conn::State::kMember)
    return kNSpSendFailedErr;
  std::uint32_t seq = ++game->nextOpSeq;
  // A reference into a map stays valid while other operations add or erase entries of their own,
  // so the wait below can watch it.
  auto& result = game->opResults[seq];
  game->Send(game->server, EncodeGroupOp({op, seq, group, player}));
  bool answered =
      game->cv.wait_for(lock, kGroupOpWait, [&] { return result.has_value() || game->hostLost; });
  // No answer in time gives a timeout, an answer gives the host's own code, and a lost host or a
  // disposed game gives a send failure.
  OSStatus r = !answered ? kNSpTimeoutErr : result ? *result : kNSpSendFailedErr;
  game->opResults.erase(seq);
  return r;
}

}  // namespace

OSStatus NSpGroup_AddPlayer(NSpGameReference game, NSpGroupID group, NSpPlayerID player) {
  return GroupOperation(game, GroupOp::kAdd, group, player);
}

OSStatus NSpGroup_RemovePlayer(NSpGameReference game, NSpGroupID group, NSpPlayerID player) {
  return GroupOperation(game, GroupOp::kRemove, group, player);
}

OSStatus NSpGroup_New(NSpGameReference ref, NSpGroupID* outGroup) {
  if (!outGroup) return kNSpInvalidParameterErr;
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  if (!game->host) return kNSpCreateGroupFailedErr;
  // Ids run -2, -3, -4 and so on and are not reused. The group starts empty, without even the
  // host, and host-only, so clients cannot enter until NSpGroup_SetClientAccess opens it.
  NSpGroupID id = game->nextGroupId--;
  game->groups.push_back({id, {}});
  game->SendToMembers(EncodeValues(FrameKind::kGroupCreated, {std::uint32_t(id)}));
  *outGroup = id;
  return 0;
}

OSStatus NSpGroup_Dispose(NSpGameReference ref, NSpGroupID group) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  if (!game->host) return kNSpFeatureNotImplementedErr;
  if (!game->FindGroup(group)) return kNSpInvalidGroupIDErr;
  // The memberships go with the group, and no removal messages are queued for them.
  std::erase_if(game->groups, [&](const Group& g) { return g.id == group; });
  game->SendToMembers(EncodeValues(FrameKind::kGroupDeleted, {std::uint32_t(group)}));
  return 0;
}

OSStatus NSpGroup_SetClientAccess(NSpGameReference ref, NSpGroupID group, NSpGroupAccess access) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  // Access is kept on the host and not sent out, so a client learns of it only when an operation
  // is refused.
  if (access > kNSpGroupLeaveOnly) return kNSpInvalidParameterErr;
  std::lock_guard lock(game->mu);
  if (!game->host) return kNSpFeatureNotImplementedErr;
  Group* g = game->FindGroup(group);
  if (!g) return kNSpInvalidGroupIDErr;
  g->access = access;
  return 0;
}

OSStatus NSpPlayer_Remove(NSpGameReference ref, NSpPlayerID player) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  if (!game->host || player == kNSpHostID) return kNSpRemovePlayerFailedErr;
  // A virtual player has no connection for Drop to end, so its removal and the announcements are
  // done here.
  if (game->IsVirtual(player)) {
    std::erase(game->virtuals, player);
    std::string gone = game->RemovePlayer(player);
    game->SendToMembers(EncodeValues(FrameKind::kPlayerLeft, {std::uint32_t(player)}));
    game->QueuePlayerLeft(player, gone);
    return 0;
  }
  auto c = game->ConnOf(player);
  if (!c) return kNSpNoSuchPlayerErr;
  // Makes the removed player's game report its end; Drop then tells the others.
  game->Send(c, EncodeValues(FrameKind::kTerminate, {}));
  game->Drop(c, false);
  return 0;
}

OSStatus NSpPlayer_AddVirtual(NSpGameReference ref, ConstStr31Param name, NSpPlayerType type,
                              NSpPlayerID* outPlayer) {
  if (!outPlayer) return kNSpInvalidParameterErr;
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  if (!game->host) return kNSpFeatureNotImplementedErr;
  // Virtual players draw ids from the same counter as joiners, so an id does not show whether
  // there is a connection; IsVirtual does.
  Player p{game->nextPlayerId++, type, FromPascal(name)};
  game->AddPlayer(p);
  game->virtuals.push_back(p.id);
  game->SendToMembers(EncodePlayerJoined({p.id, p.type, p.name}));
  game->QueuePlayerJoined(p);
  *outPlayer = p.id;
  return 0;
}

OSStatus NSpMessage_SendAs(NSpGameReference ref, NSpMessageHeader* message, NSpFlags flags,
                           NSpPlayerID from) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  if (!message || message->messageLen < sizeof(NSpMessageHeader) ||
      message->messageLen > kNSpMaxMessageLength || IsSystemWhat(message->what))
    return kNSpInvalidParameterErr;
  std::lock_guard lock(game->mu);
  if (!game->host) return kNSpFeatureNotImplementedErr;
  // The host may speak for itself and for players without a connection, but not for a connected
  // client.
  if (from != kNSpHostID && !game->IsVirtual(from)) return kNSpNoSuchPlayerErr;
  UserFrame u;
  u.what = message->what;
  u.from = from;
  u.to = message->to;
  u.id = ++game->nextMessageId;
  u.when = NowMs();
  u.body = reinterpret_cast<const std::uint8_t*>(message) + sizeof(NSpMessageHeader);
  u.bodySize = message->messageLen - sizeof(NSpMessageHeader);
  // Unlike in NSpMessage_Send, an unknown target is no error: Relay finds nobody and the call
  // succeeds.
  game->Relay(u);
  if (flags & kNSpSendFlag_SelfSend) game->QueueUser(u);
  return 0;
}

OSStatus NSpGame_InstallJoinRequestHandler(NSpGameReference ref,
                                           NSpJoinRequestHandlerProcPtr handler, void* context) {
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  // Takes precedence over the global handler; null gives the choice back to that one.
  game->joinHandler = handler;
  game->joinContext = context;
  return 0;
}

OSStatus NSpGame_GetLocalAddress(NSpGameReference ref, char* outAddress, InetPort* outPort) {
  if (!outAddress) return kNSpInvalidParameterErr;
  outAddress[0] = 0;
  auto game = Find(ref);
  if (!game) return kNSpInvalidGameRefErr;
  std::lock_guard lock(game->mu);
  if (game->host || !game->server) return kNSpFeatureNotImplementedErr;
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  if (!game->server->pipe->LocalAddress(&address, &port)) return kNSpInvalidAddressErr;
  // outAddress needs 16 bytes: four numbers of up to three digits, three dots and the terminator.
  // Shifts bind tighter than &, so each term takes one byte of the host-order address.
  std::snprintf(outAddress, 16, "%u.%u.%u.%u", address >> 24, address >> 16 & 255,
                address >> 8 & 255, address & 255);
  if (outPort) *outPort = port;
  return 0;
}

int NSpGetWakeHandle() { return WakeHandle(); }

InetPort NSpGame_GetPort(NSpGameReference ref) {
  auto game = Find(ref);
  if (!game) return 0;
  std::lock_guard lock(game->mu);
  // A joiner has no listener and gets 0, as does an unknown reference.
  return game->listener ? game->listener->Port() : 0;
}

void NSpTest_Freeze(NSpGameReference ref, bool frozen) {
  auto game = Find(ref);
  if (!game) return;
  std::lock_guard lock(game->mu);
  // While this is set, OnBytes, OnClosed and Tick return early. The game sends no pings or pongs,
  // so its peers see it fall silent.
  game->frozen = frozen;
  Clock::time_point now = Clock::now();
  // Thawed connections start their silence count afresh, as a resumed process would.
  if (!frozen) {
    for (auto& c : game->conns) c->lastRecv = c->frameBegun = now;
    if (game->server) game->server->lastRecv = game->server->frameBegun = now;
  }
}

void NSpTest_Kill(NSpGameReference ref) {
  auto game = Find(ref);
  if (!game) return;
  std::lock_guard lock(game->mu);
  // Set first, so the aborted pipes are not handled as lost connections here. The other side sees
  // a break without a terminate or leave frame.
  game->frozen = true;
  game->listener.reset();
  for (auto& c : game->conns) c->pipe->Abort();
  if (game->server) game->server->pipe->Abort();
}

void NSpTest_SetFloodLimit(std::uint32_t framesPerSecond) {
  gFloodFramesPerSecond = framesPerSecond;
}

std::size_t NSpTest_QueueLength(NSpGameReference ref) {
  auto game = Find(ref);
  if (!game) return 0;
  std::lock_guard lock(game->mu);
  return game->queue.size();
}

namespace {

// Runs pred under the game's lock. Only a host fills conns, so a joiner counts 0.
template <class Pred>
std::size_t CountConnections(NSpGameReference ref, Pred pred) {
  auto game = Find(ref);
  if (!game) return 0;
  std::lock_guard lock(game->mu);
  return std::size_t(std::count_if(game->conns.begin(), game->conns.end(),
                                   [&](const auto& c) { return pred(*c); }));
}

}  // namespace

std::size_t NSpTest_UnjoinedConnections(NSpGameReference ref) {
  return CountConnections(ref, Game::Unjoined);
}

std::size_t NSpTest_WaitingJoins(NSpGameReference ref) {
  return CountConnections(ref, [](const Conn& c) { return c.state == Conn::State::kParked; });
}

long NSpTest_AcceptErrors() { return AcceptErrorCount(); }

namespace {

// Swallows whatever a fuzzed game writes.
class NullPipe final : public Pipe {
 public:
  void Start(std::weak_ptr<PipeEvents>) override {}
  void Write(std::vector<std::uint8_t>) override {}
  void Close() override {}
  void Abort() override {}
  // With nothing ever unsent, Send does not drop a fuzzed connection for its backlog.
  std::size_t Unsent() const override { return 0; }
  bool LocalAddress(std::uint32_t*, std::uint16_t*) const override { return false; }
  std::uint32_t PeerAddress() const override { return 0; }
};

}  // namespace

// Feeds the same bytes to a host and a joiner. Neither is registered in gGames, so TickAll does
// not reach them and no time limit applies.
void NSpFuzz_FeedStream(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  // The first byte picks the chunk size, so frames split across reads are covered too.
  std::size_t chunk = std::size_t(data[0] % 64) + 1;
  // A first byte of 69 gives chunks of 69 % 64 + 1 = 6 bytes; the range is 1 to 64. The byte is
  // then skipped and is not part of the stream.
  ++data;
  --size;

  auto host = std::make_shared<Game>();
  host->host = true;
  host->myId = kNSpHostID;
  host->maxPlayers = 4;
  host->password = "pw";
  NSpGroupID room = 0;
  {
    std::lock_guard lock(host->mu);
    host->AddPlayer({kNSpHostID, 0, "Host"});
    room = host->nextGroupId--;
    // Open, so group frames from an approved connection can get as far as changing the membership.
    host->groups.push_back({room, {kNSpHostID}, kNSpGroupOpen});
  }
  auto joiner = std::make_shared<Game>();
  // Keeps connections alive after Drop has taken them out of conns, and counts how many were made.
  std::vector<std::shared_ptr<Conn>> hostSide;
  std::shared_ptr<Conn> toHost;
  {
    std::lock_guard lock(joiner->mu);
    toHost = joiner->NewConn(std::make_shared<NullPipe>(), Conn::State::kJoining);
    joiner->server = toHost;
  }
  auto newHostConn = [&] {
    std::lock_guard lock(host->mu);
    auto c = host->NewConn(std::make_shared<NullPipe>(), Conn::State::kAwaitJoin);
    host->conns.push_back(c);
    hostSide.push_back(c);
    return c;
  };
  auto current = newHostConn();
  for (std::size_t at = 0; at < size; at += chunk) {
    std::size_t n = std::min(chunk, size - at);
    // OnBytes takes the game's lock itself, so none may be held here.
    host->OnBytes(current, data + at, n);
    joiner->OnBytes(toHost, data + at, n);
    bool closed;
    {
      std::lock_guard lock(host->mu);
      if (current->state == Conn::State::kParked) {
        // Decide as the polling thread would; the deciding byte is the chunk's first.
        current->state = Conn::State::kDeciding;
        if (data[at] & 1)
          host->Approve(current);
        else
          host->Deny(current, "No");
      }
      closed = current->state == Conn::State::kClosed;
    }
    // A closed connection ignores further bytes, so a fresh one takes over, up to eight in all.
    if (closed && hostSide.size() < 8) current = newHostConn();
  }
  std::lock_guard lock(host->mu);
  host->queue.clear();
  joiner->queue.clear();
}
