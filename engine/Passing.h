// SPDX-License-Identifier: MIT
// The cards a computer player gives its partner after a nil or blind-nil bid: the nil bidder's
// partner gives his lowest side cards (topped up with his lowest Ruvezo when he holds too few),
// the nil bidder sheds the high cards that would win tricks.
// Called through the per-seat pass entry points of CardMemory.h.
#pragma once

#include <cstdint>

#include "engine/Cards.h"

// Fills places 0..count-1 of out (cleared first; count 1..4) and leaves the hand unchanged.
// partnerOfNil: the passing seat bid a number, so its partner is the nil bidder.
void ChooseCardsToPass(TSeat seat, const THand& hand, std::uint8_t skill, bool partnerOfNil,
                       TPass& out, std::int16_t count);
