// SPDX-License-Identifier: MIT
// The networking library's wire format: length-prefixed frames and the mirrored encoders and
// decoders of their payloads. No I/O here, so the fuzz target and the tests can drive it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace nsp {

// Frame: big-endian uint32 length (counted from the kind byte), kind byte, payload.
inline constexpr std::uint32_t kMaxFrameLength = 256 * 1024;
inline constexpr std::uint32_t kJoinMagic = 0x4E53504Bu;  // "NSPK"
inline constexpr std::uint16_t kProtocolVersion = 1;
inline constexpr std::size_t kMaxNameLength = 31;
inline constexpr std::size_t kMaxReasonLength = 255;

// Stable values: they travel on the wire.
enum class FrameKind : std::uint8_t {
  kJoin = 1,               // joiner -> host, the first frame
  kApproved = 2,           // host -> joiner: id, game, snapshot of players and groups
  kDenied = 3,             // host -> joiner: reason; the host then closes
  kUser = 4,               // both ways: one application message
  kPlayerJoined = 5,       // host -> joiners
  kPlayerLeft = 6,         // host -> joiners
  kGroupCreated = 7,       // host -> joiners
  kGroupDeleted = 8,       // host -> joiners
  kAddedToGroup = 9,       // host -> joiners
  kRemovedFromGroup = 10,  // host -> joiners
  kGroupOp = 11,           // joiner -> host: a membership change it asks for
  kGroupOpResult = 12,     // host -> joiner
  kPing = 13,
  kPong = 14,
  kLeave = 15,      // joiner -> host
  kTerminate = 16,  // host -> joiners: the game is over
  kError = 17,      // host -> joiner: an error code for its queue
};
const char* FrameKindName(std::uint8_t kind);

class Writer {
 public:
  explicit Writer(FrameKind kind);
  Writer& U8(std::uint8_t v);
  Writer& U16(std::uint16_t v);
  Writer& U32(std::uint32_t v);
  Writer& I32(std::int32_t v) { return U32(std::uint32_t(v)); }
  Writer& Text(const std::string& s, std::size_t max);  // length byte, then at most max bytes
  Writer& Bytes(const void* data, std::size_t n);
  // The whole frame, length prefix included.
  std::vector<std::uint8_t> Finish();

 private:
  std::vector<std::uint8_t> b_;
};

// Reads a payload; any read past its end sets the failure flag and returns zeros.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int32_t I32() { return std::int32_t(U32()); }
  std::string Text(std::size_t max);  // a length above max fails
  const std::uint8_t* Bytes(std::size_t n);
  std::size_t Remaining() const { return ok_ ? n_ - pos_ : 0; }
  bool Ok() const { return ok_; }
  bool Done() const { return ok_ && pos_ == n_; }  // everything read, nothing left over

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Splits a byte stream into frames.
class FrameParser {
 public:
  struct Frame {
    std::uint8_t kind;
    const std::uint8_t* payload;
    std::size_t size;
  };
  // Adds bytes. Returns false when the stream is broken (length 0 or above the limit); the
  // connection must then close. Frames already complete stay available through Next.
  bool Feed(const std::uint8_t* data, std::size_t n);
  // The next complete frame; its payload stays valid until the next Feed or Next.
  bool Next(Frame* frame);
  bool Broken() const { return broken_; }
  // Bytes of a frame not yet complete are held.
  bool Partial() const { return buf_.size() > start_; }

 private:
  std::vector<std::uint8_t> buf_;
  std::size_t start_ = 0;
  bool broken_ = false;
};

struct JoinFrame {
  std::uint32_t magic = kJoinMagic;
  std::uint16_t version = kProtocolVersion;
  std::int32_t gameId = 0;
  std::string name;
  std::string password;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> custom;  // at most 256 bytes
};
std::vector<std::uint8_t> EncodeJoin(const JoinFrame& f);
bool DecodeJoin(const std::uint8_t* p, std::size_t n, JoinFrame* f);

struct PlayerEntry {
  std::int32_t id = 0;
  std::uint32_t type = 0;
  std::string name;
};
struct GroupEntry {
  std::int32_t id = 0;
  std::vector<std::int32_t> members;
};
struct ApprovedFrame {
  std::int32_t yourId = 0;
  std::string gameName;
  std::uint32_t maxPlayers = 0;
  std::vector<PlayerEntry> players;
  std::vector<GroupEntry> groups;
};
std::vector<std::uint8_t> EncodeApproved(const ApprovedFrame& f);
bool DecodeApproved(const std::uint8_t* p, std::size_t n, ApprovedFrame* f);

std::vector<std::uint8_t> EncodeDenied(const std::string& reason);
bool DecodeDenied(const std::uint8_t* p, std::size_t n, std::string* reason);

std::vector<std::uint8_t> EncodePlayerJoined(const PlayerEntry& e);
bool DecodePlayerJoined(const std::uint8_t* p, std::size_t n, PlayerEntry* e);

// Messages of the application: the header's fields big-endian, then the body as it stands.
struct UserFrame {
  std::int32_t what = 0;
  std::int32_t from = 0;
  std::int32_t to = 0;
  std::uint32_t id = 0;
  std::uint32_t when = 0;
  const std::uint8_t* body = nullptr;
  std::size_t bodySize = 0;
};
inline constexpr std::size_t kUserFrameOverhead = 20;
std::vector<std::uint8_t> EncodeUser(const UserFrame& f);
bool DecodeUser(const std::uint8_t* p, std::size_t n, UserFrame* f);

// Frames of one or two 32-bit values (player left, group created or deleted, membership
// changes, error) and of none (ping, pong, leave, terminate).
std::vector<std::uint8_t> EncodeValues(FrameKind kind, std::initializer_list<std::uint32_t> v);
bool DecodeValues(const std::uint8_t* p, std::size_t n, std::uint32_t* v, std::size_t count);

enum class GroupOp : std::uint8_t { kAdd = 1, kRemove = 2 };
struct GroupOpFrame {
  GroupOp op = GroupOp::kAdd;
  std::uint32_t seq = 0;
  std::int32_t group = 0;
  std::int32_t player = 0;
};
std::vector<std::uint8_t> EncodeGroupOp(const GroupOpFrame& f);
bool DecodeGroupOp(const std::uint8_t* p, std::size_t n, GroupOpFrame* f);

}  // namespace nsp
