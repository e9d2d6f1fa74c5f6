// SPDX-License-Identifier: MIT
// The hooks between the puppet renderer, the plug-in finder and the table scene.
#include "scene/PuppetConnections.h"

#include <map>

#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/Plugins.h"

namespace {

// Fills the two global hook tables through which the scene's forms call each other. Both start
// with stand-alone versions that need no forms, and the connect functions replace a table whole
// with lambdas that hold plain pointers. The forms are not owned, so they must live as long as the
// hooks may be called. A location chosen in the menu goes through changeLocation to the switcher,
// which comes back through switchLocation to the location form.
std::string DefaultSeatName(TSeat seat) {
  static const char* const kNames[5] = {"", "You", "Hal", "Jen", "Jet"};
  // The range test keeps the index inside the table; a seat outside 1 to 4 has no name.
  return seat >= 1 && seat <= 4 ? kNames[seat] : "";
}

}  // namespace

TPuppetSceneHooks StandalonePuppetSceneHooks() {
  return {
      .drawMasked =
          Standalone([](const TPicture&, const TMask&, bool, const TRect&, const TRect&) {}),
      .eraseRect = Standalone([](const TRect&) {}),
      .presentRect = Standalone([](const TRect&) {}),
      .pushClip = Standalone([](const TRect&) { return 0; }),
      .popClip = Standalone([](int) {}),
      .sceneRect = Standalone([] { return TRect{}; }),
      .drawTableBehind = Standalone([] {}),
      .drawTableOverlays = Standalone([] {}),
      .drawPuppet = Standalone([](TSeat) {}),
      .drawPuppetBody = Standalone([](TSeat) {}),
      .drawOverlays = Standalone([](TSeat) {}),
      .seatShortName = Standalone([](TSeat seat) { return DefaultSeatName(seat); }),
  };
}
TPuppetSceneHooks gPuppetSceneHooks = StandalonePuppetSceneHooks();

// switchLocation answers true, meaning not loaded, so ChangeLocationPlugIn stops before it sends
// or redraws.
TLocationSwitchHooks StandaloneLocationSwitchHooks() {
  return {
      .switchLocation = Standalone([](const std::string&) { return true; }),
      .locationFileName = Standalone([] { return std::string(); }),
      .locationDisplayName = Standalone([] { return std::string(); }),
      .loadBackground = Standalone([] {}),
      .changeLocation = Standalone([](TfrmLocation& location, const std::string& file) {
        // Redraws only after a successful switch, as true reports a failure.
        if (!location.SwitchLocationPlugIn(file)) location.RedrawTable();
      }),
  };
}
TLocationSwitchHooks gLocationSwitchHooks = StandaloneLocationSwitchHooks();

void ConnectPuppetsToScene(TfrmLocation* location, TfrmPlayers* players) {
  // With either form absent the hooks stay as they were, never half bound.
  if (!location || !players) return;
  // The puppets hold a token per push; the saved regions wait here until popped.
  static std::map<int, TClipRegion> saved;
  // Tokens start at 1, so the 0 of the stand-alone pushClip matches none. The counter is not reset
  // by a second connect, so tokens from before it remain distinct.
  static int next = 0;
  gPuppetSceneHooks = {
      .drawMasked = [location](
                        const TPicture& picture, const TMask& mask, bool alpha, const TRect& dst,
                        const TRect& src) { location->DrawMasked(picture, mask, alpha, dst, src); },
      .eraseRect = [location](const TRect& r) { location->EraseRect(r); },
      .presentRect = [location](const TRect& r) { location->PresentRect(r); },
      .pushClip =
          [location](const TRect& r) {
            saved[++next] = location->PushClipRect(r);
            return next;
          },
      .popClip =
          [location](int token) {
            auto it = saved.find(token);
            // An unknown token, or one already popped, changes nothing.
            if (it == saved.end()) return;
            location->PopClipRect(it->second);
            // Erased only after the pop, which still reads the stored region; a second pop of the
            // token then finds nothing.
            saved.erase(it);
          },
      .sceneRect =
          [location] {
            // Read at each call, so the size follows a change of background.
            return TRect{0, 0, location->BackgroundPicture.width,
                         location->BackgroundPicture.height};
          },
      .drawTableBehind = [location] { location->DrawTableBehindPuppets(); },
      .drawTableOverlays = [location] { location->DrawTableOverPuppets(); },
      .drawPuppet = [players](TSeat seat) { players->DrawPuppet(seat); },
      .drawPuppetBody = [players](TSeat seat) { players->DrawPuppetBody(seat); },
      .drawOverlays = [players](TSeat seat) { players->RedrawTableOverlays(seat); },
      .seatShortName =
          [players](TSeat seat) {
            const char* name = players->GetSeatName(seat, 1);
            // A std::string must not be built from a null pointer.
            return std::string(name ? name : "");
          },
  };
}

void ConnectPlugInsToScene(TfrmLocation* location, TfrmPlugIns* plugIns) {
  if (!location || !plugIns) return;
  // changeLocation ignores the form it is given and goes through the switcher, so a menu choice
  // also reaches the network players and updates the menus.
  gLocationSwitchHooks = {
      .switchLocation =
          [location](const std::string& file) { return location->SwitchLocationPlugIn(file); },
      .locationFileName = [location] { return std::string(location->LocationFileName); },
      .locationDisplayName =
          [location] {
            char name[256];
            location->GetLocationDisplayName(name, sizeof name);
            return std::string(name);
          },
      .loadBackground = [location] { location->LoadBackground(); },
      .changeLocation = [plugIns](TfrmLocation&,
                                  const std::string& file) { plugIns->ChangeLocationPlugIn(file); },
  };
}
