// SPDX-License-Identifier: MIT
// The plug-in catalog.
#include "scene/PluginCatalog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Utilities.h"

namespace fs = std::filesystem;

namespace {

// Builds sorted lists of plug-in libraries and CE folders from the disk, then answers names and
// identifiers from those lists. Scan comes first: it fills the lists and then asks Module for each
// library's strings, and Module opens nothing before a scan. Opened libraries stay in modules_
// across scans, while failures are remembered only until the next one. PathOf finds the list entry
// or cache folder behind an identifier and leaves the building of the path to Join, which checks
// it component by component.
constexpr const char* kCachePrefix = "Plug Ins\\Cache\\";

// The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const std::string p = prefix;
  return s.size() >= p.size() && SameText(s.substr(0, p.size()), p);
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const std::string x = suffix;
  return s.size() >= x.size() && SameText(s.substr(s.size() - x.size()), x);
}

// One path component we are willing to put on disk: no separators, no "..", no control
// characters, nothing empty.
bool SafeComponent(const std::string& c) {
  // Two dots anywhere refuse the component, so "CE A..B" fails as well as the parent folder
  // itself.
  if (c.empty() || c == "." || c == ".." || c.find("..") != std::string::npos) return false;
  for (unsigned char ch : c)
    if (ch < 0x20 || ch == '/' || ch == '\\' || ch == ':' || ch == 0x7f) return false;
  return true;
}

// root joined with the backslash-separated components, or empty when any component is unsafe.
std::string Join(const std::string& root, const std::string& relative) {
  // Without a root the result would be a relative path, resolved against the current directory.
  if (root.empty()) return {};
  fs::path p = root;
  std::size_t start = 0;
  // Running up to and including size() lets an empty relative path or a trailing backslash yield
  // an empty part, which SafeComponent refuses: "A\" gives "A" and then "".
  while (start <= relative.size()) {
    const std::size_t end = relative.find('\\', start);
    const std::string part =
        relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!SafeComponent(part)) return {};
    p /= part;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // belt and braces: the result must still lie below the root
  const fs::path base = fs::path(root).lexically_normal();
  // Normalizing works on the text alone, so the path need not exist yet; CacheFolderOf relies on
  // that.
  const fs::path full = p.lexically_normal();
  const auto rel = full.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return {};
  return full.string();
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// "CE Bob" gives "Bob" and "CE Al" gives "Al".
std::string Initials(const std::string& ceName) {
  // the three characters after "CE ", wherever the name sits in the identifier
  const std::string rest = ceName.size() > 3 ? ceName.substr(3) : std::string();
  return rest.substr(0, std::min<std::size_t>(3, rest.size()));
}

void SortByName(std::vector<TPluginEntry>& v) {
  // Names that differ only in case fall back to an exact comparison, so the order does not depend
  // on how the directory was read.
  std::sort(v.begin(), v.end(), [](const TPluginEntry& a, const TPluginEntry& b) {
    const std::string la = Lower(a.file), lb = Lower(b.file);
    return la != lb ? la < lb : a.file < b.file;
  });
}

}  // namespace

bool SameText(const std::string& a, const std::string& b) {
  // Equal lengths also keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsPlayerFileName(const std::string& name) {
  // "pla.dll" has 7 characters, so more than 7 demands at least one between the prefix and the
  // extension.
  return name.size() > 7 && StartsWithNoCase(name, "pla") && EndsWithNoCase(name, ".dll");
}

bool IsLocationFileName(const std::string& name) {
  return name.size() > 7 && StartsWithNoCase(name, "loc") && EndsWithNoCase(name, ".dll");
}

bool IsValidCEName(const std::string& name) {
  // 31 is the 3 characters of "CE " plus at most 28 more. The prefix is compared with case, so "ce
  // Bob" is refused.
  if (name.size() < 4 || name.size() > 31 || name.compare(0, 3, "CE ") != 0) return false;
  if (name.find("..") != std::string::npos) return false;
  // Backslash, slash and colon are not in the accepted set, so a valid name is a single path
  // component.
  for (std::size_t i = 3; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!(std::isalnum(c) || c == ' ' || c == '_' || c == '\'' || c == '.' || c == '-'))
      return false;
  }
  return true;
}

std::string CENameOf(const std::string& identifier) {
  // The first "CE " counts: "Plug Ins\Cache\CE Bob\Left\CE 1234" starts at 15, ends at 21 and
  // gives "CE Bob", not "CE 1234".
  const std::size_t at = identifier.find("CE ");
  if (at == std::string::npos) return {};
  const std::size_t end = identifier.find('\\', at);
  return identifier.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

void TPluginCatalog::Scan(const std::string& programFolder, const std::string& dataFolder) {
  programFolder_ = programFolder;
  dataFolder_ = dataFolder;
  // Set before the loops below, because Module returns null for unopened libraries while it is
  // false.
  scanned_ = true;
  failed_.clear();
  players_.clear();
  locations_.clear();
  ceFolders_.clear();
  std::error_code ec;
  // A folder that cannot be read ends the loop without an exception. An entry whose type cannot be
  // told is merely skipped, since increment sets ec afresh.
  for (fs::directory_iterator it(programFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec)) continue;
    if (IsPlayerFileName(name)) players_.push_back({name, {}, {}, 3});
    if (IsLocationFileName(name)) locations_.push_back({name, {}, {}, 3});
  }
  SortByName(players_);
  SortByName(locations_);
  for (TPluginEntry& e : players_) {
    // A library that does not load keeps its entry, with gender 3.
    TModuleHandle m = Module(e.file);
    e.displayName = LoadPluginString(m, 501);
    e.initials = LoadPluginString(m, 500);
    e.gender = m ? PluginGender(m, 50510) : 3;
  }
  for (TPluginEntry& e : locations_) e.displayName = LoadPluginString(Module(e.file), 501);

  // installed CE folders, in the user's folder first, then beside the program
  for (const std::string& root : {dataFolder, programFolder}) {
    const std::string plugIns = Join(root, "Plug Ins");
    // Constructing the iterator resets ec, so a missing folder under the first root does not stop
    // the second.
    for (fs::directory_iterator it(plugIns, ec), end; !plugIns.empty() && !ec && it != end;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // "Cache" is not a valid CE name, so the image cache is not listed as a puppet.
      if (!it->is_directory(ec) || !IsValidCEName(name)) continue;
      const std::string id = "Plug Ins\\" + name;
      // The first root wins: a folder of the same name beside the program is dropped when the
      // user's folder has one.
      if (FindCEFolder(name)) continue;
      ceFolders_.push_back({id, name, Initials(name), 3});
    }
  }
  SortByName(ceFolders_);
}

