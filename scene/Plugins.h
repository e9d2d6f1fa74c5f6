// SPDX-License-Identifier: MIT
// The plug-in finder: finds a puppet or location from a name, switches a seat's puppet or the
// location, batches several changes into one redraw, and answers the small questions about
// puppet identifiers. Names that arrive from other machines are resolved only against the
// plug-in catalog, never used as paths. One hidden instance, frmPlugIns.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Hook.h"

// What the finder needs from the main window and the network game; the location form comes
// through gLocationSwitchHooks.
struct TPlugInHooks {
  THook<void()> redrawTable, updateMenus, updateScorePad;
  THook<bool()> isNetworkHost;
  THook<void(const std::string&)> sendLocation;  // the display name, to every player
};

extern TPlugInHooks gPlugInHooks;
TPlugInHooks StandalonePlugInHooks();
extern std::int32_t gPlugInUpdateDepth;

class TfrmPlugIns {
 public:
  void BeginPlugInUpdate();
  void EndPlugInUpdate();  // a surplus call is ignored
  void ChangeLocationByName(const std::string& name);
  void ChangeLocationPlugIn(const std::string& file);
  // Rewrites name to the identifier found; not found: a random listed plug-in (or unchanged
  // when none is listed).
  bool FindPuppetPlugInByName(std::string& name);
  bool ChangePuppetPlugIn(std::uint8_t seat, const std::string& name);
  void LoadPuppetAtPosition(std::uint8_t seat, const std::string& file);
  // False only for a CE puppet whose images are not here yet.
  bool ChangePuppetPlugInByNetPlayer(std::uint8_t seat, std::int16_t player, bool& isCE);
  static int PositionIndex(int seat);

 private:
  void Refresh();
};

extern TfrmPlugIns* frmPlugIns;

bool IsCEPuppet(const std::string& identifier);
// The cache folder for the CE puppet of the table record shown at a seat 2..4, every missing
// level made: "Plug Ins/Cache/<CE name>/<Left, Across or Right>/CE <puppet id>" below the user's
// data folder. Empty for another seat, a puppet that is not exactly a valid CE name, or a level
// that cannot be made; nothing is then written or read.
std::string MakeCEPuppetCachePath(std::uint8_t seat, std::int16_t player);
std::string GetPuppetDisplayName(const std::string& identifier);
// Unchanged out when the plug-in does not load.
void GetPuppetInitials(const std::string& identifier, std::string& out);
std::uint8_t GetPuppetGender(const std::string& identifier);
std::uint8_t GetGenderByPuppetName(const std::string& identifier);
