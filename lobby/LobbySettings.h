// SPDX-License-Identifier: MIT
// The lobby's own settings: the key "Software\Quillvane\Wharfen\1.0" of the program's settings
// store, its values named "%ld-%d" from a four-character code and an id. The key is opened with
// creation for each read or write, and every write reaches the file at once, as a registry write
// would. Saved logins keep a password only when it is to be remembered, and then sealed.
// Callers: the lobby core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Utilities.h"
#include "lobby/LobbyProtocol.h"
#include "platform/settings/SettingsStore.h"

inline constexpr const char* kLobbyKey = "Software\\Quillvane\\Wharfen\\1.0";
inline constexpr const char* kServerAddressValue = "gQSvServerIPAddress";

// Codes of the numbered value names.
enum TLobbyValueCode : std::uint32_t {
  kRectCode = lobby::FourCC("RECT"),      // 1413694802: the lobby window's bounds
  kLoginCode = lobby::FourCC("QvPs"),     // 1934653009: saved logins, ids 31765 + i
  kBoolCode = lobby::FourCC("BOOL"),      // 1280266050: the guest and accept-pages choices
  kBackupCode = lobby::FourCC("BuIP"),    // 1346991426: backup servers, ids 0..15
};
enum : int {
  kLobbyWindowRectId = 31765,
  kFirstLoginId = 31765,
  kGuestLogOnId = 31765,
  kAcceptPagesId = 31766,
};

// "%ld-%d": the code read as a signed 32-bit number (first character in the lowest byte).
std::string LobbyValueName(std::uint32_t code, int id);
// Dotted IPv4 text of at most 15 characters.
bool IsIPv4Address(const std::string& text);

#pragma pack(push, 1)
struct TLobbyLoginRecord {
  char gameName[32];
  char userName[32];
  char password[32];
  std::uint8_t rememberPassword;
};
#pragma pack(pop)
static_assert(sizeof(TLobbyLoginRecord) == 97);

class TLobbySettings {
 public:
  explicit TLobbySettings(TSettingsStore& store) : store_(&store) {}

  // Reads return the default when the value is missing, of another type or the key cannot be
  // opened; writes return 1 on failure, 0 otherwise.
  TRect ReadRectSetting(std::uint32_t code, int id, TRect fallback) const;
  int WriteRectSetting(std::uint32_t code, int id, const TRect& rect);
  bool ReadBoolSetting(std::uint32_t code, int id, bool fallback) const;
  int WriteBoolSetting(std::uint32_t code, int id, bool value);
  std::string ReadStringSetting(const std::string& name, const std::string& fallback) const;
  int WriteStringSetting(const std::string& name, const std::string& value);
  bool ReadBinarySetting(std::uint32_t code, int id, std::vector<std::uint8_t>& out) const;
  int WriteBinarySetting(std::uint32_t code, int id, std::vector<std::uint8_t> bytes);
  bool ValueExists(const std::string& name) const;
  // The version of a cached picture, "IA-%d" for an icon and "BA-%d" for a banner: a 4-byte
  // binary value; 0 when missing or of another size.
  std::uint32_t ReadVersionSetting(const char* prefix, int id) const;
  int WriteVersionSetting(const char* prefix, int id, std::uint32_t version);

  // Saved login i (value kLoginCode, kFirstLoginId + i). A sealed password is opened; a
  // password stored in clear by an older version is taken as it stands.
  bool ReadLogin(int index, TLobbyLoginRecord& out) const;
  // The password is kept only when rememberPassword is set, and then sealed; when it cannot be
  // sealed it is left out rather than written in clear.
  int WriteLogin(int index, const TLobbyLoginRecord& record);

  // Backup servers in numeric order of their index: valid addresses only, at most 16.
  std::vector<std::string> ReadBackupServers() const;
  // Replaces the whole list: entry i under index i, empty or invalid entries skipped (but
  // counted), at most 16.
  void StoreBackupServers(const std::vector<std::string>& addresses);

  TSettingsStore& Store() const { return *store_; }

 private:
  int Commit();
  TSettingsStore* store_;
};
