// SPDX-License-Identifier: MIT
// Chat lines and the puppets' emoticon reactions.
#include "netgame/NetChat.h"

#include "engine/TextMaps.h"
#include "engine/Utilities.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetSenders.h"
#include "netgame/PeerProtocol.h"
#include "netgame/Roles.h"

// clang-format off
const TChatEmoticon gChatEmoticons[kChatEmoticonCount] = {
    //  keyword  gest expr sound value  A    B
    {":)",   0, 1, 0, 1, -1, -1},
    {";)",   0, 1, 0, 1, -1, -1},
    {":-)",  0, 1, 1, 1,  0,  0},
    {";-)",  0, 1, 1, 1,  0,  0},
    {":)!",  0, 1, 1, 1, 40, 40},
    {":(",   0, 1, 0, 2, -1, -1},
    {":-(",  0, 1, 1, 2, 10, 10},
    {":(!",  0, 1, 1, 2, 50, 50},
    {"!!!",  1, 0, 1, 0, 60, 60},
    {"???",  0, 0, 1, 0, 60, 60},
    {":))",  1, 1, 1, 1,  0,  0},
    {":O",   1, 1, 1, 2, 10, 10},
};
// clang-format on

std::int16_t gLastChatEmoticon[5] = {-1, -1, -1, -1, -1};
std::uint64_t gLastChatEmoticonTime[5] = {};

namespace {

constexpr std::size_t kMaxLine = 255;
// How long a reaction's expression stays on a custom picture and on any other puppet.
constexpr int kGlimletExpressionTicks = 45;
constexpr int kPuppetExpressionTicks = 60;

// The limit of 255 bytes covers the whole line, name and brackets included, so a longer name
// leaves less room for the text, which loses its end.
std::string Line(int index, const std::string& text) {
  char name[64] = "";
  GetNetPlayerName(index, name, sizeof name);
  std::string line = "<" + std::string(name) + "> " + text;
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return line;
}

std::int16_t Phrase(const TChatEmoticon& row) { return Chance(50) ? row.phraseA : row.phraseB; }

}  // namespace

// A new table starts with this, so a seat's emoticon from an earlier game can't count as a repeat.
void ResetChatEmoticons() {
  for (int seat = 0; seat < 5; ++seat) {
    gLastChatEmoticon[seat] = -1;
    gLastChatEmoticonTime[seat] = 0;
  }
}

// The search runs from the last row down because short keywords sit inside longer ones: "hi :))"
// holds both row 0 and row 10, and row 10 is returned. Either output may be null, and both stay
// untouched when nothing matches.
bool FindChatEmoticon(const std::string& text, const TChatEmoticon** row, int* rowIndex) {
  for (int i = kChatEmoticonCount - 1; i >= 0; --i)
    if (text.find(gChatEmoticons[i].keyword) != std::string::npos) {
      if (row) *row = &gChatEmoticons[i];
      if (rowIndex) *rowIndex = i;
      return true;
    }
  return false;
}

void SendChat(const std::string& typed) {
  const std::string text = WithoutControlCharacters(typed);
  // Tested after the stripping, so a line of control characters alone is neither shown nor sent.
  if (text.empty()) return;
  TNetGameServices& svc = NetServices();
  svc.AddChatLine(Line(gMyNetPlayerIndex, text), 1);
  NSHSendChatMessage(gNetGame, kNSpAllPlayers, text);
  const TChatEmoticon* row = nullptr;
  if (FindChatEmoticon(text, &row, nullptr) && row->sound && svc.Settings().talkingPuppets)
    svc.PlayOwnPuppetSound(Phrase(*row));
}

void HandleChatMessage(NSpPlayerID from, const std::string& text) {
  const int index = FindNetPlayer(from);
  const int seat = PositionOfNetPlayerIndex(index);
  // The own index is refused because SendChat has already put that line into the history.
  if (index < 0 || index == gMyNetPlayerIndex || seat < 2 || seat > 4) return;
  ShowPlayerChat(TSeat(seat), text);
}

void ShowPlayerChat(TSeat seat, const std::string& received) {
  const int index = NetPlayerIndexOfPosition(seat);
  if (seat < 2 || seat > 4 || index < 0) return;
  TNetGameServices& svc = NetServices();
  const TNetSettings settings = svc.Settings();
  const std::string text = WithoutControlCharacters(received);
  svc.RedrawTable();
  svc.AddChatLine(Line(index, text), seat);

  const TChatEmoticon* row = nullptr;
  int rowIndex = -1;
  const bool found = FindChatEmoticon(text, &row, &rowIndex);
  // Only a line that is nothing but the keyword counts as exact; ":) hello" still brings a
  // reaction but neither reads nor changes the repeat record.
  const bool exact = found && text == row->keyword;
  bool repeat = false;
  if (exact) {
    const std::uint64_t now = TickCount60();
    repeat = gLastChatEmoticon[seat] == rowIndex && now - gLastChatEmoticonTime[seat] < kChatRepeatTicks;
    gLastChatEmoticon[seat] = std::int16_t(rowIndex);
    // The time is stored for repeats too, so the window slides: the same emoticon at ticks 100,
    // 120 and 140 reacts once, though 140 is 40 ticks after the first.
    gLastChatEmoticonTime[seat] = now;
  }
  const bool animating = svc.AnimationRunning();
  // A lone emoticon gets a bubble only while an animation runs, when the gesture branch below is
  // closed to it; other text gets one either way.
  if (settings.showChatBubbles && !repeat && (!exact || animating)) svc.Say(seat, text);

  if (!found || repeat) {
    svc.ShowPuppetExpression(seat, 0, 0);
    return;
  }
  const bool speaks = row->sound && settings.talkingPuppets;
  if (svc.SeatUsesGlimlet(seat)) {
    if (speaks)
      svc.PuppetSpeak(seat, Phrase(*row), row->expressionValue);
    else if (row->expression)
      svc.ShowPuppetExpression(seat, row->expressionValue, kGlimletExpressionTicks);
  } else if (row->gesture && !animating) {
    // During an animation a gesture row falls through to the branches below: with talking puppets
    // off, ":))" still shows its expression, while "!!!" has none and does nothing.
    svc.StartPuppetGesture(seat, Phrase(*row), row->expressionValue);
  } else if (speaks) {
    svc.PuppetSpeak(seat, Phrase(*row), row->expressionValue);
  } else if (row->expression) {
    svc.ShowPuppetExpression(seat, row->expressionValue, kPuppetExpressionTicks);
  }
}
