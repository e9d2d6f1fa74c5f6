// SPDX-License-Identifier: MIT
// Builders and readers of the peer messages, side by side per message, and the checks table.
#include "netgame/PeerProtocol.h"

#include <algorithm>
#include <cstring>

#include "engine/BigEndian.h"

#include "engine/TextMaps.h"

namespace {

// --- The checks table ----------------------------------------------------------------------------
// Lengths are messageLen, header included. A row's bounds admit the older, shorter forms a peer
// may still send (player list, profile, location).
constexpr TPhaseSet kHandStart = Phases(kPhaseGathering, kPhaseBetweenHands);
// Covers the pass as well as the wait for play, so a play begin or hand information is accepted in
// either phase.
constexpr TPhaseSet kPlayStart = Phases(kPhasePassing, kPhaseAwaitPlay);
// Each row gives type, shortest and longest length, permitted sender and permitted phases; a type
// without a row is refused by all three checks. The shorter forms end at a field boundary: a
// 398-byte player list stops just before kListPresence, an 84-byte profile just before
// kProfileNewJoin. The readers fetch their fixed offsets on the strength of these minimums, so a
// changed layout needs its row, builder and reader changed together.
constexpr TPeerMessageRule kPeerRules[] = {
    {kGameRestartMessage, 28, 28, TPeerSender::kHost, kAnyPhase},
    {kPassCardsMessage, 50, 50, TPeerSender::kJoinerToHost, Phases(kPhasePassing)},
    {kPassedCardsMessage, 32, 32, TPeerSender::kHost, Phases(kPhasePassing)},
    {kPassDoneMessage, 28, 28, TPeerSender::kJoinerToHost, Phases(kPhasePassing)},
    {kPlayBeginMessage, 44, 44, TPeerSender::kHost, kPlayStart},
    {kPlayCardMessage, 34, 34, TPeerSender::kAtTable, Phases(kPhasePlay)},
    {kDealMessage, 100, 100, TPeerSender::kHost, kHandStart},
    {kChatMessage, 29, 28 + kMaxChatLength + 1, TPeerSender::kAtTable, kAnyPhase},
    {kHandInfoMessage, 100, 100, TPeerSender::kHost, kPlayStart},
    {kTrickCompleteMessage, 28, 28, TPeerSender::kNobody, kAnyPhase},
    {kRulesMessage, 64, 64, TPeerSender::kHost, kAnyPhase},
    {kLocationMessage, 92, 94, TPeerSender::kHost, kAnyPhase},
    {kBlindNilMessage, 33, 34, TPeerSender::kAtTable, Phases(kPhaseBlindNil)},
    {kBidMessage, 34, 34, TPeerSender::kAtTable, Phases(kPhaseBidding)},
    {kPlayerListMessage, 398, 466, TPeerSender::kHost, kAnyPhase},
    {kPlayerProfileMessage, 84, 106, TPeerSender::kMemberToHost, kAnyPhase},
    // Ready only where a hand is about to start: during play it would stand for a finished pass.
    {kPlayerReadyMessage, 28, 28, TPeerSender::kAtTable, kHandStart},
    {kPlayerRemoveMessage, 32, 32, TPeerSender::kHost, kAnyPhase},
    {kPlayerAddComputerMessage, 98, 98, TPeerSender::kHost, kAnyPhase},
    {kRatingPointsMessage, 32, 32, TPeerSender::kAtTable, kAnyPhase},
    {kGlimletImageMessage, 48, 48 + kMaxGlimletBytes, TPeerSender::kAtTable, kAnyPhase},
    {kPlayerWantsCEPuppetMessage, 56, 56, TPeerSender::kAtTable, kAnyPhase},
    {kPlayerCEPuppetMessage, 72, 72 + kCEChunkSize, TPeerSender::kAtTable, kAnyPhase},
    {kNSpPlayerJoined, 72, sizeof(NSpPlayerJoinedMessage), TPeerSender::kLibrary, kAnyPhase},
    {kNSpPlayerLeft, 68, sizeof(NSpPlayerLeftMessage), TPeerSender::kLibrary, kAnyPhase},
    {kNSpGameTerminated, 28, 28, TPeerSender::kLibrary, kAnyPhase},
};

// --- Writing and reading at fixed offsets --------------------------------------------------------


// A message of a fixed length, zero-filled, written at its documented offsets.
class Writer {
 public:
  // The header is cleared first, since clearing afterwards would wipe the fields set here. They
  // are stored in the machine's own byte order, while U16 and U32 write the body big-endian. Bytes
  // that no setter touches go out as zero. The setters do not compare their offset with the
  // length, so the length given here must cover every field written later.
  Writer(std::int32_t what, NSpPlayerID to, std::size_t length) : m_(length, 0) {
    auto* h = PeerHeader(m_);
    NSpClearMessageHeader(h);
    h->what = what;
    h->to = to;
    h->messageLen = std::uint32_t(length);
  }
  Writer& U8(std::size_t at, std::uint8_t v) {
    m_[at] = v;
    return *this;
  }
  Writer& U16(std::size_t at, std::uint16_t v) {
    PutBigEndian16(&m_[at], v);
    return *this;
  }
  Writer& U32(std::size_t at, std::uint32_t v) {
    PutBigEndian32(&m_[at], v);
    return *this;
  }
  Writer& Bytes(std::size_t at, const void* p, std::size_t n) {
    // An empty span may carry a null pointer, and its offset may be the very end of the buffer, as
    // with a CE chunk of no bytes at offset 72 of 72. Neither may reach memcpy.
    if (n) std::memcpy(&m_[at], p, n);
    return *this;
  }
  // One byte a card, so n cards fill exactly n bytes from the offset.
  Writer& Cards(std::size_t at, const TCard* cards, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) m_[at + i] = std::uint8_t(cards[i]);
    return *this;
  }
  // A length-prefixed text in a field, at most field - 1 characters; Mac Roman when asked.
  Writer& Text(std::size_t at, std::size_t field, const char* text, bool macRoman) {
    // The bounded scan never reads past the field's size, even if the text has no NUL there. A
    // 40-character name in a 32-byte field scans as 32 and is cut to 31, leaving room for the
    // length byte. The rest of the field stays zero.
    const std::size_t n = std::min(strnlen(text, field), field - 1);
    m_[at] = std::uint8_t(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto c = std::uint8_t(text[i]);
      m_[at + 1 + i] = macRoman ? WindowsToMacRomanByte(c) : c;
    }
    return *this;
  }
  // Moves the buffer out, so the writer must not be used afterwards.
  TPeerMessage Finish() { return std::move(m_); }

