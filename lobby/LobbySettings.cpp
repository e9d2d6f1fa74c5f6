// SPDX-License-Identifier: MIT
#include "lobby/LobbySettings.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "app/StoredPassword.h"

namespace {

// Keeps the lobby's saved values under one key of a settings store; the accessors open that key on
// every call and find a value by a name built from a code and an id, or by plain text. The Write
// methods end in Commit, so each call saves the store, and they return 0 when saved and 1 on
// failure. Rectangles and logins pass through the binary accessors as raw memory images, which
// makes their struct layout the stored format. Backup servers are a numbered family of string
// values, replaced as a set and validated again on reading.
constexpr std::size_t kRecordSize = sizeof(TLobbyLoginRecord);

}  // namespace

// The code is printed as a signed 32-bit number, so 0xFFFFFFFF with id 3 gives "-1-3". Stored
// values are found by this exact text; changing the format would orphan them.
std::string LobbyValueName(std::uint32_t code, int id) {
  char name[32];
  std::snprintf(name, sizeof name, "%ld-%d", long(std::int32_t(code)), id);
  return name;
}

bool IsIPv4Address(const std::string& text) {
  in_addr a{};
  return !text.empty() && text.size() <= 15 && inet_pton(AF_INET, text.c_str(), &a) == 1;
}

int TLobbySettings::Commit() { return store_->Save() ? 0 : 1; }

// A value of any other size than TRect counts as absent, which keeps the copy within both buffers.
TRect TLobbySettings::ReadRectSetting(std::uint32_t code, int id, TRect fallback) const {
  std::vector<std::uint8_t> bytes;
  if (!ReadBinarySetting(code, id, bytes) || bytes.size() != sizeof(TRect)) return fallback;
  TRect rect;
  std::memcpy(&rect, bytes.data(), sizeof rect);
  return rect;
}

int TLobbySettings::WriteRectSetting(std::uint32_t code, int id, const TRect& rect) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&rect);
  return WriteBinarySetting(code, id, std::vector<std::uint8_t>(p, p + sizeof rect));
}

bool TLobbySettings::ReadBoolSetting(std::uint32_t code, int id, bool fallback) const {
  TSettingsKey key(*store_);
  bool value = fallback;
  if (!key.Open(kLobbyKey, true) || !key.ReadBool(LobbyValueName(code, id), value)) return fallback;
  return value;
}

int TLobbySettings::WriteBoolSetting(std::uint32_t code, int id, bool value) {
  TSettingsKey key(*store_);
  if (!key.Open(kLobbyKey, true) || !key.WriteBool(LobbyValueName(code, id), value)) return 1;
  return Commit();
}

std::string TLobbySettings::ReadStringSetting(const std::string& name,
                                              const std::string& fallback) const {
  TSettingsKey key(*store_);
  std::string value;
  if (!key.Open(kLobbyKey, true) || !key.ReadString(name, value)) return fallback;
  return value;
}

int TLobbySettings::WriteStringSetting(const std::string& name, const std::string& value) {
  TSettingsKey key(*store_);
  if (!key.Open(kLobbyKey, true) || !key.WriteString(name, value)) return 1;
  return Commit();
}

bool TLobbySettings::ReadBinarySetting(std::uint32_t code, int id,
                                       std::vector<std::uint8_t>& out) const {
  TSettingsKey key(*store_);
  return key.Open(kLobbyKey, true) && key.ReadBinary(LobbyValueName(code, id), out);
}

int TLobbySettings::WriteBinarySetting(std::uint32_t code, int id, std::vector<std::uint8_t> bytes) {
  TSettingsKey key(*store_);
  if (!key.Open(kLobbyKey, true) || !key.WriteBinary(LobbyValueName(code, id), std::move(bytes)))
    return 1;
  return Commit();
}

namespace {

// A prefix of up to 19 characters leaves room for any id; a longer one can have its id cut off,
// making different ids share a name.
std::string VersionValueName(const char* prefix, int id) {
  char name[32];
  std::snprintf(name, sizeof name, "%s-%d", prefix, id);
  return name;
}

}  // namespace

// Zero stands for a missing value or one that isn't four bytes, so callers can't tell these from a
// stored version 0.
std::uint32_t TLobbySettings::ReadVersionSetting(const char* prefix, int id) const {
  TSettingsKey key(*store_);
  std::vector<std::uint8_t> bytes;
  std::uint32_t version = 0;
  if (!key.Open(kLobbyKey, true) || !key.ReadBinary(VersionValueName(prefix, id), bytes) ||
      bytes.size() != sizeof version)
    return 0;
  std::memcpy(&version, bytes.data(), sizeof version);
  return version;
}

