// SPDX-License-Identifier: MIT
// What a computer player is thinking, for the Telepathy bubble: an idle remark before the
// bidding, the bid it means to make while the bidding runs, and afterwards why it played (or
// would play) its card. The texts come from the program's string lists. Called by the game
// application when the user clicks a puppet.
#pragma once

#include "engine/Cards.h"

// String lists of the program's string table.
enum : int {
  kListIdleRemarks = 200,
  kListExplanations = 201,  // items 1..50, one per strategy code (entries 201..203)
  kListBidWords = 299,      // item bid + 2: "blind nil", "nil", "one" .. "thirteen"
};

// The thought of seat 2, 3 or 4; null for any other seat. The text lives in a buffer of this
// unit that the next call overwrites.
const char* ThinkAloud(TSeat seat);
const char* ThinkAloudPlayer2();
const char* ThinkAloudPlayer3();
const char* ThinkAloudPlayer4();
// One of the bid templates filled with the bid's word, in gThoughtText (empty when the bid has
// no word).
const char* BidThoughtText(TBid bid);
const char* PlayExplanationText(TPlayStrategy code);
// Item n of a string list, empty when the list lacks it; the buffer is overwritten by the next
// call.
const char* LoadListText(int listId, int n);