 private:
  TPeerMessage m_;
};

// Reads a received message, never past messageLen.
class Reader {
 public:
  // A null message counts as zero bytes long, which makes the number, text and span reads below
  // come back as zero or empty.
  explicit Reader(const NSpMessageHeader* m)
      : p_(reinterpret_cast<const std::uint8_t*>(m)), n_(m ? m->messageLen : 0) {}
  std::size_t Size() const { return n_; }
  std::uint8_t U8(std::size_t at) const { return at < n_ ? p_[at] : 0; }
  // A number that is only partly present reads as 0, not as its first bytes: with a messageLen of
  // 33, U16(32) needs 34 bytes and gives 0.
  std::uint16_t U16(std::size_t at) const { return at + 2 <= n_ ? GetBigEndian16(p_ + at) : 0; }
  std::uint32_t U32(std::size_t at) const { return at + 4 <= n_ ? GetBigEndian32(p_ + at) : 0; }
  std::int32_t I32(std::size_t at) const { return std::int32_t(U32(at)); }
  TCard Card(std::size_t at) const { return TCard(U8(at)); }
  // A length-prefixed text in a field, its length clamped to the field and to the bytes present,
  // copied NUL-terminated into out (capacity bytes); Windows text when asked.
  void Text(std::size_t at, std::size_t field, char* out, std::size_t capacity,
            bool toWindows) const {
    // The sent length byte is only an upper wish. In a 92-byte message with a 64-byte field at 28,
    // a length byte of 200 is cut to 63 by the field and by the 92 - 28 - 1 = 63 bytes that follow
    // it. A field wholly past the end gives an empty string. The capacity must be at least 1 for
    // the closing NUL.
    std::size_t n = at < n_ ? p_[at] : 0;
    n = std::min({n, field - 1, capacity - 1, at + 1 < n_ ? n_ - at - 1 : std::size_t{0}});
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t c = p_[at + 1 + i];
      out[i] = char(toWindows ? MacRomanToWindowsByte(c) : c);
    }
    out[n] = 0;
  }
  // Returns a view into the message, not a copy, so it lives only as long as the message buffer.
  std::span<const std::uint8_t> Span(std::size_t at, std::size_t n) const {
    // Comparing n with what is left avoids the sum at + n, which could wrap for a huge n.
    if (at > n_ || n > n_ - at) return {};
    return {p_ + at, n};
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// Type and length only. Who sent the message and whether the phase allows it are separate
// questions, answered by PeerSenderAccepted and PeerPhaseAccepted.
bool Accepted(const NSpMessageHeader* m, std::int32_t what) {
  return m && m->what == what && PeerLengthAccepted(m);
}

// Accepts an empty slot (kNoCard) beside the cards 0..51, because a pass may fill fewer than four
// places. Repeated cards are not looked for here.
bool ValidCards(const TPass& cards) {
  for (TCard c : cards)
    if (c != kNoCard && (c < 0 || c > 51)) return false;
  return true;
}

// Offsets of the player list's arrays.
constexpr std::size_t kListCount = 28, kListKind = 32, kListNames = 33, kListInitials = 161,
                      kListPuppets = 225, kListIds = 354, kListSkills = 370, kListStyles = 374,
                      kListRatings = 378, kListReady = 394, kListPresence = 398, kListKinds = 402,
                      kListPuppetIds = 418, kListLength = 466;

// Offsets of the profile.
constexpr std::size_t kProfileId = 28, kProfileInitials = 32, kProfilePuppet = 48,
                      kProfileRating = 80, kProfileNewJoin = 84, kProfilePresence = 86,
                      kProfileGender = 90, kProfileIds = 94, kProfileLength = 106;

// Opens the join request data: BuildJoinRequestData writes these four bytes and ReadJoinRequest
// compares them.
constexpr std::uint8_t kJoinCode[4] = {'W', 'H', 'F', '!'};

}  // namespace

// --- Checks --------------------------------------------------------------------------------------

const TPeerMessageRule* PeerMessageRule(std::int32_t what) {
  // The pointer returned leads into the constant table, so callers need not free it and may keep
  // it.
  for (const TPeerMessageRule& r : kPeerRules)
    if (r.what == what) return &r;
  return nullptr;
}