int TLobbySettings::WriteVersionSetting(const char* prefix, int id, std::uint32_t version) {
  TSettingsKey key(*store_);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&version);
  if (!key.Open(kLobbyKey, true) ||
      !key.WriteBinary(VersionValueName(prefix, id), std::vector<std::uint8_t>(p, p + 4)))
    return 1;
  return Commit();
}

bool TLobbySettings::ValueExists(const std::string& name) const {
  TSettingsKey key(*store_);
  return key.Open(kLobbyKey, true) && key.ValueExists(name);
}

// The stored form: the 97-byte record with its password field empty, followed by the sealed
// password when there is one. A record of exactly 97 bytes is an older one, password in clear.
bool TLobbySettings::ReadLogin(int index, TLobbyLoginRecord& out) const {
  std::vector<std::uint8_t> bytes;
  // A record that is too short is refused before out is touched.
  if (!ReadBinarySetting(kLoginCode, kFirstLoginId + index, bytes) || bytes.size() < kRecordSize)
    return false;
  std::memcpy(&out, bytes.data(), kRecordSize);
  // The bytes come from storage and may lack terminators; ending each text here keeps later
  // C-string reads inside its field.
  out.gameName[31] = out.userName[31] = out.password[31] = 0;
  // WriteLogin also produces exactly 97 bytes when no password is kept; its zeroed field then
  // reads as an empty password.
  if (bytes.size() > kRecordSize) {
    std::memset(out.password, 0, sizeof out.password);
    const std::string sealed(bytes.begin() + kRecordSize, bytes.end());
    std::string password;
    // If the sealed password can't be opened, the login still loads with an empty password and the
    // call returns true.
    if (out.rememberPassword && IsProtectedPassword(sealed) &&
        UnprotectPassword(sealed, PasswordKeyPath(store_->Path()), password))
      StrCopy(password.c_str(), out.password, sizeof out.password);
    std::fill(password.begin(), password.end(), '\0');
  }
  return true;
}

int TLobbySettings::WriteLogin(int index, const TLobbyLoginRecord& record) {
  TLobbyLoginRecord stored = record;
  // Clearing the whole field in the copy keeps the clear password, and any leftovers behind its
  // terminator, out of the stored record.
  std::memset(stored.password, 0, sizeof stored.password);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&stored);
  std::vector<std::uint8_t> bytes(p, p + kRecordSize);
  // Sealing uses the key path derived from the store's own path, and ReadLogin must derive the
  // same one to open it.
  if (record.rememberPassword && record.password[0]) {
    const std::string sealed =
        ProtectPassword(std::string(record.password, strnlen(record.password, 31)),
                        PasswordKeyPath(store_->Path()));
    bytes.insert(bytes.end(), sealed.begin(), sealed.end());
  }
  return WriteBinarySetting(kLoginCode, kFirstLoginId + index, std::move(bytes));
}

std::vector<std::string> TLobbySettings::ReadBackupServers() const {
  TSettingsKey key(*store_);
  std::vector<std::string> out;
  if (!key.Open(kLobbyKey, true)) return out;
  const std::string prefix = LobbyValueName(kBackupCode, 0).substr(0, 11);  // "1346991426-"
  // Ordering by number puts "-2" before "-10", which sorting the names as text would reverse.
  std::map<long, std::string> byIndex;
  for (const std::string& name : key.ValueNames()) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // Six digits at most keeps std::stol in range, and the digit test keeps it from throwing.
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::string address;
    // emplace keeps the first address found for an index, so of "-1" and "-01" only the one listed
    // earlier counts.
    if (key.ReadString(name, address) && IsIPv4Address(address))
      byIndex.emplace(std::stol(digits), address);
  }
  for (const auto& [index, address] : byIndex) {
    if (out.size() == std::size_t(lobby::kMaxBackupServers)) break;
    out.push_back(address);
  }
  return out;
}

// Old entries go first, so a shorter list leaves none of the previous servers behind and an empty
// list clears them all.
void TLobbySettings::StoreBackupServers(const std::vector<std::string>& addresses) {
  TSettingsKey key(*store_);
  if (!key.Open(kLobbyKey, true)) return;
  const std::string prefix = LobbyValueName(kBackupCode, 0).substr(0, 10);  // "1346991426"
  for (const std::string& name : key.ValueNames())
    if (name.compare(0, prefix.size(), prefix) == 0) key.DeleteValue(name);
  // The limit applies to list positions before validation. An invalid address at position 1 leaves
  // values 0 and 2, a gap that ReadBackupServers passes over.
  const std::size_t n = std::min<std::size_t>(addresses.size(), lobby::kMaxBackupServers);
  for (std::size_t i = 0; i < n; ++i)
    if (IsIPv4Address(addresses[i]))
      key.WriteString(LobbyValueName(kBackupCode, int(i)), addresses[i]);
  // One save covers the deletions and the new values together.
  Commit();
}
