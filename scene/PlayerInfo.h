// SPDX-License-Identifier: MIT
// The text of a puppet's information bubble: in a network game the player's names, kind, bid,
// tricks and recent chat within 255 characters; in a solo game the computer player's thought.
// Lines are separated by carriage returns, as the bubble shows them.
#pragma once

#include <string>

#include "engine/Cards.h"

std::string NetPlayerInfoText(TSeat seat);
std::string SoloPlayerInfoText(TSeat seat);
