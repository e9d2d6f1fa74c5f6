// SPDX-License-Identifier: MIT
// Builders and readers of the lobby's messages, side by side per message.
#include "lobby/LobbyProtocol.h"

#include <algorithm>
#include <cstring>

#include "engine/BigEndian.h"

#include "engine/TextMaps.h"

namespace lobby {
namespace {


// Appends a body after a cleared header; Finish sets what, to and messageLen.
class Builder {
 public:
  // Starts with a zeroed header, so the body begins at offset 28, the first offset the readers
  // use. Calls append in wire order, numbers as big-endian, and Finish fills in the header last,
  // when the length is known.
  Builder() : m_(kHeaderSize, 0) {}
  Builder& U8(std::uint8_t v) {
    m_.push_back(v);
    return *this;
  }
  Builder& U16(std::uint16_t v) {
    // Grow returns an offset and not a pointer, because resizing may move the buffer.
    std::size_t at = Grow(2);
    PutBigEndian16(&m_[at], v);
    return *this;
  }
  Builder& U32(std::uint32_t v) {
    std::size_t at = Grow(4);
    PutBigEndian32(&m_[at], v);
    return *this;
  }
  // Copied in memory order, without a byte swap; Reader::Raw32 is its counterpart, so a code
  // compares equal on both sides.
  Builder& Raw32(std::uint32_t v) { return Bytes(&v, 4); }  // four-character codes
  Builder& Bytes(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    m_.insert(m_.end(), b, b + n);
    return *this;
  }
  // Stops at the first NUL inside the string; an empty text still takes one byte.
  Builder& CString(const std::string& s) {
    Bytes(s.c_str(), std::strlen(s.c_str()));
    return U8(0);
  }
  // A NUL-terminated text in a fixed field (cut to field - 1).
  Builder& Field(const std::string& s, std::size_t field) {
    std::size_t at = Grow(field);
    // Grow has zeroed the whole field, so the rest is padding and the NUL is there: a link of 200
    // characters in a field of 128 keeps 127.
    std::size_t n = std::min(std::strlen(s.c_str()), field - 1);
    std::memcpy(&m_[at], s.data(), n);
    return *this;
  }
  // The header is cleared before its fields are set, or the clearing would undo them. messageLen
  // counts header and body. The buffer is moved out, so a Builder is good for one message.
  LobbyMessage Finish(std::int32_t what, NSpPlayerID to) {
    auto* h = Header(m_);
    NSpClearMessageHeader(h);
    h->what = what;
    h->to = to;
    h->messageLen = std::uint32_t(m_.size());
    return std::move(m_);
  }

