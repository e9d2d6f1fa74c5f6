// SPDX-License-Identifier: MIT
// The services form's player info bubble.
#include <QString>
#include <chrono>

#include "app/Gamehelpers.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "netgame/NetPlayers.h"
#include "platform/resources/Windows1252.h"
#include "platform/waits/Waits.h"
#include "scene/Formbubble.h"
#include "scene/PlayerInfo.h"
#include "scene/Players.h"

void TfrmGameHelpers::ShowPlayerInfo(int x, int y) {
  const bool network = GameModeIs(gGameMode, "netg");
  if (!frmPlayers || (!network && !gTelepathy)) return;
  for (TSeat seat = 2; seat <= 4; ++seat) {
    if (network && NetPlayerIndexOfPosition(seat) == -1) continue;
    if (!HitRect(frmPlayers->PuppetHotRect(seat), x, y)) continue;
    const std::string text = network ? NetPlayerInfoText(seat) : SoloPlayerInfoText(seat);
    const TPuppetPoint hint = frmPlayers->PuppetHintPoint(seat);
    ShowInfoBubble(text, hint.x, hint.y);
  }
}

void TfrmGameHelpers::ShowInfoBubble(const std::string& text, int x, int y) {
  if (gBubbleSounds) PlaySound(9136);
  if (!frmBubble) return;
  // plain text in the program's 8-bit encoding; its carriage returns break lines
  QString shown = QString::fromStdU16String(Windows1252ToUtf16(text));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  // shown "now", so the bubble's own timer never hides it while the button is still held
  frmBubble->ShowBubbleText(x, y, shown, TickCount60(), 2);
  THoldOptions hold;
  hold.untilButtonUp = true;
  hold.poll = std::chrono::milliseconds(20);
  hold.bound = std::chrono::minutes(2);
  HoldThread(hold);
  frmBubble->hide();
}
