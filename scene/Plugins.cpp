// SPDX-License-Identifier: MIT
// The plug-in finder and switching.
#include "scene/Plugins.h"

#include <filesystem>
#include <system_error>

#include "engine/Utilities.h"
#include "netgame/NetPlayers.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/PuppetConnections.h"

// Turns names of puppets and locations into catalog identifiers and switches the table to them.
// ChangePuppetPlugIn resolves a name and hands the result to LoadPuppetAtPosition, which swaps the
// seat's plug-in through frmPlayers and refreshes. Location changes go through
// gLocationSwitchHooks instead. Both paths look at the shared gPlugInUpdateDepth: between
// BeginPlugInUpdate and the matching EndPlugInUpdate they hold back their redraws, and the
// outermost end does them once. Until the hooks are replaced, redraws do nothing and no location
// is sent.
TPlugInHooks StandalonePlugInHooks() {
  return {
      .redrawTable = Standalone([] {}),
      .updateMenus = Standalone([] {}),
      .updateScorePad = Standalone([] {}),
      .isNetworkHost = Standalone([] { return false; }),
      .sendLocation = Standalone([](const std::string&) {}),
  };
}
TPlugInHooks gPlugInHooks = StandalonePlugInHooks();
std::int32_t gPlugInUpdateDepth = 0;
TfrmPlugIns* frmPlugIns = nullptr;

namespace {

// GetGenderByPuppetName compares these exactly, case included; a name not listed here counts as
// female.
const char* const kMaleNames[] = {"Talmo",  "Giant",        "Hal", "Horatio",
                                  "Jet",    "King Talmo",   "Ian", "Monty Zuma",
                                  "Jeremy", "Melon Mellow", "Zeb", "Myles"};
// Shown in place of a CE puppet whose images are neither installed nor cached.
constexpr const char* kShadow = "plaShadow4ce.dll";

// The cache identifier of the CE puppet a remote player at a seat shows: only a puppet that is
// exactly a valid CE name has one.
std::string CacheIdentifierOf(std::uint8_t seat, std::int16_t player) {
  static const char* const kSides[] = {"Left", "Across", "Right"};
  // PositionIndex gives 0 for seats outside 2 to 4, so without this test seat 1 would be taken for
  // "Left".
  if (seat < 2 || seat > 4) return {};
  char puppet[64];
  GetNetPlayerPuppet(player, puppet, sizeof puppet);
  // Seat 3 gives side 1, so the folder is "Across" and the id is the one for that side.
  const int side = TfrmPlugIns::PositionIndex(seat);
  if (!IsValidCEName(puppet)) return {};
  return TPluginCatalog::CacheIdentifier(puppet, kSides[side], NetPlayerPuppetId(player, side));
}

std::string WithUnderscores(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

}  // namespace

void TfrmPlugIns::BeginPlugInUpdate() { ++gPlugInUpdateDepth; }

void TfrmPlugIns::EndPlugInUpdate() {
  // Below zero, a later begin and end pair would step from -1 to 0 and back to -1, and its redraw
  // would be lost.
  if (gPlugInUpdateDepth <= 0) return;
  if (--gPlugInUpdateDepth == 0) {
    gPlugInHooks.updateMenus();
    gPlugInHooks.redrawTable();
    gPlugInHooks.updateScorePad();
  }
}

void TfrmPlugIns::ChangeLocationByName(const std::string& name) {
  const auto& files = PluginCatalog().LocationFiles();
  // "Grand Hall" becomes "locGrand_Hall.dll". A match on the file name beats one on a display
  // name, and within each pass the first match stays.
  const std::string stem = "loc" + WithUnderscores(name) + ".dll";
  std::string file;
  for (const auto& e : files)
    if (file.empty() && SameText(e.file, stem)) file = e.file;
  for (const auto& e : files)
    if (file.empty() && !e.displayName.empty() && SameText(e.displayName, name)) file = e.file;
  // With no match file is still empty, which leaves the location as it is.
  ChangeLocationPlugIn(file);
}

void TfrmPlugIns::ChangeLocationPlugIn(const std::string& file) {
  if (file.empty()) return;
  // The location already shown is not loaded again, and nothing is sent or redrawn.
  if (gLocationSwitchHooks.locationFileName() == file) return;
  // True means the new location did not load, so the other players are not told of it.
  if (gLocationSwitchHooks.switchLocation(file)) return;
  // Sent after the switch, so the display name is the new location's. An open update delays only
  // the redraw, not this message.
  if (gPlugInHooks.isNetworkHost())
    gPlugInHooks.sendLocation(gLocationSwitchHooks.locationDisplayName());
  if (gPlugInUpdateDepth <= 0) {
    gPlugInHooks.updateMenus();
    gPlugInHooks.redrawTable();
  }
}

// Tries the exact identifier first, then file names, then display names. The exact lookup covers
// plug-ins without a display name; the later passes see only the listed ones.
bool TfrmPlugIns::FindPuppetPlugInByName(std::string& name) {
  auto& catalog = PluginCatalog();
  if (IsCEPuppet(name)) {
    // Either "CE Bob" or a longer identifier that contains it becomes "Plug Ins\CE Bob". If no
    // such folder is installed, the passes below still run.
    if (const TPluginEntry* e = catalog.FindCEFolder(name)) {
      name = e->file;
      return true;
    }
  } else if (const TPluginEntry* e = catalog.FindPlayerFile(name)) {
    name = e->file;
    return true;
  }
  const auto files = catalog.ListedPlayerFiles();
  const auto names = catalog.ListedPlayerNames();
  // "King Talmo" becomes "plaKing_Talmo.dll".
  const std::string stem = "pla" + WithUnderscores(name) + ".dll";
  for (const auto& f : files)
    if (SameText(f, name) || SameText(f, stem)) {
      name = f;
      return true;
    }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) {
      // Both lists skip the same entries, so names[i] belongs to files[i].
      name = files[i];
      return true;
    }
  // The test keeps the upper bound from becoming -1.
  if (!files.empty()) name = files[std::size_t(RandomRange(0, int(files.size()) - 1))];
  return false;
}