// Both bounds are inclusive. A null message or a type without a row fails.
bool PeerLengthAccepted(const NSpMessageHeader* m) {
  const TPeerMessageRule* r = m ? PeerMessageRule(m->what) : nullptr;
  return r && m->messageLen >= r->minLength && m->messageLen <= r->maxLength;
}

// weHost tells whether this machine is the host, and senderAtTable whether the caller found the
// sender among the seated players. The message's own header supplies only the from id.
bool PeerSenderAccepted(const NSpMessageHeader* m, bool weHost, bool senderAtTable) {
  const TPeerMessageRule* r = m ? PeerMessageRule(m->what) : nullptr;
  if (!r) return false;
  switch (r->sender) {
    case TPeerSender::kHost:
      // Being seated is not asked for, so the host's messages are accepted before this machine has
      // a player list to look the host up in.
      return m->from == kNSpHostID;
    case TPeerSender::kJoinerToHost:
      // The host's own id is refused here, whereas kMemberToHost below lets the host send to
      // itself, as it may do with its own profile.
      return weHost && m->from != kNSpHostID && senderAtTable;
    case TPeerSender::kMemberToHost:
      return weHost && senderAtTable;
    case TPeerSender::kAtTable:
      return senderAtTable;
    case TPeerSender::kLibrary:
      // The library's own messages carry no sender; a peer's frame always does, so one
      // dressed as a system message is never taken for it.
      return m->from == 0;
    case TPeerSender::kNobody:
      // The type keeps its row, so its length is known, yet no sender may use it.
      return false;
  }
  return false;
}

// Each phase is one bit of the row's set, so a message may be allowed in several phases at once.
bool PeerPhaseAccepted(const NSpMessageHeader* m, std::int8_t phase) {
  const TPeerMessageRule* r = m ? PeerMessageRule(m->what) : nullptr;
  return r && (r->phases & PhaseBit(phase)) != 0;
}

// --- 128, 131, 137, 203: header only -------------------------------------------------------------

TPeerMessage BuildHeaderOnlyMessage(std::int32_t what, NSpPlayerID to) {
  // The length is the header alone, which must agree with the 28..28 rows of the types built this
  // way.
  return Writer(what, to, kPeerHeaderSize).Finish();
}

// --- 129 pass cards ------------------------------------------------------------------------------

TPeerMessage BuildPassCardsMessage(NSpPlayerID to, const TPassRecord& pass) {
  // The four cards end at 32 and the ids start at 42; the bytes between stay zero. The ids do not
  // lie on a four-byte boundary, so they must be read byte by byte, as Reader does.
  return Writer(kPassCardsMessage, to, 50)
      .Cards(28, pass.cards.data(), 4)
      .U32(42, std::uint32_t(pass.passerId))
      .U32(46, std::uint32_t(pass.recipientId))
      .Finish();
}

// Decodes into a local record and assigns it only after the checks, so a refused message leaves
// the caller's record as it was. The other readers keep to the same rule.
bool ReadPassCardsMessage(const NSpMessageHeader* m, TPassRecord* out) {
  if (!Accepted(m, kPassCardsMessage)) return false;
  Reader r(m);
  TPassRecord p;
  for (int i = 0; i < 4; ++i) p.cards[i] = r.Card(28 + i);
  p.passerId = r.I32(42);
  p.recipientId = r.I32(46);
  if (!ValidCards(p.cards)) return false;
  *out = p;
  return true;
}

// --- 130 passed cards ----------------------------------------------------------------------------

TPeerMessage BuildPassedCardsMessage(NSpPlayerID to, const TPass& cards) {
  // Carries no ids, only the four card bytes that fill 28..31.
  return Writer(kPassedCardsMessage, to, 32).Cards(28, cards.data(), 4).Finish();
}

bool ReadPassedCardsMessage(const NSpMessageHeader* m, TPass* out) {
  if (!Accepted(m, kPassedCardsMessage)) return false;
  Reader r(m);
  TPass cards;
  for (int i = 0; i < 4; ++i) cards[i] = r.Card(28 + i);
  if (!ValidCards(cards)) return false;
  *out = cards;
  return true;
}

// --- 132 play begin ------------------------------------------------------------------------------

TPeerMessage BuildPlayBeginMessage(NSpPlayerID to, const TPlayBeginRecord& begin) {
  // Five trick bytes fill 30..34, followed by the spades flag at 35. The leader's id goes out
  // twice, at 36 and 40, and the reader below takes the one at 36.
  return Writer(kPlayBeginMessage, to, 44)
      .U16(28, std::uint16_t(begin.trickNumber))
      .Cards(30, begin.trick.data(), 5)
      .U8(35, begin.spadesBroken)
      .U32(36, std::uint32_t(begin.leaderId))
      .U32(40, std::uint32_t(begin.leaderId))
      .Finish();
}

bool ReadPlayBeginMessage(const NSpMessageHeader* m, TPlayBeginRecord* out) {
  if (!Accepted(m, kPlayBeginMessage)) return false;
  Reader r(m);
  TPlayBeginRecord b;
  b.trickNumber = std::int16_t(r.U16(28));
  b.spadesBroken = r.U8(35) != 0;
  b.leaderId = r.I32(36);
  // Tricks are numbered from zero, so the thirteen of a hand are 0..12.
  if (b.trickNumber < 0 || b.trickNumber > 12) return false;
  *out = b;
  return true;
}

