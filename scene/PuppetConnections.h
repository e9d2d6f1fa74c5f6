// SPDX-License-Identifier: MIT
// The joins inside the scene: the puppet renderer and the table scene call each other, and the
// plug-in finder and the location form likewise, each through one table of hooks that the
// start-up binds whole once both forms exist. Tests of the scene make the same calls with
// their own forms.
#pragma once

#include <string>

#include "engine/Cards.h"
#include "engine/Hook.h"
#include "engine/Utilities.h"
#include "platform/resources/Picture.h"

class TfrmLocation;
class TfrmPlayers;
class TfrmPlugIns;

struct TPuppetSceneHooks {
  // What the puppets draw through: masked blit, erase from the clean background, present on the
  // window, clipping (pushClip gives a token for popClip) and the background's extent.
  THook<void(const TPicture&, const TMask&, bool alpha, const TRect& dst, const TRect& src)>
      drawMasked;
  THook<void(const TRect&)> eraseRect;
  THook<void(const TRect&)> presentRect;
  THook<int(const TRect&)> pushClip;
  THook<void(int)> popClip;
  THook<TRect()> sceneRect;
  // What lies behind the puppets (piles, trick, tally) and over them (hand, panels, status).
  THook<void()> drawTableBehind, drawTableOverlays;
  // What the scene draws of the puppets: the whole puppet, its body, what lies over it.
  THook<void(TSeat)> drawPuppet, drawPuppetBody, drawOverlays;
  // Short name of a seat for the Score Pad lines.
  THook<std::string(TSeat)> seatShortName;
};
extern TPuppetSceneHooks gPuppetSceneHooks;
TPuppetSceneHooks StandalonePuppetSceneHooks();

struct TLocationSwitchHooks {
  // Opens a location plug-in, letting go of the old one only when the new one loaded; true
  // when it did not load.
  THook<bool(const std::string&)> switchLocation;
  THook<std::string()> locationFileName;
  THook<std::string()> locationDisplayName;
  THook<void()> loadBackground;
  // The Location menu's choice on that form (stand-alone: the form switches and redraws).
  THook<void(TfrmLocation&, const std::string&)> changeLocation;
};
extern TLocationSwitchHooks gLocationSwitchHooks;
TLocationSwitchHooks StandaloneLocationSwitchHooks();

void ConnectPuppetsToScene(TfrmLocation* location, TfrmPlayers* players);
// The plug-in switcher changes the location through the location form (which keeps the old
// plug-in when the new one fails), and the Location menu changes it through the switcher.
void ConnectPlugInsToScene(TfrmLocation* location, TfrmPlugIns* plugIns);