 private:
  std::size_t Grow(std::size_t n) {
    std::size_t at = m_.size();
    m_.resize(at + n, 0);
    return at;
  }
  LobbyMessage m_;
};

// Reads a received body, never past messageLen.
class Reader {
 public:
  // A null message gives length 0 and a null pointer, which AtLeast refuses.
  explicit Reader(const NSpMessageHeader* m)
      : p_(reinterpret_cast<const std::uint8_t*>(m)), n_(m ? m->messageLen : 0) {}
  // Has to come before At, U16, U32, Raw32 and Field with the furthest byte needed, because those
  // do not check the length themselves.
  bool AtLeast(std::size_t len) const { return p_ && n_ >= len; }
  std::size_t Size() const { return n_; }
  const std::uint8_t* At(std::size_t off) const { return p_ + off; }
  std::uint16_t U16(std::size_t off) const { return GetBigEndian16(p_ + off); }
  std::uint32_t U32(std::size_t off) const { return GetBigEndian32(p_ + off); }
  std::uint32_t Raw32(std::size_t off) const {
    std::uint32_t v;
    std::memcpy(&v, p_ + off, 4);
    return v;
  }
  // A NUL-terminated text in a fixed field, cut at the field's end when its NUL is missing.
  std::string Field(std::size_t off, std::size_t size) const {
    auto* p = reinterpret_cast<const char*>(p_ + off);
    return std::string(p, strnlen(p, size - 1));
  }
  // A C string from off, cut at the message's end or at its NUL; at most max characters are
  // kept. *next is where the following text begins.
  std::string CString(std::size_t off, std::size_t max, std::size_t* next = nullptr) const {
    // The scan runs to the NUL or the message's end, whatever max is, so *next is right even when
    // the kept text is cut. For "ab", NUL, "cd" at offset 40, the result is "ab" and *next is 43.
    // An offset at or past the end gives an empty text.
    std::size_t end = off;
    while (end < n_ && p_[end] != 0) ++end;
    if (next) *next = end < n_ ? end + 1 : n_;
    if (off >= n_) return {};
    std::size_t len = std::min(end - off, max);
    return std::string(reinterpret_cast<const char*>(p_ + off), len);
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// The copy through c_str drops anything after an embedded NUL. kIncoming converts only on reading,
// in FromWire; here it leaves the text as it is.
std::string ToWire(const std::string& text, TextForm form) {
  std::string s(text.c_str());
  if (form == TextForm::kChat)
    ExportChatText(s.data());
  else if (form == TextForm::kMacRoman)
    WindowsToMacRoman(s.data());
  return s;
}

std::string FromWire(std::string s, TextForm form) {
  if (form == TextForm::kChat)
    ImportChatText(s.data());
  else if (form == TextForm::kMacRoman || form == TextForm::kIncoming)
    MacRomanToWindows(s.data());
  return s;
}

// A length-byte text into a fixed field; the length byte counts at most field - 1 characters.
void PutLengthText(std::uint8_t* field, std::size_t size, const std::string& text) {
  // A field of 33 bytes holds at most 32 characters after its length byte; unused bytes are zero.
  std::size_t n = std::min(std::strlen(text.c_str()), size - 1);
  std::memset(field, 0, size);
  field[0] = std::uint8_t(n);
  std::memcpy(field + 1, text.data(), n);
}

// Back to a C string in place; the length byte is signed and must fit the field.
bool TakeLengthText(const std::uint8_t* field, std::size_t size, char* out) {
  // A length byte of 128 or more turns negative and is refused, as is one larger than the field
  // can hold, such as 33 in a field of 33.
  auto n = std::int8_t(field[0]);
  if (n < 0 || std::size_t(n) > size - 1) return false;
  // memmove, because out may be the field itself, where source and target overlap by all but one
  // byte.
  std::memmove(out, field + 1, std::size_t(n));
  out[n] = 0;
  return true;
}

const std::uint8_t kDefaultDataVersion[4] = {2, 0x20, 0x20, 0};
const std::uint8_t kClientVersion[4] = {2, 0x21, 0x80, 0};

}  // namespace

// Zeroed first, so members not set here go out as zeros. A null dataVersion selects the default
// one; otherwise four bytes are read from it.
TLobbyJoinData MakeJoinData(std::uint32_t creatorCode, const std::uint8_t* dataVersion) {
  TLobbyJoinData d{};
  d.serviceCode = kServiceCode;
  d.creatorCode = creatorCode;
  std::memcpy(d.clientVersion, kClientVersion, 4);
  std::memcpy(d.dataVersion, dataVersion ? dataVersion : kDefaultDataVersion, 4);
  PutBigEndian32(d.one1, 1);
  PutBigEndian32(d.one2, 1);
  return d;
}

TJoinCustomData MakePeerJoinData(const std::uint8_t* dataVersion) {
  TJoinCustomData d{};
  d.serviceCode = kServiceCode;
  std::memcpy(d.dataVersion, dataVersion ? dataVersion : kDefaultDataVersion, 4);
  PutBigEndian32(d.skipVersion, 1);
  return d;
}

// The length is checked before the copy. A wrong service code gives false although *out has been
// filled, so use it only after true.
bool ReadJoinData(const NSpJoinRequestMessage& request, TLobbyJoinData* out) {
  if (request.customDataLen < sizeof(TLobbyJoinData)) return false;
  std::memcpy(out, request.customData, sizeof *out);
  return out->serviceCode == kServiceCode;
}

LobbyMessage BuildHeaderOnly(std::int32_t what, NSpPlayerID to) {
  return Builder().Finish(what, to);
}

LobbyMessage BuildText(std::int32_t what, NSpPlayerID to, const std::string& text, TextForm form) {
  return Builder().CString(ToWire(text, form)).Finish(what, to);
}

// field is the size of the receiver's buffer including the NUL: 32 keeps at most 31 characters. A
// message without a body gives an empty text and true; on false *out is untouched.
bool ReadText(const NSpMessageHeader* m, TextForm form, std::size_t field, std::string* out) {
  Reader r(m);
  if (!r.AtLeast(kHeaderSize) || field == 0) return false;
  *out = FromWire(r.CString(kHeaderSize, field - 1), form);
  return true;
}

// Copies the record as it lies in memory and then overwrites what differs on the wire: the two
// names become length-byte texts and the numbers big-endian. The remaining bytes go out as they
// are. The offsets are those ReadGameListing and ConvertReceived rely on, so change them together.
LobbyMessage BuildGameListing(const TLobbyGameRecord& record, NSpPlayerID to) {
  std::uint8_t body[sizeof(TLobbyGameRecord)];
  std::memcpy(body, &record, sizeof body);
  std::string name = ToWire(record.gameName, TextForm::kMacRoman);
  PutLengthText(body + 25, 33, name);
  PutLengthText(body + 88, 32, record.gameTypeName);
  PutBigEndian16(body + 16, record.hostPort);
  PutBigEndian32(body + 18, std::uint32_t(record.hostId));
  PutBigEndian16(body + 58, record.humanSeats);
  PutBigEndian16(body + 60, record.computerSeats);
  return Builder().Bytes(body, sizeof body).Finish(kLobbyGameListingMessage, to);
}

bool ReadGameListing(const NSpMessageHeader* m, TLobbyGameRecord* out) {
  Reader r(m);
  // Works on a local record and assigns *out at the end, so a refused listing leaves the caller's
  // record alone.
  if (!r.AtLeast(kHeaderSize + sizeof(TLobbyGameRecord))) return false;
  const std::uint8_t* body = r.At(kHeaderSize);
  TLobbyGameRecord rec;
  std::memcpy(&rec, body, sizeof rec);
  if (!TakeLengthText(body + 25, 33, rec.gameName) ||
      !TakeLengthText(body + 88, 32, rec.gameTypeName))
    return false;
  // Forces an end on the address, whatever the sender put in its last byte.
  rec.hostAddress[15] = 0;
  MacRomanToWindows(rec.gameName);
  // Read from the message body again, since the copy in rec still holds the wire's byte order.
  rec.hostPort = GetBigEndian16(body + 16);
  rec.hostId = std::int32_t(GetBigEndian32(body + 18));
  rec.humanSeats = GetBigEndian16(body + 58);
  rec.computerSeats = GetBigEndian16(body + 60);
  *out = rec;
  return true;
}

LobbyMessage BuildPoints(std::uint32_t points, std::uint32_t creatorCode,
                         const std::string& userName, NSpPlayerID to) {
  return Builder()
      .U32(points)
      .Raw32(creatorCode)
      .CString(ToWire(userName, TextForm::kMacRoman))
      .Finish(kLobbyPointsMessage, to);
}

// The fixed part ends at 36, where the name begins; a message of exactly that length gives an
// empty name.
bool ReadPoints(const NSpMessageHeader* m, Points* out) {
  Reader r(m);
  if (!r.AtLeast(36)) return false;
  out->points = r.U32(28);
  out->creatorCode = r.Raw32(32);
  out->userName = FromWire(r.CString(36, 31), TextForm::kMacRoman);
  return true;
}

LobbyMessage BuildStanding(std::int16_t rank, std::uint32_t points, NSpPlayerID to) {
  return Builder().U16(std::uint16_t(rank)).U32(points).Finish(kLobbyStandingMessage, to);
}

bool ReadStanding(const NSpMessageHeader* m, TLobbyStandingMessage* out) {
  Reader r(m);
  if (!r.AtLeast(sizeof(TLobbyStandingMessage))) return false;
  std::memcpy(&out->header, m, kHeaderSize);
  // The 32-bit number follows the 16-bit one without padding, at offset 30; fields are read one by
  // one, so alignment does not matter.
  out->rank = std::int16_t(r.U16(28));
  out->points = r.U32(30);
  return true;
}

LobbyMessage BuildProfileRequest(std::uint32_t playerId) {
  return Builder().U32(playerId).Finish(kLobbyProfileRequestMessage, kNSpHostOnly);
}

bool ReadProfileRequest(const NSpMessageHeader* m, std::uint32_t* playerId) {
  Reader r(m);
  if (!r.AtLeast(32)) return false;
  *playerId = r.U32(28);
  return true;
}

// One layout serves icon and banner requests; what tells them apart.
LobbyMessage BuildImageRequest(std::int32_t what, std::int16_t id) {
  return Builder().U16(std::uint16_t(id)).Finish(what, kNSpHostOnly);
}

bool ReadImageRequest(const NSpMessageHeader* m, std::int16_t* id) {
  Reader r(m);
  if (!r.AtLeast(30)) return false;
  *id = std::int16_t(r.U16(28));
  return true;
}

namespace {

// An entry takes 50 bytes: the name at 0 (31 characters and a NUL), the score at 32, the two flags
// at 36 and 37, and zeros up to the end.
void PutSummary(Builder& b, std::span<const TLobbySummaryEntry> entries) {
  for (const TLobbySummaryEntry& e : entries) {
    std::uint8_t wire[50] = {0};
    // The name may fill all 32 bytes without a NUL, so its length is bounded before it becomes a
    // string.
    std::string name = ToWire(std::string(e.name, strnlen(e.name, 32)), TextForm::kMacRoman);
    std::memcpy(wire, name.data(), std::min<std::size_t>(name.size(), 31));
    PutBigEndian32(wire + 32, std::uint32_t(e.score));
    wire[36] = e.human;
    wire[37] = e.asBuilt;
    b.Bytes(wire, sizeof wire);
  }
}

// Entries start at 36 in both messages that carry them. The count is limited before it is
// multiplied, so the length test cannot overflow: 3 entries need 36 + 150 = 186 bytes.
bool TakeSummary(const Reader& r, std::uint32_t n, std::vector<TLobbySummaryEntry>* out) {
  if (n > kMaxSummaryEntries || !r.AtLeast(36 + 50 * std::size_t(n))) return false;
  out->resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* w = r.At(36 + 50 * i);
    TLobbySummaryEntry& e = (*out)[i];
    // Clearing leaves a NUL after the 31 bytes copied next, which the in-place conversion needs to
    // find its end.
    std::memset(&e, 0, sizeof e);
    std::memcpy(e.name, w, 31);
    MacRomanToWindows(e.name);
    e.score = std::int32_t(GetBigEndian32(w + 32));
    e.human = w[36];
    e.asBuilt = w[37];
  }
  return true;
}

}  // namespace

LobbyMessage BuildGameRoster(std::span<const TLobbySummaryEntry> entries) {
  Builder b;
  // The leading 0 stands where the results message has the size of its extra data, so both share
  // the entry layout.
  b.U32(0).U32(std::uint32_t(entries.size()));
  PutSummary(b, entries);
  return b.Finish(kLobbyGameRosterMessage, kNSpHostOnly);
}

bool ReadGameRoster(const NSpMessageHeader* m, Summary* out) {
  Reader r(m);
  Summary s;
  // The count at 32 is read only after the length test has passed, thanks to the order of the
  // operands.
  if (!r.AtLeast(36) || !TakeSummary(r, r.U32(32), &s.entries)) return false;
  *out = std::move(s);
  return true;
}

LobbyMessage BuildGameResults(std::span<const TLobbySummaryEntry> entries,
                              std::span<const std::uint8_t> extra) {
  Builder b;
  b.U32(std::uint32_t(extra.size())).U32(std::uint32_t(entries.size()));
  PutSummary(b, entries);
  b.Bytes(extra.data(), extra.size());
  return b.Finish(kLobbyGameResultsMessage, kNSpHostOnly);
}

bool ReadGameResults(const NSpMessageHeader* m, Summary* out) {
  Reader r(m);
  if (!r.AtLeast(36)) return false;
  std::uint32_t extra = r.U32(28);
  std::uint32_t n = r.U32(32);
  Summary s;
  if (!TakeSummary(r, n, &s.entries)) return false;
  std::size_t at = 36 + 50 * std::size_t(n);
  // Compared by subtraction, so a huge extra cannot wrap around. TakeSummary has already shown
  // that at is within the message. With 2 entries at is 136, and a message of 150 bytes allows an
  // extra of up to 14.
  if (extra > r.Size() - at) return false;
  s.extra.assign(r.At(at), r.At(at) + extra);
  *out = std::move(s);
  return true;
}

LobbyMessage BuildSignOnAccepted(const std::uint8_t address[16], std::int16_t rank,
                                 std::int32_t points, std::uint32_t roomMask) {
  return Builder()
      .Bytes(address, 16)
      .U16(std::uint16_t(rank))
      .U32(std::uint32_t(points))
      .U32(roomMask)
      .Finish(kLobbySignOnAcceptedMessage, 0);
}

// The address takes 28 to 43 and is copied as it stands; rank, points and room mask follow at 44,
// 46 and 50, which ends the message at 54.
bool ReadSignOnAccepted(const NSpMessageHeader* m, SignOnAccepted* out) {
  Reader r(m);
  if (!r.AtLeast(54)) return false;
  std::memcpy(out->address, r.At(28), 16);
  out->rank = std::int16_t(r.U16(44));
  out->points = std::int32_t(r.U32(46));
  out->roomMask = r.U32(50);
  return true;
}

// A fixed layout: the count at 28, 16 codes from 32 and 16 values from 96, ending at 160. Unused
// places are sent as 0, and codes beyond the limit are dropped.
LobbyMessage BuildGameTypes(std::span<const std::uint32_t> codes,
                            std::span<const std::int32_t> values) {
  Builder b;
  std::size_t n = std::min<std::size_t>(codes.size(), kMaxGameTypes);
  b.U32(std::uint32_t(n));
  for (std::size_t i = 0; i < kMaxGameTypes; ++i) b.Raw32(i < n ? codes[i] : 0);
  for (std::size_t i = 0; i < kMaxGameTypes; ++i)
    b.U32(std::uint32_t(i < values.size() ? values[i] : 0));
  return b.Finish(kLobbyGameTypesMessage, 0);
}

bool ReadGameTypes(const NSpMessageHeader* m, GameTypes* out) {
  Reader r(m);
  if (!r.AtLeast(160)) return false;
  // Taken as signed, so a count with its top bit set becomes negative and is clamped to 0. The
  // loop still fills every place of both arrays.
  auto count = std::int32_t(r.U32(28));
  out->count = std::clamp(count, 0, kMaxGameTypes);
  for (int i = 0; i < kMaxGameTypes; ++i) {
    out->codes[i] = r.Raw32(32 + 4 * std::size_t(i));
    out->values[i] = std::int32_t(r.U32(96 + 4 * std::size_t(i)));
  }
  return true;
}

LobbyMessage BuildGameIcons(std::span<const GameIcon> icons) {
  Builder b;
  b.U32(std::uint32_t(icons.size()));
  // Ten bytes per entry: the id at 0, the code at 2, the version at 6.
  for (const GameIcon& i : icons)
    b.U16(std::uint16_t(i.iconId)).Raw32(i.creatorCode).U32(i.version);
  return b.Finish(kLobbyGameIconsMessage, 0);
}

bool ReadGameIcons(const NSpMessageHeader* m, std::vector<GameIcon>* out) {
  Reader r(m);
  if (!r.AtLeast(32)) return false;
  // Clamped before the length test, so a list announcing more than 16 is read for its first 16,
  // which need 192 bytes.
  int count = std::clamp(std::int32_t(r.U32(28)), 0, kMaxGameTypes);
  if (!r.AtLeast(32 + 10 * std::size_t(count))) return false;
  out->resize(std::size_t(count));
  for (int k = 0; k < count; ++k) {
    std::size_t at = 32 + 10 * std::size_t(k);
    (*out)[std::size_t(k)] = {std::int16_t(r.U16(at)), r.Raw32(at + 2), r.U32(at + 6)};
  }
  return true;
}

LobbyMessage BuildGameTypeNames(const std::vector<std::string>& names,
                                std::span<const std::int32_t> slots) {
  Builder b;
  b.U32(std::uint32_t(names.size()));
  for (const std::string& n : names) b.CString(ToWire(n, TextForm::kMacRoman));
  // The slots come after all the names, so their place depends on the names' lengths. A name
  // without a slot sends 0.
  for (std::size_t i = 0; i < names.size(); ++i)
    b.U32(std::uint32_t(i < slots.size() ? slots[i] : 0));
  return b.Finish(kLobbyGameTypeNamesMessage, 0);
}

bool ReadGameTypeNames(const NSpMessageHeader* m, GameTypeNames* out) {
  Reader r(m);
  if (!r.AtLeast(32)) return false;
  auto count = std::int32_t(r.U32(28));
  if (count < 0) count = 0;
  std::size_t at = 32;
  out->names.clear();
  out->menuSlots.clear();
  // Every name is walked to find where the slots begin; only the first 16 are kept.
  std::vector<std::string> names;
  // Each turn moves at forward by at least one byte and the loop ends with the message, so a huge
  // count cannot keep it running.
  for (std::int32_t i = 0; i < count && at < r.Size(); ++i) {
    std::string n = FromWire(r.CString(at, 31, &at), TextForm::kMacRoman);
    if (i < kMaxGameTypes) names.push_back(std::move(n));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t slotAt = at + 4 * i;
    // A slot missing at the end of a short message is 0, as is one outside 0 to 16. menuSlots
    // therefore has as many elements as names.
    std::int32_t slot = slotAt + 4 <= r.Size() ? std::int32_t(r.U32(slotAt)) : 0;
    out->menuSlots.push_back(slot >= 0 && slot <= kMaxGameTypes ? slot : 0);
  }
  out->names = std::move(names);
  return true;
}

LobbyMessage BuildMemberProfile(const MemberProfile& p) {
  Builder b;
  // The length of rank sets n for all four arrays; a shorter one is filled up with 0 and a longer
  // one is cut.
  std::size_t n = p.rank.size();
  b.U32(p.playerId).U32(std::uint32_t(n));
  for (const auto* array : {&p.rank, &p.points, &p.wins, &p.losses})
    for (std::size_t i = 0; i < n; ++i) b.U32(i < array->size() ? (*array)[i] : 0);
  b.CString(p.email).CString(p.webPage).CString(p.notes).CString(p.ipAddress);
  return b.Finish(kLobbyMemberProfileMessage, 0);
}

bool ReadMemberProfile(const NSpMessageHeader* m, MemberProfile* out) {
  Reader r(m);
  if (!r.AtLeast(36)) return false;
  std::uint32_t n = r.U32(32);
  // Each game type needs 4 arrays x 4 bytes = 16 bytes. Dividing the space, not multiplying n,
  // avoids an overflow: a message of 100 bytes allows n up to 4.
  if (n > (r.Size() - 36) / 16) return false;  // the four arrays must be there
  MemberProfile p;
  p.playerId = r.U32(28);
  std::size_t keep = std::min<std::size_t>(n, kMaxGameTypes);
  std::size_t at = 36;
  for (auto* array : {&p.rank, &p.points, &p.wins, &p.losses}) {
    array->resize(keep);
    for (std::size_t i = 0; i < keep; ++i) (*array)[i] = r.U32(at + 4 * i);
    // Moves on by n and not by keep: with n = 20 only 16 numbers are kept, but the next array
    // starts 80 bytes further on.
    at += 4 * std::size_t(n);
  }
  // Each text starts where the one before ended. If the message ends early, the remaining texts
  // are empty and the profile is still accepted.
  p.email = r.CString(at, 255, &at);
  p.webPage = r.CString(at, 255, &at);
  p.notes = r.CString(at, 255, &at);
  p.ipAddress = r.CString(at, 15, &at);
  *out = std::move(p);
  return true;
}

LobbyMessage BuildGuestProfile(std::uint32_t playerId, std::uint32_t n,
                               const std::string& ipAddress) {
  return Builder().U32(playerId).U32(n).CString(ipAddress).Finish(kLobbyGuestProfileMessage, 0);
}

// Like a member's profile without the four arrays: n is only a number here, limited to 16, and the
// address follows at 36.
bool ReadGuestProfile(const NSpMessageHeader* m, std::uint32_t* playerId, std::uint32_t* n,
                      std::string* ipAddress) {
  Reader r(m);
  if (!r.AtLeast(36)) return false;
  *playerId = r.U32(28);
  *n = std::min<std::uint32_t>(r.U32(32), kMaxGameTypes);
  *ipAddress = r.CString(36, 15);
  return true;
}

LobbyMessage BuildBackupServers(const std::vector<std::string>& addresses) {
  Builder b;
  b.U32(std::uint32_t(addresses.size()));
  for (const std::string& a : addresses) b.CString(a);
  return b.Finish(kLobbyBackupServersMessage, 0);
}

bool ReadBackupServers(const NSpMessageHeader* m, std::vector<std::string>* out) {
  Reader r(m);
  if (!r.AtLeast(32)) return false;
  // A negative count reads as 0 and a large one is cut to kMaxBackupServers. If the message ends
  // sooner, the list is shorter and the result still true.
  int count = std::clamp(std::int32_t(r.U32(28)), 0, kMaxBackupServers);
  out->clear();
  std::size_t at = 32;
  for (int i = 0; i < count && at < r.Size(); ++i) out->push_back(r.CString(at, 15, &at));
  return true;
}

LobbyMessage BuildBannerOffer(std::int16_t bannerId, const std::string& link,
                              std::uint32_t version) {
  return Builder()
      .U16(std::uint16_t(bannerId))
      .Field(link, 128)
      .U32(version)
      .Finish(kLobbyBannerOfferMessage, 0);
}

// The link's field runs from 30 to 157, so the version is at 158 and the message ends at 162.
// Banner data has the same front, with the picture following.
bool ReadBannerOffer(const NSpMessageHeader* m, BannerOffer* out) {
  Reader r(m);
  if (!r.AtLeast(162)) return false;
  out->bannerId = std::int16_t(r.U16(28));
  out->link = r.Field(30, 128);
  out->version = r.U32(158);
  return true;
}

LobbyMessage BuildIconData(std::int16_t iconId, std::uint32_t version,
                           std::span<const std::uint8_t> jpeg) {
  return Builder()
      .U16(std::uint16_t(iconId))
      .U32(version)
      .Bytes(jpeg.data(), jpeg.size())
      .Finish(kLobbyIconDataMessage, 0);
}

bool ReadIconData(const NSpMessageHeader* m, ImageData* out) {
  Reader r(m);
  if (!r.AtLeast(34)) return false;
  out->id = std::int16_t(r.U16(28));
  // An icon has no link; clearing it keeps a reused ImageData from carrying an earlier banner's.
  out->link.clear();
  out->version = r.U32(30);
  // A pointer and length into the message, not a copy: use the picture while the message still
  // exists. Everything after the fixed part belongs to it, possibly nothing.
  out->jpeg = {r.At(34), r.Size() - 34};
  return true;
}

LobbyMessage BuildBannerData(std::int16_t bannerId, const std::string& link, std::uint32_t version,
                             std::span<const std::uint8_t> jpeg) {
  return Builder()
      .U16(std::uint16_t(bannerId))
      .Field(link, 128)
      .U32(version)
      .Bytes(jpeg.data(), jpeg.size())
      .Finish(kLobbyBannerDataMessage, 0);
}

bool ReadBannerData(const NSpMessageHeader* m, ImageData* out) {
  Reader r(m);
  if (!r.AtLeast(162)) return false;
  out->id = std::int16_t(r.U16(28));
  out->link = r.Field(30, 128);
  out->version = r.U32(158);
  out->jpeg = {r.At(162), r.Size() - 162};
  return true;
}

LobbyMessage BuildPremierRooms(std::uint32_t roomMask) {
  return Builder().U32(roomMask).Finish(kLobbyPremierRoomsMessage, 0);
}

bool ReadPremierRooms(const NSpMessageHeader* m, std::uint32_t* roomMask) {
  Reader r(m);
  if (!r.AtLeast(32)) return false;
  *roomMask = r.U32(28);
  return true;
}

// The length of each type's fixed part. Lists, texts and pictures behind it are measured by the
// readers, so passing this minimum does not prove a message complete. An unlisted type needs just
// its header.
std::size_t MinimumLength(std::int32_t what) {
  switch (what) {
    case kLobbyGameListingMessage:
      return 148;
    case kLobbySignOnAcceptedMessage:
      return 54;
    case kLobbyPointsMessage:
      return 36;
    case kLobbyGameTypesMessage:
      return 160;
    case kLobbyBannerOfferMessage:
      return 162;
    case kLobbyStandingMessage:
      return 34;
    case kLobbyGameIconsMessage:
    case kLobbyGameTypeNamesMessage:
    case kLobbyProfileRequestMessage:
    case kLobbyBackupServersMessage:
    case kLobbyPremierRoomsMessage:
      return 32;
    case kLobbyMemberProfileMessage:
    case kLobbyGuestProfileMessage:
    case kLobbyGameRosterMessage:
    case kLobbyGameResultsMessage:
      return 36;
    case kLobbyIconDataMessage:
      return 34;  // also a banner request (30) when sent by a client
    case kLobbyIconRequestMessage:
      return 30;
    case kLobbyBannerDataMessage:
      return 162;
    default:
      return kHeaderSize;
  }
}

namespace {

// Turns a big-endian number into the machine's own order in place, through memcpy because p may be
// unaligned.
void Swap16(std::uint8_t* p) {
  std::uint16_t v = GetBigEndian16(p);
  std::memcpy(p, &v, 2);
}
void Swap32(std::uint8_t* p) {
  std::uint32_t v = GetBigEndian32(p);
  std::memcpy(p, &v, 4);
}

}  // namespace

// Changes a message from wire order to the machine's order in place. Run it once per message, and
// do not use the Read functions afterwards: they expect wire order and would turn the numbers
// back. Types not listed pass unchanged. False means too short or malformed.
bool ConvertReceived(NSpMessageHeader* m) {
  if (!m || m->messageLen < MinimumLength(m->what)) return false;
  auto* p = reinterpret_cast<std::uint8_t*>(m);
  std::size_t len = m->messageLen;
  switch (m->what) {
    case kLobbyGameListingMessage: {
      TLobbyGameRecord rec;
      if (!ReadGameListing(m, &rec)) return false;
      // The decoded record is as long as the one on the wire, so it fits exactly over the body,
      // names now being C strings.
      std::memcpy(p + kHeaderSize, &rec, sizeof rec);
      return true;
    }
    case kLobbySignOnAcceptedMessage:
      Swap16(p + 44);
      Swap32(p + 46);
      Swap32(p + 50);
      return true;
    case kLobbyPointsMessage:
    case kLobbyPremierRoomsMessage:
    case kLobbyGameTypeNamesMessage:
    case kLobbyBackupServersMessage:
      // Only the number at 28 is turned; the bytes after it stay as received.
      Swap32(p + 28);
      return true;
    case kLobbyGameTypesMessage:
      Swap32(p + 28);
      // The codes from 32 to 95 are left alone because they travel in memory order; just the 16
      // values are turned.
      for (std::size_t at = 96; at < 160; at += 4) Swap32(p + at);
      return true;
    case kLobbyBannerOfferMessage:
    case kLobbyBannerDataMessage:
      Swap16(p + 28);
      Swap32(p + 158);
      return true;
    case kLobbyStandingMessage:
      Swap16(p + 28);
      Swap32(p + 30);
      return true;
    case kLobbyGameIconsMessage: {
      int count = std::clamp(std::int32_t(GetBigEndian32(p + 28)), 0, kMaxGameTypes);
      if (32 + 10 * std::size_t(count) > len) return false;
      // The clamped count is written back, so code that walks the message later cannot go beyond
      // the entries checked here.
      std::memcpy(p + 28, &count, 4);
      for (int k = 0; k < count; ++k) {
        // The id at 0 and the version at 6 are turned; the code at 2 keeps its memory order.
        Swap16(p + 32 + 10 * k);
        Swap32(p + 32 + 10 * k + 6);
      }
      return true;
    }
    case kLobbyIconDataMessage:
      Swap16(p + 28);
      Swap32(p + 30);
      return true;
    default:
      return true;
  }
}

// Takes just the two group events of the networking library. The struct is copied as it stands,
// without a change of byte order, and *out is untouched on false.
bool ReadGroupEvent(const NSpMessageHeader* m, TLobbyGroupEvent* out) {
  Reader r(m);
  if (!r.AtLeast(sizeof(TLobbyGroupEvent))) return false;
  if (m->what != kNSpPlayerAddedToGroup && m->what != kNSpPlayerRemovedFromGroup) return false;
  std::memcpy(out, m, sizeof *out);
  return true;
}

}  // namespace lobby
