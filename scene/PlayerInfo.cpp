// SPDX-License-Identifier: MIT
// Information bubble texts.
#include "scene/PlayerInfo.h"

#include <algorithm>
#include <cstdio>

#include "engine/Tables.h"
#include "engine/Thoughts.h"
#include "netgame/NetPlayers.h"
#include "scene/Players.h"

// Composes a seat's bubble text as one string held to 255 bytes. The game phase decides how much
// of names, kind, bid and tricks goes in; recent chat then follows, newest first, while it fits.
// GetSeatName answers in one shared buffer, so each name is copied before the next call. The solo
// variant passes the computer's thought on and turns null into an empty string.
std::string NetPlayerInfoText(TSeat seat) {
  if (!frmPlayers || seat < 1 || seat > 4) return {};
  const std::string full = frmPlayers->GetSeatName(seat, 0);
  const std::string initials = frmPlayers->GetSeatName(seat, 1);
  const std::string name = full + " (aka " + initials + ")";
  const char* kind = IsComputerPlayer(seat) ? "Computer" : "Human";
  const TBid bid = gBids[seat];
  std::string bidText;
  if (bid == kBidNone || bid == kBidBlindNilDeclined)
    bidText = "waiting to bid";
  else if (bid == kBidBlindNil)
    bidText = "bid Blind Nil";
  else if (bid == kBidNil)
    bidText = "bid Nil";
  else
    bidText = "bid " + std::to_string(bid);
  std::string text;
  switch (gGamePhase) {
    case -1:
    case 0:
    case 5:
    case 13:
      text = name + ", " + kind + ".";
      break;
    case 15:
    case 20:
    case 25:
      text = name + ", " + kind + ", " + bidText + ".";
      break;
    default: {
      const int tricks = gTricksTaken[seat];
      text = name + ", " + kind + ", " + bidText +
             (tricks == 0 ? std::string(", no tricks taken.")
                          : ", " + std::to_string(tricks) + " tricks taken.");
    }
  }
  char line[1024];
  if (frmPlayers->GetChatHistoryLine(seat, 1, line)) {
    std::string newest = line;
    // The heading with its carriage returns takes 17 bytes and the ellipsis 5, hence 233 = 255 -
    // 17 - 5. With 60 bytes of text, 173 bytes of chat remain.
    if (text.size() + newest.size() + 17 > 255) {
      const int room = std::max(0, 233 - int(text.size()));
      newest = newest.substr(0, std::size_t(room)) + ". . .";
    }
    text += "\r\rPrevious chat:\r" + newest;
    for (std::int16_t n = 2; n <= 10 && frmPlayers->GetChatHistoryLine(seat, n, line); ++n) {
      const std::string older = line;
      // The first older line that does not fit ends the list, so no gap appears in the history.
      if (text.size() + older.size() + 1 >= 255) break;
      text += "\r" + older;
    }
  }
  return text.substr(0, 255);
}

std::string SoloPlayerInfoText(TSeat seat) {
  const char* thought = ThinkAloud(seat);
  return thought ? thought : "";
}