// --- 133 play card -------------------------------------------------------------------------------

TPeerMessage BuildPlayCardMessage(NSpPlayerID to, std::int32_t id, std::int16_t slot) {
  return Writer(kPlayCardMessage, to, 34)
      .U32(28, std::uint32_t(id))
      .U16(32, std::uint16_t(slot))
      .Finish();
}

bool ReadPlayCardMessage(const NSpMessageHeader* m, std::int32_t* id, std::int16_t* slot) {
  if (!Accepted(m, kPlayCardMessage)) return false;
  Reader r(m);
  // The sign matters: 0xFFFF becomes -1 and fails the test below. A slot is a place among thirteen
  // cards, 0..12.
  const auto s = std::int16_t(r.U16(32));
  if (s < 0 || s > 12) return false;
  *id = r.I32(28);
  *slot = s;
  return true;
}

// --- 134 deal, 136 hand information --------------------------------------------------------------

namespace {

// The layout shared by both messages: ids at 28, 32, 36 and 40, then hands of thirteen bytes at
// 44, 57, 70 and 83, ending at 96 where the first bidder's id stands. Without a first bidder those
// last four bytes stay zero, and the length is 100 either way.
TPeerMessage BuildDealRecord(std::int32_t what, NSpPlayerID to, const TDealRecord& d,
                             bool withFirstBidder) {
  Writer w(what, to, 100);
  for (int i = 0; i < 4; ++i) {
    w.U32(28 + 4 * i, std::uint32_t(d.ids[i]));
    w.Cards(44 + 13 * i, d.hands[i].data(), 13);
  }
  if (withFirstBidder) w.U32(96, std::uint32_t(d.firstBidderId));
  return w.Finish();
}

}  // namespace

TPeerMessage BuildDealMessage(NSpPlayerID to, const TDealRecord& deal) {
  return BuildDealRecord(kDealMessage, to, deal, true);
}

TPeerMessage BuildHandInfoMessage(NSpPlayerID to, const TDealRecord& hands) {
  return BuildDealRecord(kHandInfoMessage, to, hands, false);
}

bool ReadDealMessage(const NSpMessageHeader* m, TDealRecord* out) {
  // Two types share this reader, so the type test is spelled out instead of going through
  // Accepted, which knows one type at a time.
  if (!m || (m->what != kDealMessage && m->what != kHandInfoMessage) || !PeerLengthAccepted(m))
    return false;
  Reader r(m);
  TDealRecord d;
  // Both carry the whole deck: thirteen cards a hand, each of the 52 exactly once.
  bool seen[52] = {};
  for (int i = 0; i < 4; ++i) {
    d.ids[i] = r.I32(28 + 4 * i);
    for (int c = 0; c < 13; ++c) {
      const TCard card = r.Card(44 + 13 * i + c);
      // The range must be tested before seen is indexed, or a bad byte would reach outside the
      // array. Four hands of thirteen are 52 places, so with no repeats the whole deck is there
      // and no final count is needed.
      if (card < 0 || card > 51 || seen[card]) return false;
      seen[card] = true;
      d.hands[i][c] = card;
    }
  }
  // Hand information names no first bidder, so 0 is returned instead of whatever the sender left
  // in those bytes.
  d.firstBidderId = m->what == kDealMessage ? r.I32(96) : 0;
  *out = d;
  return true;
}

// --- 135 chat ------------------------------------------------------------------------------------

TPeerMessage BuildChatMessage(NSpPlayerID to, const std::string& text) {
  // Stops at an embedded NUL, since the reader would stop there too, and cuts longer text without
  // telling the caller.
  const std::size_t n = std::min(strnlen(text.c_str(), text.size()), std::size_t(kMaxChatLength));
  // The extra byte is the closing NUL, already zero from the fill. An empty text thus makes 28 + 0
  // + 1 = 29 bytes, the shortest length the table accepts.
  Writer w(kChatMessage, to, kPeerHeaderSize + n + 1);
  for (std::size_t i = 0; i < n; ++i) w.U8(28 + i, WindowsToMacRomanByte(std::uint8_t(text[i])));
  return w.Finish();
}

bool ReadChatMessage(const NSpMessageHeader* m, std::string* out) {
  if (!Accepted(m, kChatMessage)) return false;
  Reader r(m);
  std::string text;
  // Ends at the first NUL or at the end of the message, whichever comes first, so a missing NUL
  // does no harm.
  for (std::size_t at = 28; at < r.Size() && r.U8(at) != 0; ++at)
    text += char(MacRomanToWindowsByte(r.U8(at)));
  // A message of the greatest length with no closing NUL holds one character more than the limit,
  // and this takes it off.
  if (text.size() > std::size_t(kMaxChatLength)) text.resize(kMaxChatLength);
  *out = std::move(text);
  return true;
}

// --- 139 rules -----------------------------------------------------------------------------------

TPeerMessage BuildRulesMessage(NSpPlayerID to, const TGameRules& rules) {
  Writer w(kRulesMessage, to, 64);
  // The whole struct is copied first for the sake of its single-byte fields, then its six integers
  // are overwritten big-endian; the other order would undo them. The message therefore mirrors the
  // struct in memory: gameTo at 32 is byte 4 of TGameRules. The struct must fit in the 64 - 28 =
  // 36 bytes of the body, and moving a field means changing both functions here.
  w.Bytes(28, &rules, sizeof rules);
  w.U32(32, std::uint32_t(rules.gameTo))
      .U32(36, std::uint32_t(rules.handicap))
      .U32(42, std::uint32_t(rules.passCountNil))
      .U32(46, std::uint32_t(rules.passCountBlindNil))
      .U32(52, std::uint32_t(rules.sandbagsCount))
      .U32(56, std::uint32_t(rules.sandbagsPenalty));
  return w.Finish();
}

