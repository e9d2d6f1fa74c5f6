// SPDX-License-Identifier: MIT
// The plug-in catalog: every player and location plug-in of the program's folder and every CE
// puppet folder, with its display name, initials and gender, built once at start-up and looked
// up without regard to case. It answers the hidden lists the dialogs and the finder read, keeps
// the libraries it opened for names, icons and voices, and turns identifiers into file paths
// that never leave their folders.
//
// Identifiers: a player plug-in is its file name ("plaZira.dll"); an installed CE puppet is
// "Plug Ins\CE Bob"; a CE puppet received from another player is
// "Plug Ins\Cache\CE Bob\Left\CE 1234" (below the user's data folder).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/ResourceModule.h"

struct TPluginEntry {
  std::string file;         // identifier, spelled as on disk
  std::string displayName;  // string 50501; for a CE folder its name from "CE " on
  std::string initials;     // string 50500; for a CE folder up to three characters after "CE "
  std::uint8_t gender = 3;  // 1 female, 2 male, 3 unknown, 4 private
};

class TPluginCatalog {
 public:
  // programFolder holds pla*.dll, loc*.dll and an optional "Plug Ins"; dataFolder is where the
  // program writes ("Plug Ins/Cache" lives there) and may hold installed CE folders too.
  // Each scan starts afresh: a library that did not load before is tried again. The libraries
  // that did load stay open, since seat records point into them.
  void Scan(const std::string& programFolder, const std::string& dataFolder);
  // Until the first scan the catalog knows no folder, and every lookup finds nothing.
  bool Scanned() const { return scanned_; }

  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& DataFolder() const { return dataFolder_; }

  // FilePla: every player plug-in, in name order.
  const std::vector<TPluginEntry>& PlayerFiles() const { return players_; }
  // PlaFile and Name0: the player plug-ins that have a display name.
  std::vector<std::string> ListedPlayerFiles() const;
  std::vector<std::string> ListedPlayerNames() const;
  // FileLoc and Location.
  const std::vector<TPluginEntry>& LocationFiles() const { return locations_; }
  // The installed CE folders ("Plug Ins\CE Bob"), in name order.
  const std::vector<TPluginEntry>& CEFolders() const { return ceFolders_; }

  // Lookups without regard to case; null when absent.
  const TPluginEntry* FindPlayerFile(const std::string& file) const;
  const TPluginEntry* FindLocationFile(const std::string& file) const;
  // An installed CE folder by its name ("CE Bob") or identifier ("Plug Ins\CE Bob").
  const TPluginEntry* FindCEFolder(const std::string& name) const;

  // The real path of an identifier: a listed plug-in, an installed CE folder or a folder of the
  // CE image cache. Empty when the identifier is none of these or would leave its folder.
  std::string PathOf(const std::string& identifier) const;
  // The cache folder of a remote CE puppet for a side ("Left", "Across", "Right") and puppet id,
  // as an identifier; empty for a name that is not a valid CE name.
  static std::string CacheIdentifier(const std::string& ceName, const char* sideName,
                                     std::int32_t puppetId);
  // The real path of a folder of the CE image cache, there or not yet; empty for any other
  // identifier and for one whose path would leave the cache.
  std::string CacheFolderOf(const std::string& identifier) const;

  // A player or location plug-in opened once and kept for the run; null when it does not load.
  TModuleHandle Module(const std::string& file);

 private:
  std::string programFolder_, dataFolder_;
  std::vector<TPluginEntry> players_, locations_, ceFolders_;
  std::map<std::string, std::unique_ptr<ResourceModule>> modules_;  // by lower-case file name
  std::map<std::string, bool> failed_;
  bool scanned_ = false;
};

TPluginCatalog& PluginCatalog();

// Player plug-in files end in ".dll" and start with "pla", location files with "loc" (any case).
bool IsPlayerFileName(const std::string& name);
bool IsLocationFileName(const std::string& name);
// "CE " followed by 1-28 letters, digits, blanks, "_", "'", "." or "-", and no "..".
bool IsValidCEName(const std::string& name);
// The CE name inside an identifier: from "CE " up to the next backslash ("Plug Ins\CE Bob"
// gives "CE Bob"); empty when there is none.
std::string CENameOf(const std::string& identifier);
bool SameText(const std::string& a, const std::string& b);  // without regard to case