bool TfrmPlugIns::ChangePuppetPlugIn(std::uint8_t seat, const std::string& name) {
  std::string found = name.substr(0, 255);
  const bool ok = FindPuppetPlugInByName(found);
  // Loads even when the lookup failed: the seat then gets the random choice, and only the result
  // tells the caller.
  LoadPuppetAtPosition(seat, found);
  return ok;
}

void TfrmPlugIns::Refresh() {
  // EndPlugInUpdate redraws later.
  if (gPlugInUpdateDepth > 0) return;
  gLocationSwitchHooks.loadBackground();
  gPlugInHooks.redrawTable();
  gPlugInHooks.updateScorePad();
}

void TfrmPlugIns::LoadPuppetAtPosition(std::uint8_t seat, const std::string& file) {
  // An unchanged identifier is not reloaded. The comparison is exact, which suits identifiers
  // spelled as the catalog gives them.
  if (!frmPlayers || frmPlayers->GetPuppetPlugInName(seat) == file) return;
  frmPlayers->UnloadPuppetPlugIn(seat);
  frmPlayers->LoadPuppetPlugIn(seat, file);
  Refresh();
}

bool TfrmPlugIns::ChangePuppetPlugInByNetPlayer(std::uint8_t seat, std::int16_t player,
                                                bool& isCE) {
  isCE = false;
  if (seat < 2 || seat > 4 || !frmPlayers) return false;
  char puppet[64];
  GetNetPlayerPuppet(player, puppet, sizeof puppet);
  const std::string n = puppet;
  isCE = IsCEPuppet(n);
  if (!isCE) {
    const bool found = ChangePuppetPlugIn(seat, n);
    // Gender and ids are read after the switch, so they describe the puppet now at the seat, even
    // a random one.
    SetNetPlayerPuppetKind(player, frmPlayers->GetSeatPuppetGender(seat));
    for (int side = 0; side < 3; ++side)
      SetNetPlayerPuppetId(player, side, frmPlayers->GetPuppetId(seat, side));
    if (!found) {
      // The function still returns true here; the missing mark is what records that another puppet
      // is shown.
      SetNetPlayerPuppetMissing(player, 1);
      if (!NetPlayerImagesRequested(player)) SetNetPlayerImagesRequested(player, 1);
    }
    return true;
  }
  auto& catalog = PluginCatalog();
  std::string p;
  // An installed folder is preferred to images received into the cache.
  if (const TPluginEntry* e = catalog.FindCEFolder(CENameOf(n))) {
    p = e->file;
  } else {
    const std::string cached = CacheIdentifierOf(seat, player);
    const std::string path = cached.empty() ? std::string() : catalog.PathOf(cached);
    std::error_code ec;
    // The folder alone proves nothing, since MakeCEPuppetCachePath creates it empty; this file has
    // to be there before the cached puppet is used.
    if (!path.empty() && std::filesystem::is_regular_file(path + "/6000.jpg", ec)) p = cached;
  }
  if (p.empty()) {
    ChangePuppetPlugIn(seat, kShadow);
    SetNetPlayerPuppetMissing(player, 1);
    return false;
  }
  if (p != frmPlayers->GetPuppetPlugInName(seat)) {
    LoadPuppetAtPosition(seat, p);
  } else if (frmPlayers->GetSeatPuppetGender(seat) != NetPlayerPuppetKind(player)) {
    // the other base plug-in supplies the voices of the new gender
    frmPlayers->UnloadPuppetPlugIn(seat);
    // Loaded directly, because LoadPuppetAtPosition returns early when the identifier has not
    // changed.
    frmPlayers->LoadPuppetPlugIn(seat, p);
    Refresh();
  }
  return true;
}