bool ReadRulesMessage(const NSpMessageHeader* m, TGameRules* out) {
  if (!Accepted(m, kRulesMessage)) return false;
  Reader r(m);
  TGameRules rules;
  // The raw copy leaves the six integers in the sender's big-endian order, so they are read again
  // one by one below.
  std::memcpy(&rules, r.Span(28, sizeof rules).data(), sizeof rules);
  rules.gameTo = r.I32(32);
  rules.handicap = r.I32(36);
  rules.passCountNil = r.I32(42);
  rules.passCountBlindNil = r.I32(46);
  rules.sandbagsCount = r.I32(52);
  rules.sandbagsPenalty = r.I32(56);
  // Rules are refused, not mended: if SanitizeRules would change a single byte, the sender's table
  // and ours would play by different rules. It works on a copy so that the two can be compared.
  TGameRules sane = rules;
  SanitizeRules(sane);
  if (std::memcmp(&sane, &rules, sizeof rules) != 0) return false;
  *out = rules;
  return true;
}

// --- 140 location --------------------------------------------------------------------------------

TPeerMessage BuildLocationMessage(NSpPlayerID to, const std::string& name, std::int16_t extra) {
  // The name field takes 28..91, with at most 63 characters after its length byte, and the extra
  // value takes the last two bytes.
  return Writer(kLocationMessage, to, 94)
      .Text(28, 64, name.c_str(), true)
      .U16(92, std::uint16_t(extra))
      .Finish();
}

// The shorter form has no extra value: hasExtra is then false and extra is 0. Callers should look
// at hasExtra, since 0 can also be a sent value.
bool ReadLocationMessage(const NSpMessageHeader* m, std::string* name, std::int16_t* extra,
                         bool* hasExtra) {
  if (!Accepted(m, kLocationMessage)) return false;
  Reader r(m);
  char text[64];
  r.Text(28, 64, text, sizeof text, false);
  *name = text;
  *hasExtra = r.Size() == 94;
  *extra = *hasExtra ? std::int16_t(r.U16(92)) : 0;
  return true;
}

// --- 199 blind nil, 200 bid ----------------------------------------------------------------------

TPeerMessage BuildBlindNilMessage(NSpPlayerID to, std::int32_t id, std::uint8_t decision) {
  // The decision is a single byte at 32, and the last byte of the 34 stays zero.
  return Writer(kBlindNilMessage, to, 34).U32(28, std::uint32_t(id)).U8(32, decision).Finish();
}

// Any decision but 0 counts as blind nil. The 33-byte form is enough, because nothing past the
// decision is read.
bool ReadBlindNilMessage(const NSpMessageHeader* m, std::int32_t* id, bool* blindNil) {
  if (!Accepted(m, kBlindNilMessage)) return false;
  Reader r(m);
  *id = r.I32(28);
  *blindNil = r.U8(32) != 0;
  return true;
}

TPeerMessage BuildBidMessage(NSpPlayerID to, std::int32_t id, std::int16_t bid) {
  return Writer(kBidMessage, to, 34).U32(28, std::uint32_t(id)).U16(32, std::uint16_t(bid)).Finish();
}

bool ReadBidMessage(const NSpMessageHeader* m, std::int32_t* id, std::int16_t* bid) {
  if (!Accepted(m, kBidMessage)) return false;
  Reader r(m);
  // Read as signed so that 0xFFFF arrives as -1, the lowest value accepted; the highest is 13, one
  // for each trick of a hand.
  const auto b = std::int16_t(r.U16(32));
  if (b < -1 || b > 13) return false;
  *id = r.I32(28);
  *bid = b;
  return true;
}

// --- 201 player list -----------------------------------------------------------------------------

TPeerMessage BuildPlayerListMessage(NSpPlayerID to, const TNetPlayerList& list) {
  // Sent at full length whatever the number of players; the places of empty seats stay zero.
  Writer w(kPlayerListMessage, to, kListLength);
  const int n = std::clamp<int>(list.count, 0, 4);
  w.U32(kListCount, std::uint32_t(list.count)).U8(kListKind, list.kind);
  for (int i = 0; i < n; ++i) {
    const TNetPlayerListEntry& e = list.entries[i];
    // The message holds one array per field, not one record per player, so each field has its own
    // stride. For the player at index 2 the name is at 33 + 64 = 97, the initials at 161 + 32 =
    // 193 and the id at 354 + 8 = 362.
    w.Text(kListNames + 32 * i, 32, e.name, true)
        .Text(kListInitials + 16 * i, 16, e.initials, true)
        .Text(kListPuppets + 32 * i, 32, e.puppet, true)
        .U32(kListIds + 4 * i, std::uint32_t(e.id))
        .U8(kListSkills + i, e.skill)
        .U8(kListStyles + i, e.style)
        .U32(kListRatings + 4 * i, std::uint32_t(e.rating))
        .U8(kListReady + i, e.ready)
        .U32(kListKinds + 4 * i, std::uint32_t(e.puppetKind));
    for (int side = 0; side < 3; ++side)
      w.U32(kListPuppetIds + 12 * i + 4 * side, std::uint32_t(e.puppetIds[side]));
  }
  w.U32(kListPresence, std::uint32_t(list.puppetIdsPresent));
  return w.Finish();
}

