// SPDX-License-Identifier: MIT
// The network player table.
#include "netgame/NetPlayers.h"

#include <cstring>
#include <string>

#include "engine/TextMaps.h"

// Keeps up to four player rows in host order and turns their indexes and ids into screen seats.
// Readers accept just the rows below the count and fall back to a fixed answer, while writers
// accept all four, so a new row can be filled before the count is raised. A removal closes the gap
// and corrects this machine's own index, on which the seat arithmetic rests. Some setters also
// touch a second field, so their order matters when a row is reused.
TNetPlayer gNetPlayers[kMaxNetPlayers];
std::int16_t gNetPlayerCount = 0;
std::int16_t gMyNetPlayerIndex = 0;

namespace {

// Asked again at each InitNetPlayer rather than remembered, so a changed setting reaches the next
// new row.
const char* (*gOwnPuppetSource)() = nullptr;

bool Readable(int index) { return index >= 0 && index < gNetPlayerCount && index < kMaxNetPlayers; }
bool Writable(int index) { return index >= 0 && index < kMaxNetPlayers; }

// Cuts to fit and terminates: 20 characters into initials[16] store 15 and a NUL at 15. Null
// stores the empty text. The text must not lie inside the same field, since memcpy forbids
// overlap.
template <std::size_t N>
void Store(char (&field)[N], const char* text) {
  std::size_t n = 0;
  if (text)
    while (n + 1 < N && text[n]) ++n;
  if (n) std::memcpy(field, text, n);
  field[n] = 0;
}

// Stops at the field's end even without a terminator there, and the capacity counts the NUL:
// "ABCDE" into 4 bytes gives "ABC".
void CopyOut(const char* field, std::size_t fieldSize, char* out, std::size_t capacity) {
  if (!out || capacity == 0) return;
  std::size_t n = 0;
  while (n < fieldSize && n + 1 < capacity && field[n]) ++n;
  std::memcpy(out, field, n);
  out[n] = 0;
}

}  // namespace

void SetNetPlayerOwnPuppetSource(const char* (*source)()) { gOwnPuppetSource = source; }

// The write bound lets a row be saved while it lies past the count. A false answer leaves out
// untouched.
bool GetNetPlayerRecord(int index, TNetPlayer& out) {
  if (!Writable(index)) return false;
  out = gNetPlayers[index];
  return true;
}

std::int32_t NetPlayerID(int index) { return Readable(index) ? gNetPlayers[index].id : 0; }

void GetNetPlayerName(int index, char* out, std::size_t capacity) {
  if (Readable(index))
    CopyOut(gNetPlayers[index].name, sizeof gNetPlayers[index].name, out, capacity);
  else if (out && capacity)
    out[0] = 0;
}

void GetNetPlayerInitials(int index, char* out, std::size_t capacity) {
  if (Readable(index))
    CopyOut(gNetPlayers[index].initials, sizeof gNetPlayers[index].initials, out, capacity);
  else if (out && capacity)
    out[0] = 0;
}

void GetNetPlayerPuppet(int index, char* out, std::size_t capacity) {
  if (Readable(index))
    CopyOut(gNetPlayers[index].puppet, sizeof gNetPlayers[index].puppet, out, capacity);
  else if (out && capacity)
    out[0] = 0;
}

std::uint8_t NetPlayerPuppetKind(int index) {
  return Readable(index) ? gNetPlayers[index].puppetKind : 1;
}

std::int32_t NetPlayerPuppetId(int index, int side) {
  return Readable(index) && side >= 0 && side < 3 ? gNetPlayers[index].puppetIds[side] : -1;
}

std::uint8_t NetPlayerSkill(int index) { return Readable(index) ? gNetPlayers[index].skill : 0; }
std::uint8_t NetPlayerStyle(int index) { return Readable(index) ? gNetPlayers[index].style : 0; }
std::int32_t NetPlayerRating(int index) { return Readable(index) ? gNetPlayers[index].rating : 0; }
std::uint8_t NetPlayerReady(int index) { return Readable(index) ? gNetPlayers[index].ready : 0; }
std::uint8_t NetPlayerPassDone(int index) {
  return Readable(index) ? gNetPlayers[index].passDone : 1;
}
std::uint8_t NetPlayerPuppetMissing(int index) {
  return Readable(index) ? gNetPlayers[index].puppetMissing : 0;
}

