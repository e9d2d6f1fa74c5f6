// SPDX-License-Identifier: MIT
// The settings store: registry-like keys holding typed values, kept in one file of the user's.
// The settings load and save, the lobby and the puppet pictures read and write through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Value types, numbered as the registry numbers them.
enum class TSettingKind : std::uint8_t {
  String = 1,  // 8-bit text
  Binary = 3,  // bytes
  Dword = 4,   // 32 bits; signed integers keep their bit pattern
};

struct TSettingValue {
  std::string name;
  TSettingKind kind = TSettingKind::Dword;
  std::uint32_t dword = 0;
  std::string text;
  std::vector<std::uint8_t> bytes;
};

// Keys are paths such as "Software\Quillvane\Ruvezo\1.0"; key and value names compare
// without regard to ASCII case. Values keep the order they were first written in.
// Changes stay in memory until Save.
class TSettingsStore {
 public:
  // The file: RUVEZO_SETTINGS when set, else $XDG_CONFIG_HOME (or ~/.config)/ruvezo/settings.
  static std::string DefaultPath();

  explicit TSettingsStore(std::string path = DefaultPath());

  const std::string& Path() const { return path_; }

  // Reads the file; a missing file is an empty store. Of a damaged file every value that reads
  // correctly is kept, and the file is copied aside (its name plus ".damaged", numbered when
  // taken); false is returned and the lines that could not be read are kept for TakeProblem.
  // A value or key named twice is one, holding the last value. A folder at the path is reported
  // as such and left alone.
  bool Load();
  // Replaces the store by what the text of a settings file holds, as Load does without a file:
  // gives one complaint per line that could not be read.
  std::vector<std::string> ReadText(const std::string& text);
  // The text Save writes.
  std::string Text() const;
  // The last load's complaint, once: later calls return nothing.
  std::optional<std::string> TakeProblem();
  // Writes the file atomically (a temporary file beside it, then rename), readable only by
  // the user. Creates the folder when needed.
  bool Save(std::string* error = nullptr);

  // Key names: printable ASCII, components separated by '\' (or '/'), none empty.
  static bool ValidKeyName(std::string_view key);
  bool KeyExists(std::string_view key) const;
  bool CreateKey(std::string_view key);
  // Deletes the key, its values and every key below it.
  bool DeleteKey(std::string_view key);

  // Value access by key; nullptr / false when the key or value is missing.
  const std::vector<TSettingValue>* Values(std::string_view key) const;
  const TSettingValue* Find(std::string_view key, std::string_view name) const;
  // REQUIRES: the key exists. Replaces a value in place, or appends a new one.
  bool Put(std::string_view key, TSettingValue value);
  bool Erase(std::string_view key, std::string_view name);

 private:
  struct TKey {
    std::string name;
    std::vector<TSettingValue> values;
  };
  TKey* FindKey(std::string_view key);
  const TKey* FindKey(std::string_view key) const;

  std::string path_;
  std::vector<TKey> keys_;
  std::optional<std::string> problem_;
};

// An open key, as the registry object of the class library offers it: open with or without
// creation, typed reads that fail on a missing value or one of another type, writes, and the
// value names in stored order. Holds the key by name, so a deleted key simply reads as closed.
class TSettingsKey {
 public:
  explicit TSettingsKey(TSettingsStore& store) : store_(&store) {}

  // Without create, a missing key leaves the object closed and returns false.
  bool Open(std::string_view key, bool create);
  void Close() { key_.clear(); }
  bool IsOpen() const { return !key_.empty() && store_->KeyExists(key_); }
  const std::string& KeyName() const { return key_; }

  bool ValueExists(std::string_view name) const;
  std::optional<TSettingKind> KindOf(std::string_view name) const;
  bool ReadDword(std::string_view name, std::uint32_t& out) const;
  bool ReadInteger(std::string_view name, std::int32_t& out) const;
  bool ReadBool(std::string_view name, bool& out) const;
  bool ReadString(std::string_view name, std::string& out) const;
  bool ReadBinary(std::string_view name, std::vector<std::uint8_t>& out) const;

  bool WriteDword(std::string_view name, std::uint32_t value);
  bool WriteInteger(std::string_view name, std::int32_t value);
  bool WriteBool(std::string_view name, bool value);
  bool WriteString(std::string_view name, std::string_view value);
  bool WriteBinary(std::string_view name, std::vector<std::uint8_t> value);

  std::vector<std::string> ValueNames() const;
  bool DeleteValue(std::string_view name);

 private:
  TSettingsStore* store_;
  std::string key_;
};