// The own id is needed because a list is good only for a machine that finds itself in it. One bad
// entry refuses the whole list, so a half-checked table never reaches the caller.
bool ReadPlayerListMessage(const NSpMessageHeader* m, NSpPlayerID ownId, TNetPlayerList* out) {
  if (!Accepted(m, kPlayerListMessage)) return false;
  Reader r(m);
  TNetPlayerList list;
  list.count = r.I32(kListCount);
  list.kind = r.U8(kListKind);
  if (list.count < 1 || list.count > 4 || list.kind > kListQuiet) return false;
  // Anything shorter than the full 466 bytes counts as the older form, whose puppet kinds and ids
  // are then left at their defaults.
  list.olderForm = r.Size() < kListLength;
  list.puppetIdsPresent = list.olderForm ? 0 : r.I32(kListPresence);
  int own = 0;
  for (int i = 0; i < list.count; ++i) {
    TNetPlayerListEntry& e = list.entries[i];
    r.Text(kListNames + 32 * i, 32, e.name, sizeof e.name, true);
    r.Text(kListInitials + 16 * i, 16, e.initials, sizeof e.initials, true);
    r.Text(kListPuppets + 32 * i, 32, e.puppet, sizeof e.puppet, false);
    e.id = r.I32(kListIds + 4 * i);
    e.skill = r.U8(kListSkills + i);
    e.style = r.U8(kListStyles + i);
    e.rating = r.I32(kListRatings + 4 * i);
    e.ready = r.U8(kListReady + i) != 0;
    if (!list.olderForm) {
      e.puppetKind = r.I32(kListKinds + 4 * i);
      // A puppet kind outside 1..4 is replaced by 3 and does not cost the whole list, unlike a bad
      // id or level.
      if (e.puppetKind < 1 || e.puppetKind > 4) e.puppetKind = 3;
      if (list.puppetIdsPresent >= 1)
        for (int side = 0; side < 3; ++side)
          e.puppetIds[side] = r.I32(kListPuppetIds + 12 * i + 4 * side);
    }
    // A skill other than 0 marks a computer player, and the id must agree with it: -3 with skill 2
    // and style 1 passes, while -3 with skill 0 is taken for a human and refused because a human's
    // id is at least 1.
    const bool computer = e.skill != 0;
    if (computer ? (e.id > -2 || e.id < -4 || e.skill > 4 || e.style < 1 || e.style > 3)
                 : e.id < 1)
      return false;
    // Comparing with the earlier entries is enough to find any repeated id.
    for (int j = 0; j < i; ++j)
      if (list.entries[j].id == e.id) return false;
    own += e.id == ownId;
  }
  // This machine must be in the list, and the host must hold the first entry. Repeated ids are
  // already refused, so the count can only be 0 or 1 here.
  if (own != 1 || list.entries[0].id != kNSpHostID) return false;
  *out = list;
  return true;
}

// --- 202 player profile --------------------------------------------------------------------------

TPeerMessage BuildPlayerProfileMessage(NSpPlayerID to, const TPlayerProfile& p) {
  // Always the full form: the presence field is set to 1, so the reader will take the three puppet
  // ids even where they are 0.
  Writer w(kPlayerProfileMessage, to, kProfileLength);
  w.U32(kProfileId, std::uint32_t(p.id))
      .Text(kProfileInitials, 16, p.initials, true)
      .Text(kProfilePuppet, 32, p.puppet, true)
      .U32(kProfileRating, std::uint32_t(p.rating))
      .U8(kProfileNewJoin, p.newJoin)
      .U32(kProfilePresence, 1)
      .U32(kProfileGender, std::uint32_t(p.gender));
  for (int side = 0; side < 3; ++side) w.U32(kProfileIds + 4 * side, std::uint32_t(p.puppetIds[side]));
  return w.Finish();
}

bool ReadPlayerProfileMessage(const NSpMessageHeader* m, TPlayerProfile* out) {
  if (!Accepted(m, kPlayerProfileMessage)) return false;
  Reader r(m);
  TPlayerProfile p;
  p.id = r.I32(kProfileId);
  r.Text(kProfileInitials, 16, p.initials, sizeof p.initials, true);
  r.Text(kProfilePuppet, 32, p.puppet, sizeof p.puppet, false);
  p.rating = r.I32(kProfileRating);
  // An 84-byte profile ends right before this flag, so the size is tested first and a missing flag
  // means no new join.
  p.newJoin = r.Size() > kProfileNewJoin && r.U8(kProfileNewJoin) != 0;
  p.olderForm = r.Size() < kProfileLength;
  // The ids count only in a full-length profile whose presence field is at least 1. The gender
  // below depends on the length alone.
  p.puppetIdsPresent = !p.olderForm && r.I32(kProfilePresence) >= 1;
  if (!p.olderForm) {
    p.gender = r.I32(kProfileGender);
    // A value outside 1..4 becomes 3, as with the puppet kind in the player list, and the profile
    // is still accepted.
    if (p.gender < 1 || p.gender > 4) p.gender = 3;
  }
  if (p.puppetIdsPresent)
    for (int side = 0; side < 3; ++side) p.puppetIds[side] = r.I32(kProfileIds + 4 * side);
  *out = p;
  return true;
}