void GetNetPlayerPassedCards(int index, TPass& out) {
  out = Readable(index) ? gNetPlayers[index].passedCards : kEmptyPass;
}

std::uint8_t NetPlayerImagesRequested(int index) {
  // A row not marked missing answers as already asked, so the missing flag has to be set before a
  // fetch consults this.
  if (!Readable(index) || !gNetPlayers[index].puppetMissing) return 1;
  return gNetPlayers[index].imagesRequested;
}

// Replaces the row whole; the side effects of the single setters, such as a computer skill setting
// ready, do not run.
void SetNetPlayerRecord(int index, const TNetPlayer& record) {
  if (!Writable(index)) return;
  gNetPlayers[index] = record;
  // a record from the wire may lack its terminators
  gNetPlayers[index].name[sizeof record.name - 1] = 0;
  gNetPlayers[index].initials[sizeof record.initials - 1] = 0;
  gNetPlayers[index].puppet[sizeof record.puppet - 1] = 0;
}

void SetNetPlayerID(int index, std::int32_t id) {
  if (Writable(index)) gNetPlayers[index].id = id;
}
// Names come from other machines and are shown in bubbles, menus and chat lines.
void SetNetPlayerName(int index, const char* name) {
  if (Writable(index)) Store(gNetPlayers[index].name, WithoutControlCharacters(name ? name : "").c_str());
}
void SetNetPlayerInitials(int index, const char* initials) {
  if (Writable(index))
    Store(gNetPlayers[index].initials, WithoutControlCharacters(initials ? initials : "").c_str());
}

void SetNetPlayerPuppetKind(int index, std::uint8_t kind) {
  if (!Writable(index)) return;
  // Compared before the store below, after which the two would match in every case.
  if (gNetPlayers[index].puppetKind == kind) gNetPlayers[index].imagesRequested = 0;
  gNetPlayers[index].puppetKind = kind;
}

void SetNetPlayerPuppet(int index, const char* puppet) {
  if (!Writable(index)) return;
  if (!puppet) puppet = "";
  // Refused rather than cut, since a shortened identifier could name another puppet: 32 characters
  // fit, 33 do not.
  if (std::strlen(puppet) >= sizeof gNetPlayers[index].puppet) return;
  if (std::strcmp(gNetPlayers[index].puppet, puppet) != 0) gNetPlayers[index].imagesRequested = 0;
  Store(gNetPlayers[index].puppet, puppet);
}

void SetNetPlayerPuppetId(int index, int side, std::int32_t id) {
  if (Writable(index) && side >= 0 && side < 3) gNetPlayers[index].puppetIds[side] = id;
}

void SetNetPlayerSkill(int index, std::uint8_t skill) {
  if (!Writable(index)) return;
  gNetPlayers[index].skill = skill;
  // Going back to skill 0 leaves ready as it was; ClearHumanReady or SetNetPlayerReady has to
  // lower it.
  if (skill != 0) gNetPlayers[index].ready = 1;
}

void SetNetPlayerStyle(int index, std::uint8_t style) {
  if (Writable(index)) gNetPlayers[index].style = style;
}
void SetNetPlayerRating(int index, std::int32_t rating) {
  if (Writable(index)) gNetPlayers[index].rating = rating;
}

void SetNetPlayerReady(int index, std::uint8_t ready) {
  if (!Writable(index)) return;
  // Looks at the skill already in the row, so a reused row needs its new skill stored first.
  gNetPlayers[index].ready = gNetPlayers[index].skill != 0 ? 1 : ready;
}

void SetNetPlayerPassDone(int index, std::uint8_t done) {
  if (Writable(index)) gNetPlayers[index].passDone = done;
}
void SetNetPlayerPassedCards(int index, const TPass& cards) {
  if (Writable(index)) gNetPlayers[index].passedCards = cards;
}
void SetNetPlayerPuppetMissing(int index, std::uint8_t missing) {
  if (Writable(index)) gNetPlayers[index].puppetMissing = missing;
}
void SetNetPlayerImagesRequested(int index, std::uint8_t requested) {
  if (Writable(index)) gNetPlayers[index].imagesRequested = requested;
}

