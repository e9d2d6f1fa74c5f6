// SPDX-License-Identifier: MIT
// Thought texts of the computer players.
#include "engine/Thoughts.h"

#include <cstring>

#include "engine/CardMemory.h"
#include "engine/CardPlay.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

// Each template must contain "%#s" exactly as written: BidThoughtText searches for it and does not
// check for a miss. The 6 is repeated there in the random choice.
constexpr const char* kBidTemplates[6] = {
    "I'm thinking of bidding %#s.",
    "Hmmm, maybe %#s?",
    "A solid %#s!",
    "I'm not sure yet, probably %#s.",
    "Definitely %#s! Uh, well, maybe.",
    "Well it all depends, but right now I'm leaning towards %#s.",
};

// Shared by every list lookup, so a returned text lasts only until the next LoadListText call.
char gListText[256];

TBid BidOrComputed(TSeat seat) {
  const TBid bid = gBids[seat];
  if (bid >= kBidBlindNil) return bid;
  // Not bid yet: what the seat would bid now, without recording it.
  return ComputerBidForSeat(seat);
}

// Chooses by phase: a random remark before bidding, the bid during it, and the card strategy in
// every later phase, passing included.
const char* Think(TSeat seat) {
  if (gGamePhase < kPhaseBidding) {
    const int r = RandomValue();
    // Gives each seat its own remarks: items 1 to 3 for seat 2, 4 and 5 for seat 3, 7 and 8 for
    // seat 4.
    const int item = seat == 2 ? 1 + r % 3 : (seat == 3 ? 4 + r % 2 : 7 + r % 2);
    return LoadListText(kListIdleRemarks, item);
  }
  if (gGamePhase == kPhaseBidding) return BidThoughtText(BidOrComputed(seat));
  // A strategy recorded for this trick is shown as it is; otherwise the seat's choice is previewed
  // from its present hand and skill.
  const TPlayStrategy code = gThoughtReady[seat] != 0
                                 ? gPlayExplanation[seat]
                                 : PreviewPlayStrategy(seat, gHands[seat], gSeatLevels.skill[seat]);
  return PlayExplanationText(code);
}

}  // namespace

const char* LoadListText(int listId, int n) {
  // Cleared first: an item the list lacks must not show the previous text.
  gListText[0] = '\0';
  LoadListString(gListText, sizeof gListText, listId, n);
  return gListText;
}

const char* PlayExplanationText(TPlayStrategy code) {
  return LoadListText(kListExplanations, code);
}

// Builds the sentence from three pieces: the template up to the placeholder, the bid word, and the
// rest. The result lives in gThoughtText and is replaced by the next call.
const char* BidThoughtText(TBid bid) {
  gThoughtText[0] = '\0';
  const char* word = LoadListText(kListBidWords, bid + 2);
  const char* templ = kBidTemplates[RandomValue() % 6];
  // No word for this bid means an empty thought, rather than a sentence with a gap.
  if (word[0] == '\0') return gThoughtText;
  const char* hole = std::strstr(templ, "%#s");
  char* out = gThoughtText;
  const std::size_t capacity = sizeof gThoughtText;
  std::size_t used = 0;
  const auto put = [&](const char* text, std::size_t length) {
    // One byte is held back for the terminator, so at most 199 characters are kept and a longer
    // text is cut off.
    const std::size_t room = capacity - 1 - used;
    if (length > room) length = room;
    std::memcpy(out + used, text, length);
    used += length;
  };
  put(templ, static_cast<std::size_t>(hole - templ));
  put(word, std::strlen(word));
  // Skips the three characters of "%#s".
  put(hole + 3, std::strlen(hole + 3));
  out[used] = '\0';
  return gThoughtText;
}

const char* ThinkAloudPlayer2() { return Think(2); }
const char* ThinkAloudPlayer3() { return Think(3); }
const char* ThinkAloudPlayer4() { return Think(4); }

const char* ThinkAloud(TSeat seat) {
  switch (seat) {
    case 2:
      return ThinkAloudPlayer2();
    case 3:
      return ThinkAloudPlayer3();
    case 4:
      return ThinkAloudPlayer4();
    default:
      // Seats other than 2 to 4 have no thoughts, so the caller must be ready for null.
      return nullptr;
  }
}
