// SPDX-License-Identifier: MIT
// The hooks between the puppet renderer and the table scene.
#include "scene/PuppetConnections.h"

#include <map>

#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/Plugins.h"
#include "scene/SceneHooks.h"

void ConnectPuppetsToScene(TfrmLocation* location, TfrmPlayers* players) {
  if (!location || !players) return;
  gPuppetHooks.drawMasked = [location](const TPicture& picture, const TMask& mask, bool alpha,
                                       const TRect& dst, const TRect& src) {
    location->DrawMasked(picture, mask, alpha, dst, src);
  };
  gPuppetHooks.eraseRect = [location](const TRect& r) { location->EraseRect(r); };
  gPuppetHooks.presentRect = [location](const TRect& r) { location->PresentRect(r); };
  // The puppets hold a token per push; the saved regions wait here until popped.
  static std::map<int, TClipRegion> saved;
  static int next = 0;
  gPuppetHooks.pushClip = [location](const TRect& r) {
    saved[++next] = location->PushClipRect(r);
    return next;
  };
  gPuppetHooks.popClip = [location](int token) {
    auto it = saved.find(token);
    if (it == saved.end()) return;
    location->PopClipRect(it->second);
    saved.erase(it);
  };
  gPuppetHooks.sceneRect = [location] {
    return TRect{0, 0, location->BackgroundPicture.width, location->BackgroundPicture.height};
  };
  gPuppetHooks.drawTableBehind = [location] { location->DrawTableBehindPuppets(); };
  gPuppetHooks.drawTableOverlays = [location] { location->DrawTableOverPuppets(); };

  gSceneHooks.drawPuppet = [players](TSeat seat) { players->DrawPuppet(seat); };
  gSceneHooks.drawPuppetBody = [players](TSeat seat) { players->DrawPuppetBody(seat); };
  gSceneHooks.drawOverlays = [players](TSeat seat) { players->RedrawTableOverlays(seat); };
  gSceneHooks.seatShortName = [players](TSeat seat) {
    const char* name = players->GetSeatName(seat, 1);
    return std::string(name ? name : "");
  };
}

void ConnectPlugInsToScene(TfrmLocation* location, TfrmPlugIns* plugIns) {
  if (!location || !plugIns) return;
  gPlugInHooks.switchLocation = [location](const std::string& file) {
    return location->SwitchLocationPlugIn(file);
  };
  gPlugInHooks.locationFileName = [location] { return std::string(location->LocationFileName); };
  gPlugInHooks.locationDisplayName = [location] {
    char name[256];
    location->GetLocationDisplayName(name, sizeof name);
    return std::string(name);
  };
  gPlugInHooks.loadBackground = [location] { location->LoadBackground(); };
  gSceneHooks.changeLocation = [plugIns](const std::string& file) {
    plugIns->ChangeLocationPlugIn(file);
  };
}