std::string MakeCEPuppetCachePath(std::uint8_t seat, std::int16_t player) {
  // An empty identifier gives an empty path, so a wrong seat or an invalid name stops here before
  // a folder is made.
  const std::string path = PluginCatalog().CacheFolderOf(CacheIdentifierOf(seat, player));
  if (path.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the outcome is checked
  // on the disk instead.
  return std::filesystem::is_directory(path, ec) ? path : std::string();
}

// Seats 2, 3 and 4 give 0, 1 and 2; other values also give 0, so callers check the seat first.
int TfrmPlugIns::PositionIndex(int seat) { return seat == 3 ? 1 : seat == 4 ? 2 : 0; }

bool IsCEPuppet(const std::string& identifier) {
  return identifier.find("CE ") != std::string::npos;
}

std::string GetPuppetDisplayName(const std::string& identifier) {
  if (IsCEPuppet(identifier)) return CENameOf(identifier);
  // "plaKing_Talmo.dll" gives "King Talmo" without opening the library. The prefix is compared
  // with case, so other spellings take the string from the library below.
  if (identifier.compare(0, 3, "pla") == 0) {
    std::string rest = identifier.substr(3);
    rest = rest.substr(0, rest.find('.'));
    for (char& c : rest)
      if (c == '_') c = ' ';
    return rest;
  }
  TModuleHandle m = PluginCatalog().Module(identifier);
  return m ? LoadPluginString(m, 501) : identifier;
}

void GetPuppetInitials(const std::string& identifier, std::string& out) {
  if (IsCEPuppet(identifier)) {
    const std::string name = CENameOf(identifier);
    // CENameOf starts with "CE " here, so position 3 exists even when no name follows.
    out = name.substr(3, 3);
    return;
  }
  if (TModuleHandle m = PluginCatalog().Module(identifier)) out = LoadPluginString(m, 500);
}

std::uint8_t GetPuppetGender(const std::string& identifier) {
  // The coin toss stands for CE puppets and for plug-ins that do not load, so repeated calls may
  // differ.
  std::uint8_t gender = Chance(50) ? 1 : 2;
  if (!IsCEPuppet(identifier))
    if (TModuleHandle m = PluginCatalog().Module(identifier)) gender = PluginGender(m, 50510);
  return gender == kGenderOther ? GetGenderByPuppetName(identifier) : gender;
}

std::uint8_t GetGenderByPuppetName(const std::string& identifier) {
  const std::string name = GetPuppetDisplayName(identifier);
  for (const char* male : kMaleNames)
    if (name == male) return 2;
  return 1;
}