// Leaves the count alone; the caller raises it once the row is filled. The cleared record means id
// 0, human, not ready.
void InitNetPlayer(int index) {
  if (!Writable(index)) return;
  TNetPlayer& p = gNetPlayers[index];
  p = TNetPlayer{};
  Store(p.name, "Orvo");
  Store(p.initials, "OVB");
  const char* own = gOwnPuppetSource ? gOwnPuppetSource() : "";
  if (own && std::strlen(own) < sizeof p.puppet) Store(p.puppet, own);
  p.puppetKind = 3;
  p.puppetIds[0] = p.puppetIds[1] = p.puppetIds[2] = -1;
  p.style = 2;
  p.passDone = 1;
  p.passedCards = kEmptyPass;
}

// The row keeps its player, with name, id, skill and image-set ids, and loses just the puppet.
void ResetNetPlayerPuppet(int index) {
  if (!Writable(index)) return;
  TNetPlayer& p = gNetPlayers[index];
  p.puppetKind = 3;
  p.puppetMissing = 0;
  p.imagesRequested = 0;
  p.puppet[0] = 0;
}

void ResetNetPlayerPuppets() {
  for (int i = 0; i < kMaxNetPlayers; ++i) ResetNetPlayerPuppet(i);
}

void ClearHumanReady() {
  for (int i = 0; i < gNetPlayerCount && i < kMaxNetPlayers; ++i)
    if (gNetPlayers[i].skill == 0) gNetPlayers[i].ready = 0;
}

void SetAllNetPlayersReady() {
  for (auto& p : gNetPlayers) p.ready = 1;
}

void ResetPassing() {
  for (auto& p : gNetPlayers) {
    p.passDone = 1;
    p.passedCards = kEmptyPass;
  }
}

int CountHumanPlayers() {
  int n = 0;
  for (int i = 0; i < gNetPlayerCount && i < kMaxNetPlayers; ++i) n += gNetPlayers[i].skill == 0;
  return n;
}

int FindNetPlayer(std::int32_t id) {
  for (int i = 0; i < gNetPlayerCount && i < kMaxNetPlayers; ++i)
    if (gNetPlayers[i].id == id) return i;
  return -1;
}

void RemoveNetPlayer(std::int32_t id) { RemoveNetPlayerAt(FindNetPlayer(id)); }

void RemoveNetPlayerAt(int index) {
  if (!Readable(index)) return;
  // Copying down keeps the host's order. The old last row keeps a stale copy past the count, where
  // the readers do not look.
  for (int i = index; i + 1 < gNetPlayerCount && i + 1 < kMaxNetPlayers; ++i)
    gNetPlayers[i] = gNetPlayers[i + 1];
  // With own index 2 and row 1 removed, this machine's row has moved to 1. Removal of the own row
  // is not adjusted for here; HandlePlayerRemoveMessage takes that case earlier.
  if (index < gMyNetPlayerIndex) --gMyNetPlayerIndex;
  --gNetPlayerCount;
}

bool IsComputerPlayer(int seat) {
  const int index = NetPlayerIndexOfPosition(seat);
  return index >= 0 && gNetPlayers[index].skill != 0;
}

int NetPlayerIndexOfPosition(int seat) {
  if (seat < 1 || seat > 4) return -1;
  // Seat 1 is this machine and the others follow in table order: own index 2 and seat 3 give (3 -
  // 1 + 2) % 4 = 0, the host.
  const int index = ((seat - 1 + gMyNetPlayerIndex) % 4 + 4) % 4;
  return index < gNetPlayerCount ? index : -1;
}

int PositionOfNetPlayerIndex(int index) {
  if (index < 0 || index >= kMaxNetPlayers) return 0;
  // The inverse mapping. Own index 1 and index 0 give -1, which the added 4 turns into 3, so seat
  // 4. The count is not looked at, so an unused row has a seat too.
  return (((index - gMyNetPlayerIndex) % 4) + 4) % 4 + 1;
}

TSeat SeatOfNetPlayer(std::int32_t id) {
  const int index = FindNetPlayer(id);
  return index < 0 ? TSeat(0) : TSeat(PositionOfNetPlayerIndex(index));
}

std::int32_t NetPlayerIdAt(TSeat seat) {
  if (seat < 1 || seat > 4) return 0;
  return NetPlayerID(NetPlayerIndexOfPosition(seat));
}