// --- 204 remove, 205 add computer, 206 rating points ---------------------------------------------

TPeerMessage BuildPlayerRemoveMessage(std::int32_t id) {
  // The id names the player to remove; the addressee is everyone.
  return Writer(kPlayerRemoveMessage, kNSpAllPlayers, 32).U32(28, std::uint32_t(id)).Finish();
}

bool ReadPlayerRemoveMessage(const NSpMessageHeader* m, std::int32_t* id) {
  if (!Accepted(m, kPlayerRemoveMessage)) return false;
  *id = Reader(m).I32(28);
  return true;
}

// The puppet name has a 64-byte field here, against 32 bytes in the player list, so a name of more
// than 31 characters arrives whole in this message but cut in the list.
TPeerMessage BuildAddComputerMessage(const TComputerPlayerRecord& c) {
  return Writer(kPlayerAddComputerMessage, kNSpAllPlayers, 98)
      .U32(28, std::uint32_t(c.id))
      .U8(32, c.skill)
      .U8(33, c.style)
      .Text(34, 64, c.puppet, true)
      .Finish();
}

bool ReadAddComputerMessage(const NSpMessageHeader* m, TComputerPlayerRecord* out) {
  if (!Accepted(m, kPlayerAddComputerMessage)) return false;
  Reader r(m);
  TComputerPlayerRecord c;
  c.id = r.I32(28);
  c.skill = r.U8(32);
  c.style = r.U8(33);
  r.Text(34, 64, c.puppet, sizeof c.puppet, false);
  // The same limits as for a computer player in the player list: ids -4..-2, skill 1..4, style
  // 1..3. A change to one must be made in the other.
  if (c.id < -4 || c.id > -2 || c.skill < 1 || c.skill > 4 || c.style < 1 || c.style > 3)
    return false;
  *out = c;
  return true;
}

TPeerMessage BuildRatingPointsMessage(NSpPlayerID to, std::uint32_t points) {
  return Writer(kRatingPointsMessage, to, 32).U32(28, points).Finish();
}

// Written unsigned and read signed, with the same bits: 0xFFFFFFFF arrives as -1.
bool ReadRatingPointsMessage(const NSpMessageHeader* m, std::int32_t* points) {
  if (!Accepted(m, kRatingPointsMessage)) return false;
  *points = Reader(m).I32(28);
  return true;
}

// --- 300 custom picture --------------------------------------------------------------------------

TPeerMessage BuildGlimletImageMessage(NSpPlayerID to, std::span<const std::uint8_t> jpeg) {
  // Too large a picture is dropped whole, not cut, and the message then says that there is none.
  if (jpeg.size() > std::size_t(kMaxGlimletBytes)) jpeg = {};
  const auto n = std::uint32_t(jpeg.size());
  Writer w(kGlimletImageMessage, to, 48 + n);
  if (n) {
    // The size is written twice, as 32 bits at 38 and as 16 bits at 46, and the reader wants both
    // to agree. It reads the second as signed, so kMaxGlimletBytes must stay at or below 32767; a
    // size of 40000 would come back as -25536.
    w.U32(28, 1).U32(38, n).U16(42, 1).U16(44, 1).U16(46, std::uint16_t(n));
    w.Bytes(48, jpeg.data(), n);
  }
  return w.Finish();
}

// True means the message was well formed, not that a picture came: callers must look at
// hasPicture. The jpeg bytes are a view into the message and must be copied if they are to outlive
// it.
bool ReadGlimletImageMessage(const NSpMessageHeader* m, TGlimletImage* out) {
  if (!Accepted(m, kGlimletImageMessage)) return false;
  Reader r(m);
  TGlimletImage g;
  const std::uint32_t flags = r.U32(28);
  const std::uint16_t chunks = r.U16(42), chunk = r.U16(44);
  const auto bytes = std::int16_t(r.U16(46));
  // Anything but one whole picture in one chunk means the sender has none.
  if ((flags & 1) && chunks == 1 && chunk == 1 && bytes > 0 &&
      r.Size() == 48 + std::size_t(bytes) && r.U32(38) == std::uint32_t(bytes)) {
    g.hasPicture = true;
    g.jpeg = r.Span(48, std::size_t(bytes));
  }
  *out = g;
  return true;
}

// --- 301 CE puppet request, 302 CE puppet chunk --------------------------------------------------

TPeerMessage BuildWantCEPuppetMessage(NSpPlayerID to, const TCEPuppetRequest& q) {
  // Stamp, side and image index stand at 40, 44 and 48 as in the chunk message, but the chunk
  // index is at 52 here and at 60 there, where 52 holds the image id.
  return Writer(kPlayerWantsCEPuppetMessage, to, 56)
      .U32(40, q.stamp)
      .U32(44, q.side)
      .U32(48, q.imageIndex)
      .U32(52, q.chunkIndex)
      .Finish();
}

bool ReadWantCEPuppetMessage(const NSpMessageHeader* m, TCEPuppetRequest* out) {
  if (!Accepted(m, kPlayerWantsCEPuppetMessage)) return false;
  Reader r(m);
  TCEPuppetRequest q;
  q.stamp = r.U32(40);
  q.side = r.U32(44);
  q.imageIndex = r.U32(48);
  q.chunkIndex = r.U32(52);
  // Sides are 0..2, the index range of the three puppet ids. The value is unsigned, so one
  // comparison is enough.
  if (q.side > 2) return false;
  *out = q;
  return true;
}

