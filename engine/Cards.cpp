// SPDX-License-Identifier: MIT
// Card and seat operations and the checks applied to rules and levels from outside.
#include "engine/Cards.h"

#include <algorithm>
#include <initializer_list>

// Converts between ranks, suits and card values, steps backwards round the table, and unpacks game
// mode codes by their bytes in memory. The two sanitizers edit the caller's record in place,
// judging each field alone, so one bad value costs only its own setting. None of it keeps state
// between calls.
TCard MakeCard(int rank, int suit) {
  if (suit < 0 || suit > 3) return kNoCard;
  return static_cast<TCard>(rank + 13 * suit);
}

TSeat PreviousPlayer(TSeat seat) {
  // The signed reading sends bytes from 128 up here, so 200 counts as -56 and gives 4; the next
  // line catches 5..127.
  if (static_cast<std::int8_t>(seat) <= 1) return 4;
  return seat > 4 ? 4 : seat - 1;
}

namespace {

template <typename T>
void KeepIfListed(T& field, std::initializer_list<T> allowed, T fallback) {
  if (std::find(allowed.begin(), allowed.end(), field) == allowed.end()) field = fallback;
}

// Fields of a packed record cannot bind to a reference; pass them through a local.
template <typename T>
T Checked(T value, std::initializer_list<T> allowed, T fallback) {
  KeepIfListed(value, allowed, fallback);
  return value;
}

// Only an exact 1 counts as set: a 2 becomes the default, not true.
std::uint8_t CheckedFlag(std::uint8_t value, std::uint8_t fallback) {
  return (value == 0 || value == 1) ? value : fallback;
}

}  // namespace

void SanitizeRules(TGameRules& r) {
  const TGameRules& d = kDefaultGameRules;
  // T is spelled out because a byte field and a list of int literals would deduce different types.
  // A value between listed ones is not rounded: a sandbagsCount of 16 becomes 10, not 15.
  r.gameTo = Checked<std::int32_t>(r.gameTo, {250, 500, 1000, 1500, 2000}, d.gameTo);
  r.handicap = Checked<std::int32_t>(r.handicap, {-100, -50, -25, 0, 25, 50, 100}, d.handicap);
  r.leadStyle = Checked<std::uint8_t>(r.leadStyle, {1, 2, 3, 4}, d.leadStyle);
  r.passCountNil = Checked<std::int32_t>(r.passCountNil, {0, 1, 2, 3, 4}, d.passCountNil);
  r.passCountBlindNil =
      Checked<std::int32_t>(r.passCountBlindNil, {0, 1, 2, 3, 4}, d.passCountBlindNil);
  r.sandbags = CheckedFlag(r.sandbags, d.sandbags);
  r.sandbagsCount = Checked<std::int32_t>(
      r.sandbagsCount, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 25}, d.sandbagsCount);
  r.sandbagsPenalty = Checked<std::int32_t>(r.sandbagsPenalty, {50, 75, 100, 125, 150, 200, 250},
                                            d.sandbagsPenalty);
  r.tenForTwo = CheckedFlag(r.tenForTwo, d.tenForTwo);
  r.allowBlindNilBids = CheckedFlag(r.allowBlindNilBids, d.allowBlindNilBids);
  r.allowBothPartnersToBidNil =
      CheckedFlag(r.allowBothPartnersToBidNil, d.allowBothPartnersToBidNil);
  r.penalizeDoubleNilFailures =
      CheckedFlag(r.penalizeDoubleNilFailures, d.penalizeDoubleNilFailures);
}

void SanitizeLevels(TSeatLevels& levels) {
  for (int seat = 1; seat <= 4; ++seat) {
    // Defaults differ by seat: a skill of 0 becomes 4 for seat 1 but 3 for seat 2.
    if (levels.skill[seat] < 1 || levels.skill[seat] > 4)
      levels.skill[seat] = kDefaultSeatLevels.skill[seat];
    if (levels.style[seat] < 1 || levels.style[seat] > 3)
      levels.style[seat] = kDefaultSeatLevels.style[seat];
  }
}

std::array<char, 5> GameModeLetters(TGameMode mode) {
  // Zero-filled, so the fifth byte stays the terminating NUL after four letters are copied.
  std::array<char, 5> letters{};
  const auto bytes = std::bit_cast<std::array<char, 4>>(mode);
  std::copy(bytes.begin(), bytes.end(), letters.begin());
  return letters;
}

bool GameModeIs(TGameMode mode, const char (&letters)[5]) {
  const auto bytes = std::bit_cast<std::array<char, 4>>(mode);
  return bytes[0] == letters[0] && bytes[1] == letters[1];
}
