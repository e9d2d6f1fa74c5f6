// SPDX-License-Identifier: MIT
// Frame encoding and decoding for the networking library.
#include "platform/netsprocket/NspFrames.h"

#include <cstring>
#include <initializer_list>

namespace nsp {

// The table is indexed by the raw kind byte, so its order must follow the numeric values of
// FrameKind. It has 18 entries; a byte of 18 or more, which a peer may well send, yields "?"
// instead of reading past the end.
const char* FrameKindName(std::uint8_t kind) {
  static const char* const kNames[] = {
      "?",     "join",    "approved", "denied",   "user", "joined", "left",  "group+",    "group-",
      "added", "removed", "groupop",  "groupres", "ping", "pong",   "leave", "terminate", "error"};
  return kind < sizeof kNames / sizeof kNames[0] ? kNames[kind] : "?";
}

// Reserves four bytes for the length, which is unknown until Finish() fills them in, then writes
// the kind as the first counted byte.
Writer::Writer(FrameKind kind) {
  b_.resize(4);
  b_.push_back(std::uint8_t(kind));
}

Writer& Writer::U8(std::uint8_t v) {
  b_.push_back(v);
  return *this;
}

Writer& Writer::U16(std::uint16_t v) {
  b_.push_back(std::uint8_t(v >> 8));
  b_.push_back(std::uint8_t(v));
  return *this;
}

// Most significant byte first, whatever the machine's own order: 0x01020304 goes out as 01 02 03
// 04. Reader::U32 reassembles it the same way.
Writer& Writer::U32(std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b_.push_back(std::uint8_t(v >> s));
  return *this;
}

// Cuts the text to max bytes without reporting it. The length travels in one byte, so max must not
// exceed 255.
Writer& Writer::Text(const std::string& s, std::size_t max) {
  std::size_t n = s.size() < max ? s.size() : max;
  b_.push_back(std::uint8_t(n));
  b_.insert(b_.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
  return *this;
}

Writer& Writer::Bytes(const void* data, std::size_t n) {
  auto p = static_cast<const std::uint8_t*>(data);
  b_.insert(b_.end(), p, p + n);
  return *this;
}

// The length counts the kind byte and the payload but not its own four bytes: a frame of two U32
// values has length 9 and takes 13 bytes. The buffer is moved out, so the Writer is spent
// afterwards.
std::vector<std::uint8_t> Writer::Finish() {
  std::uint32_t len = std::uint32_t(b_.size() - 4);
  for (int i = 0; i < 4; ++i) b_[i] = std::uint8_t(len >> (24 - 8 * i));
  return std::move(b_);
}

std::uint8_t Reader::U8() {
  const std::uint8_t* p = Bytes(1);
  return p ? p[0] : 0;
}

std::uint16_t Reader::U16() {
  const std::uint8_t* p = Bytes(2);
  return p ? std::uint16_t(p[0] << 8 | p[1]) : 0;
}

std::uint32_t Reader::U32() {
  const std::uint8_t* p = Bytes(4);
  return p ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
                 std::uint32_t(p[3])
           : 0;
}

std::string Reader::Text(std::size_t max) {
  std::size_t n = U8();
  // An over-long text fails the whole read rather than being cut; Bytes() then returns null and
  // the result is empty.
  if (n > max) ok_ = false;
  const std::uint8_t* p = Bytes(n);
  return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

// The other reads all go through here. A failure sticks: every later read gives null, 0 or an
// empty text, so decoders can read all fields and test once at the end. The pointer returned
// refers to the caller's payload, not to a copy.
const std::uint8_t* Reader::Bytes(std::size_t n) {
  // Comparing with what is left, instead of adding n to pos_, cannot overflow for a huge n.
  if (!ok_ || n > n_ - pos_) {
    ok_ = false;
    return nullptr;
  }
  const std::uint8_t* p = p_ + pos_;
  pos_ += n;
  return p;
}

// Appends received bytes, which may end anywhere within a frame. It may move or reallocate the
// buffer, so the payload of a frame from Next() must be used up or copied before the next call.
bool FrameParser::Feed(const std::uint8_t* data, std::size_t n) {
  if (broken_) return false;
  // Consumed bytes are dropped cheaply when nothing is pending; otherwise the rest is shifted down
  // only after more than 64 KiB were consumed, not once per frame.
  if (start_ > 0 && start_ == buf_.size()) {
    buf_.clear();
    start_ = 0;
  } else if (start_ > 64 * 1024) {
    buf_.erase(buf_.begin(), buf_.begin() + std::ptrdiff_t(start_));
    start_ = 0;
  }
  buf_.insert(buf_.end(), data, data + n);
  // Check the pending length at once, so a peer cannot make us buffer a huge frame.
  if (buf_.size() - start_ >= 4) {
    const std::uint8_t* p = buf_.data() + start_;
    std::uint32_t len = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                        std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
    // Zero is invalid because even an empty frame has its kind byte. Once set, broken_ stops both
    // Feed() and Next(), since the start of a further frame can no longer be found.
    if (len == 0 || len > kMaxFrameLength) broken_ = true;
  }
  return !broken_;
}

bool FrameParser::Next(Frame* frame) {
  if (broken_) return false;
  std::size_t have = buf_.size() - start_;
  if (have < 4) return false;
  const std::uint8_t* p = buf_.data() + start_;
  std::uint32_t len = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                      std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
  if (len == 0 || len > kMaxFrameLength) {
    broken_ = true;
    return false;
  }
  // An incomplete frame stays in the buffer untouched until more bytes arrive. The subtraction
  // cannot wrap, as have is at least 4 here.
  if (have - 4 < len) return false;
  frame->kind = p[4];
  frame->payload = p + 5;
  // With a length of 9, the payload is 8 bytes and start_ moves on by 13.
  frame->size = len - 1;
  start_ += 4 + len;
  // The next frame's length is checked as soon as it is visible.
  if (buf_.size() - start_ >= 4) {
    const std::uint8_t* q = buf_.data() + start_;
    std::uint32_t next = std::uint32_t(q[0]) << 24 | std::uint32_t(q[1]) << 16 |
                         std::uint32_t(q[2]) << 8 | std::uint32_t(q[3]);
    // The frame just taken is still delivered; the bad length behind it shows at the next call.
    if (next == 0 || next > kMaxFrameLength) broken_ = true;
  }
  return true;
}

std::vector<std::uint8_t> EncodeJoin(const JoinFrame& f) {
  Writer w(FrameKind::kJoin);
  w.U32(f.magic).U16(f.version).I32(f.gameId);
  w.Text(f.name, kMaxNameLength).Text(f.password, kMaxNameLength).U32(f.type);
  std::size_t n = f.custom.size() < 256 ? f.custom.size() : 256;
  // A 16-bit count, because the maximum of 256 does not fit in one byte.
  w.U16(std::uint16_t(n)).Bytes(f.custom.data(), n);
  return w.Finish();
}

bool DecodeJoin(const std::uint8_t* p, std::size_t n, JoinFrame* f) {
  Reader r(p, n);
  f->magic = r.U32();
  f->version = r.U16();
  f->gameId = r.I32();
  f->name = r.Text(kMaxNameLength);
  f->password = r.Text(kMaxNameLength);
  f->type = r.U32();
  std::size_t len = r.U16();
  if (len > 256) return false;
  const std::uint8_t* data = r.Bytes(len);
  // Must come before data is used: Bytes() returns null when the payload is too short.
  if (!r.Done()) return false;
  f->custom.assign(data, data + len);
  return true;
}

std::vector<std::uint8_t> EncodeApproved(const ApprovedFrame& f) {
  Writer w(FrameKind::kApproved);
  w.I32(f.yourId).Text(f.gameName, kMaxNameLength).U32(f.maxPlayers);
  w.U32(std::uint32_t(f.players.size()));
  for (const PlayerEntry& e : f.players) w.I32(e.id).U32(e.type).Text(e.name, kMaxNameLength);
  w.U32(std::uint32_t(f.groups.size()));
  for (const GroupEntry& g : f.groups) {
    w.I32(g.id).U32(std::uint32_t(g.members.size()));
    for (std::int32_t m : g.members) w.I32(m);
  }
  return w.Finish();
}

// On false, f may be partly filled and must not be used.
bool DecodeApproved(const std::uint8_t* p, std::size_t n, ApprovedFrame* f) {
  Reader r(p, n);
  f->yourId = r.I32();
  f->gameName = r.Text(kMaxNameLength);
  f->maxPlayers = r.U32();
  std::uint32_t players = r.U32();
  // Every entry takes at least 9 bytes, so a count the payload cannot hold is refused before
  // anything is reserved.
  if (players > r.Remaining() / 9) return false;
  f->players.resize(players);
  for (PlayerEntry& e : f->players) {
    e.id = r.I32();
    e.type = r.U32();
    e.name = r.Text(kMaxNameLength);
  }
  std::uint32_t groups = r.U32();
  // A group takes at least 8 bytes, its id and member count, so 80 remaining bytes allow at most
  // 10 groups.
  if (groups > r.Remaining() / 8) return false;
  f->groups.resize(groups);
  for (GroupEntry& g : f->groups) {
    g.id = r.I32();
    std::uint32_t members = r.U32();
    if (members > r.Remaining() / 4) return false;
    g.members.resize(members);
    for (std::int32_t& m : g.members) m = r.I32();
  }
  return r.Done();
}

std::vector<std::uint8_t> EncodeDenied(const std::string& reason) {
  return Writer(FrameKind::kDenied).Text(reason, kMaxReasonLength).Finish();
}

bool DecodeDenied(const std::uint8_t* p, std::size_t n, std::string* reason) {
  Reader r(p, n);
  *reason = r.Text(kMaxReasonLength);
  return r.Done();
}

std::vector<std::uint8_t> EncodePlayerJoined(const PlayerEntry& e) {
  return Writer(FrameKind::kPlayerJoined)
      .I32(e.id)
      .U32(e.type)
      .Text(e.name, kMaxNameLength)
      .Finish();
}

bool DecodePlayerJoined(const std::uint8_t* p, std::size_t n, PlayerEntry* e) {
  Reader r(p, n);
  e->id = r.I32();
  e->type = r.U32();
  e->name = r.Text(kMaxNameLength);
  return r.Done();
}

std::vector<std::uint8_t> EncodeUser(const UserFrame& f) {
  Writer w(FrameKind::kUser);
  w.I32(f.what).I32(f.from).I32(f.to).U32(f.id).U32(f.when).Bytes(f.body, f.bodySize);
  return w.Finish();
}

bool DecodeUser(const std::uint8_t* p, std::size_t n, UserFrame* f) {
  Reader r(p, n);
  f->what = r.I32();
  f->from = r.I32();
  f->to = r.I32();
  f->id = r.U32();
  f->when = r.U32();
  if (!r.Ok()) return false;
  // The body has no length field; it is whatever follows the five fixed fields (20 bytes),
  // possibly nothing. It points into the payload and lives no longer than that.
  f->bodySize = r.Remaining();
  f->body = r.Bytes(f->bodySize);
  return true;
}

std::vector<std::uint8_t> EncodeValues(FrameKind kind, std::initializer_list<std::uint32_t> v) {
  Writer w(kind);
  for (std::uint32_t x : v) w.U32(x);
  return w.Finish();
}

// The frame carries no count, so the caller must know how many values its kind has. Values beyond
// the end read as 0.
bool DecodeValues(const std::uint8_t* p, std::size_t n, std::uint32_t* v, std::size_t count) {
  Reader r(p, n);
  for (std::size_t i = 0; i < count; ++i) v[i] = r.U32();
  return r.Done();
}

std::vector<std::uint8_t> EncodeGroupOp(const GroupOpFrame& f) {
  return Writer(FrameKind::kGroupOp)
      .U8(std::uint8_t(f.op))
      .U32(f.seq)
      .I32(f.group)
      .I32(f.player)
      .Finish();
}

bool DecodeGroupOp(const std::uint8_t* p, std::size_t n, GroupOpFrame* f) {
  Reader r(p, n);
  std::uint8_t op = r.U8();
  f->seq = r.U32();
  f->group = r.I32();
  f->player = r.I32();
  // The operation is checked before the cast, so f->op never receives a value other than 1 or 2.
  if (!r.Done() || (op != 1 && op != 2)) return false;
  f->op = GroupOp(op);
  return true;
}

}  // namespace nsp