TPeerMessage BuildCEPuppetMessage(NSpPlayerID to, const TCEPuppetChunk& c) {
  // Bytes beyond kCEChunkSize are left out, so a caller must split the image itself. The field at
  // 64 carries the fixed chunk size and the one at 68 the bytes really present, which may be fewer
  // in a last chunk.
  const std::size_t n = std::min(c.bytes.size(), std::size_t(kCEChunkSize));
  return Writer(kPlayerCEPuppetMessage, to, 72 + n)
      .U32(32, c.flags)
      .U32(40, c.stamp)
      .U32(44, c.side)
      .U32(48, c.imageIndex)
      .U32(52, std::uint32_t(c.imageId))
      .U32(56, c.totalLength)
      .U32(60, c.chunkIndex)
      .U32(64, kCEChunkSize)
      .U32(68, std::uint32_t(n))
      .Bytes(72, c.bytes.data(), n)
      .Finish();
}

bool ReadCEPuppetMessage(const NSpMessageHeader* m, TCEPuppetChunk* out) {
  if (!Accepted(m, kPlayerCEPuppetMessage)) return false;
  Reader r(m);
  TCEPuppetChunk c;
  c.flags = r.U32(32);
  c.stamp = r.U32(40);
  c.side = r.U32(44);
  c.imageIndex = r.U32(48);
  c.imageId = r.I32(52);
  c.totalLength = r.U32(56);
  c.chunkIndex = r.U32(60);
  const std::uint32_t bytes = r.U32(68);
  // The stated byte count must match the message exactly: 100 bytes need a length of 172. Stray or
  // missing bytes refuse the chunk.
  if (c.side > 2 || bytes > std::uint32_t(kCEChunkSize) || r.Size() != 72 + bytes) return false;
  // A view into the message, to be copied before the message is released.
  c.bytes = r.Span(72, bytes);
  *out = c;
  return true;
}

// --- The library's messages ----------------------------------------------------------------------

namespace {

// A library message's player id and length-prefixed name, the name as Windows text.
bool ReadLibraryPlayer(const NSpMessageHeader* m, std::int32_t what, std::size_t idAt,
                       std::size_t nameAt, NSpPlayerID* id, std::string* name) {
  // The length check has to come first, because the id below is copied straight from the message
  // without Reader's bounds test.
  if (!Accepted(m, what)) return false;
  Reader r(m);
  char text[32];
  r.Text(nameAt, 32, text, sizeof text, true);
  // Copied in the machine's own byte order, since the library fills this struct, unlike the
  // big-endian bodies of the peer messages. The memcpy also spares any demand on alignment.
  std::memcpy(id, reinterpret_cast<const std::uint8_t*>(m) + idAt, sizeof *id);
  *name = text;
  return true;
}

}  // namespace

// The joined and left structs hold the id and the name at different places, so each wrapper passes
// its own offsets.
bool ReadPlayerJoinedMessage(const NSpMessageHeader* m, NSpPlayerID* id, std::string* name) {
  return ReadLibraryPlayer(m, kNSpPlayerJoined, offsetof(NSpPlayerJoinedMessage, id),
                           offsetof(NSpPlayerJoinedMessage, name), id, name);
}

bool ReadPlayerLeftMessage(const NSpMessageHeader* m, NSpPlayerID* id, std::string* name) {
  return ReadLibraryPlayer(m, kNSpPlayerLeft, offsetof(NSpPlayerLeftMessage, playerID),
                           offsetof(NSpPlayerLeftMessage, playerName), id, name);
}

// --- Join requests -------------------------------------------------------------------------------

std::vector<std::uint8_t> BuildJoinRequestData(std::uint32_t version, std::uint32_t skipVersion) {
  // The code fills bytes 0..3 and the two versions 8..15. Bytes 4..7, which the reader takes as
  // the kind, stay zero.
  std::vector<std::uint8_t> d(kJoinCustomDataSize, 0);
  std::memcpy(d.data(), kJoinCode, 4);
  PutBigEndian32(&d[8], version);
  PutBigEndian32(&d[12], skipVersion);
  return d;
}

void ReadJoinRequest(const NSpJoinRequestMessage& request, std::string* name,
                     std::string* password, TJoinRequestData* data) {
  auto text = [](const unsigned char* p) {
    // The first byte is the length and the text follows it. The length is capped at 31, so a byte
    // of 200 cannot read beyond a 32-byte field. The characters are taken over without conversion.
    return std::string(reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], 31));
  };
  *name = text(request.name);
  *password = text(request.password);
  TJoinRequestData d;
  // The length stated in the request is capped at the size of the array before it is relied on.
  const std::uint32_t n = std::min<std::uint32_t>(request.customDataLen, kNSpMaxCustomDataLength);
  // Shorter data leaves the record as constructed, with present not set. With enough data the
  // numbers are filled in even when the code differs, so callers must look at codeMatches before
  // using them.
  if (n >= kJoinCustomDataSize) {
    const std::uint8_t* c = request.customData;
    d.present = true;
    d.codeMatches = std::memcmp(c, kJoinCode, 4) == 0;
    d.kind = GetBigEndian32(c + 4);
    d.version = GetBigEndian32(c + 8);
    d.skipVersion = GetBigEndian32(c + 12);
  }
  *data = d;
}