// This and ListedPlayerNames must skip the same entries: FindPuppetPlugInByName uses one index for
// both results.
std::vector<std::string> TPluginCatalog::ListedPlayerFiles() const {
  std::vector<std::string> v;
  for (const auto& e : players_)
    if (!e.displayName.empty()) v.push_back(e.file);
  return v;
}

std::vector<std::string> TPluginCatalog::ListedPlayerNames() const {
  std::vector<std::string> v;
  for (const auto& e : players_)
    if (!e.displayName.empty()) v.push_back(e.displayName);
  return v;
}

// The pointer leads into the list, so it must not be kept across a Scan, which clears and refills
// it. The same holds for the other two lookups.
const TPluginEntry* TPluginCatalog::FindPlayerFile(const std::string& file) const {
  for (const auto& e : players_)
    if (SameText(e.file, file)) return &e;
  return nullptr;
}

const TPluginEntry* TPluginCatalog::FindLocationFile(const std::string& file) const {
  for (const auto& e : locations_)
    if (SameText(e.file, file)) return &e;
  return nullptr;
}

const TPluginEntry* TPluginCatalog::FindCEFolder(const std::string& name) const {
  const std::string ce = CENameOf(name);
  if (ce.empty()) return nullptr;
  for (const auto& e : ceFolders_)
    if (SameText(e.displayName, ce)) return &e;
  return nullptr;
}

std::string TPluginCatalog::PathOf(const std::string& identifier) const {
  if (identifier.empty()) return {};
  if (identifier.find("CE ") == std::string::npos) {
    const TPluginEntry* e = FindPlayerFile(identifier);
    if (!e) e = FindLocationFile(identifier);
    return e ? Join(programFolder_, e->file) : std::string();
  }
  // Cache identifiers must be tried before the installed folders: the check below compares the
  // whole identifier and would turn them away.
  if (StartsWithNoCase(identifier, kCachePrefix)) {
    const std::string path = CacheFolderOf(identifier);
    return IsDirectory(path) ? path : std::string();
  }
  const TPluginEntry* e = FindCEFolder(identifier);
  // FindCEFolder looks only at the "CE " part, so "Other\CE Bob" would find an entry; comparing
  // the whole identifier rejects it.
  if (!e || !SameText(e->file, identifier)) return {};
  // An entry does not record its root, so both are tried in the order Scan used.
  for (const std::string& root : {dataFolder_, programFolder_}) {
    const std::string path = Join(root, e->file);
    if (IsDirectory(path)) return path;
  }
  return {};
}

std::string TPluginCatalog::CacheIdentifier(const std::string& ceName, const char* sideName,
                                            std::int32_t puppetId) {
  // The name becomes a folder level, so it is checked before it is joined.
  if (!IsValidCEName(ceName)) return {};
  return kCachePrefix + ceName + "\\" + sideName + "\\CE " + std::to_string(puppetId);
}

std::string TPluginCatalog::CacheFolderOf(const std::string& identifier) const {
  const std::size_t n = std::strlen(kCachePrefix);
  if (!StartsWithNoCase(identifier, kCachePrefix) || identifier.size() <= n) return {};
  // The inner Join makes the cache folder the root of the outer one, so the rest is held below the
  // cache and not just below the data folder. If the inner one fails, its empty result makes the
  // outer one empty too.
  return Join(Join(dataFolder_, "Plug Ins\\Cache"), identifier.substr(n));
}

TModuleHandle TPluginCatalog::Module(const std::string& file) {
  const std::string key = Lower(file);
  if (auto it = modules_.find(key); it != modules_.end()) return it->second.get();
  // A failure is remembered, so a missing or broken library does not cost another walk through the
  // folder at each call.
  if (!scanned_ || failed_.count(key)) return nullptr;
  if (!IsPlayerFileName(file) && !IsLocationFileName(file)) return nullptr;
  std::string path;
  std::error_code ec;
  // The name is matched against directory entries rather than joined to the folder, which finds
  // the file in any case and lets no text with a path in it match.
  for (fs::directory_iterator it(programFolder_, ec), end; !ec && it != end; it.increment(ec))
    if (SameText(it->path().filename().string(), file)) path = it->path().string();
  auto m = path.empty() ? nullptr : ResourceModule::OpenFile(path);
  if (!m) {
    failed_[key] = true;
    return nullptr;
  }
  // The map owns the library and no entry is erased, so the returned pointer stays good for the
  // catalog's life.
  return (modules_[key] = std::move(m)).get();
}

// Built on the first call and shared by all callers.
TPluginCatalog& PluginCatalog() {
  static TPluginCatalog catalog;
  return catalog;
}
