// SPDX-License-Identifier: MIT
// Chat at a network table: the user's own lines go to every other player and into this
// machine's two histories; the others' lines join those histories and their talk bubbles, and a
// line holding one of twelve emoticons makes the sender's puppet react. Everything another
// machine sends is shown as plain text without control characters, under the name the table
// knows the sender by.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Cards.h"
#include "platform/netsprocket/NetSprocket.h"

struct TChatEmoticon {
  const char* keyword;
  std::uint8_t gesture, expression, sound;  // flags
  std::uint8_t expressionValue;             // 0 plain, 1 pleased, 2 displeased
  std::int16_t phraseA, phraseB;            // phrase groups; -1 none
};
inline constexpr int kChatEmoticonCount = 12;
extern const TChatEmoticon gChatEmoticons[kChatEmoticonCount];

// By seat 1..4: the row of the last line that was exactly a keyword (-1 none), and when.
extern std::int16_t gLastChatEmoticon[5];
extern std::uint64_t gLastChatEmoticonTime[5];
// A line repeating the seat's last exact emoticon within this many ticks makes no reaction.
inline constexpr std::uint64_t kChatRepeatTicks = 30;

void ResetChatEmoticons();
// True when some keyword occurs anywhere in the text; the row is the highest-numbered one whose
// keyword occurs, so ":)!" wins over ":)".
bool FindChatEmoticon(const std::string& text, const TChatEmoticon** row, int* rowIndex);

// The user's own line (Windows text): into both histories, to every other player, and the own
// puppet's voice for an emoticon with sound. An empty line is ignored.
void SendChat(const std::string& text);
// A line from a player at the table; anyone else's is dropped.
void HandleChatMessage(NSpPlayerID from, const std::string& text);
void ShowPlayerChat(TSeat seat, const std::string& text);
