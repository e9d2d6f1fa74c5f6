// SPDX-License-Identifier: MIT
// One readable line for each lobby message a client sends, for the test lobby server's log:
// the type's short name and its fields, texts quoted with control characters escaped. A
// password is never part of the line.
#pragma once

#include <string>

#include "platform/netsprocket/NetSprocket.h"

namespace lobbytest {

// The message as received (wire order): "keep-alive", "chat \"<Ann> hi\"", "points 120 ZPKR Ann".
std::string SummariseMessage(const NSpMessageHeader* m);
// A text as it appears in a summary: quoted, with \n, \r, \t, quotes and other control
// characters escaped, so that one message is always one line.
std::string Quoted(const std::string& text);

}  // namespace lobbytest
