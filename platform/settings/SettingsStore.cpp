// SPDX-License-Identifier: MIT
// The settings file: a plain text format of our own, one "[key]" line per key followed by its
// values, every byte outside printable ASCII escaped so the file survives any editor.
#include "platform/settings/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps all keys in one flat list and derives the hierarchy from the backslashes in their names,
// so a parent may exist merely because something below it does. Lookups normalise the key with
// NormalKey and compare with SameName. Load passes the file's content to ReadText, which parses it
// line by line and stores values through Put; Text produces the same format and Save puts it on
// disk. Escape and Unquote, and Text and ParseValue, must therefore change together. TSettingsKey
// keeps a key name and a store pointer, and looks the key up again on each access.
constexpr std::string_view kHeader = "RUVEZO-SETTINGS 1";
// Load compares the file size with this limit before it reads the content into memory.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

// Changes ASCII letters alone and ignores the locale, so names compare the same on every machine.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// One spelling per key: '\' separators, no leading separator.
std::string NormalKey(std::string_view key) {
  // Turns "/A/B" into "A\B". Trailing and doubled separators stay in place, and ValidKeyName
  // refuses them.
  std::string out(key);
  for (char& c : out)
    if (c == '/') c = '\\';
  while (!out.empty() && out.front() == '\\') out.erase(out.begin());
  return out;
}

bool IsBelow(std::string_view key, std::string_view parent) {
  // The separator test keeps siblings apart: "A\BC" is not below "A\B", but "A\B\C" is. The length
  // test comes first so that the index is in range, and it also means a key is not below itself.
  return key.size() > parent.size() && key[parent.size()] == '\\' &&
         SameName(key.substr(0, parent.size()), parent);
}

// Makes any byte string fit on one line between quotes: a line feed becomes \x0a and the byte 0xE9
// becomes \xe9. There are always two hex digits, so a digit that follows in the text is not taken
// for part of the escape.
void Escape(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  // Unsigned, because a negative char would make c >> 4 a negative index into kHex.
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Takes both letter cases, although Text writes lower case, so a file edited by hand still reads.
// The -1 marks anything that is not a digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a quoted string starting at line[at] == '"'; at ends after the closing quote.
bool Unquote(std::string_view line, std::size_t& at, std::string& out) {
  if (at >= line.size() || line[at] != '"') return false;
  out.clear();
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character has nothing to escape, so the text counts as damaged.
    if (++at >= line.size()) return false;
    if (line[at] == '\\' || line[at] == '"') {
      out += line[at];
    } else if (line[at] == 'x' && at + 2 < line.size() && HexDigit(line[at + 1]) >= 0 &&
               HexDigit(line[at + 2]) >= 0) {
      // For \xe9 this is 14 * 16 + 9 = 233. The loop's own ++at then steps past the second digit.
      out += static_cast<char>(HexDigit(line[at + 1]) * 16 + HexDigit(line[at + 2]));
      at += 2;
    } else {
      return false;
    }
  }
  // The line ended before a closing quote. By then out holds the part read so far, so callers must
  // not use it after false.
  return false;
}

// Reads one line of the form "name"=type:data. On false, value may be partly filled and problem
// says why; ReadText then drops the value.
bool ParseValue(std::string_view line, TSettingValue& value, std::string& problem) {
  std::size_t at = 0;
  if (!Unquote(line, at, value.name)) {
    problem = "a value name is not a quoted text";
    return false;
  }
  std::string_view rest = line.substr(at);
  if (rest.starts_with("=dword:")) {
    const std::string_view digits = rest.substr(7);
    // Exactly eight digits fill the 32 bits, so the shifts below lose nothing, and trailing text
    // is refused here too.
    if (digits.size() != 8) {
      problem = "a number is not eight hexadecimal digits";
      return false;
    }
    value.kind = TSettingKind::Dword;
    value.dword = 0;
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) {
        problem = "a number is not eight hexadecimal digits";
        return false;
      }
      // Each digit moves the earlier ones up four bits: "0000001f" gives 1, then 1 * 16 + 15 = 31.
      value.dword = value.dword << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
  }
  if (rest.starts_with("=string:")) {
    value.kind = TSettingKind::String;
    std::size_t textAt = 0;
    const std::string_view quoted = rest.substr(8);
    // The closing quote must be the last character; anything after it makes the line damaged
    // instead of being dropped unnoticed.
    if (!Unquote(quoted, textAt, value.text) || textAt != quoted.size()) {
      problem = "a text value is not properly quoted";
      return false;
    }
    return true;
  }
  if (rest.starts_with("=binary:")) {
    value.kind = TSettingKind::Binary;
    const std::string_view digits = rest.substr(8);
    // Two digits make a byte, so an even count keeps digits[i + 1] in range. No digits at all is
    // valid and gives an empty value, which is also how Text writes one.
    if (digits.size() % 2 != 0) {
      problem = "a binary value has an odd number of digits";
      return false;
    }
    value.bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      const int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
      if (high < 0 || low < 0) {
        problem = "a binary value holds something other than hexadecimal digits";
        return false;
      }
      value.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
  }
  problem = "a value has no known type";
  return false;
}

// Tries ".damaged", then ".damaged.1" and so on up to ".damaged.999". If all are taken, the last
// name is returned although it exists.
std::string AsideName(const std::string& path) {
  std::string aside = path + ".damaged";
  for (int n = 1; std::filesystem::exists(aside) && n < 1000; ++n)
    aside = path + ".damaged." + std::to_string(n);
  return aside;
}

}  // namespace

std::string TSettingsStore::DefaultPath() {
  // This variable names the file itself, so no folder or file name is added to it. An empty one
  // counts as unset.
  if (const char* file = std::getenv("RUVEZO_SETTINGS"); file && *file) return file;
  std::string folder;
  // A relative path is ignored and HOME is tried next; the test for '/' also rules out an empty
  // value.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/.config";
  } else {
    folder = ".";
  }
  return folder + "/ruvezo/settings";
}

TSettingsStore::TSettingsStore(std::string path) : path_(std::move(path)) {}

// Text writes key names without escaping them, so this check is what keeps line breaks and other
// control bytes out of the "[key]" lines. Leading separators are accepted because NormalKey
// removes them first.
bool TSettingsStore::ValidKeyName(std::string_view key) {
  const std::string name = NormalKey(key);
  if (name.empty() || name.back() == '\\') return false;
  char previous = 0;
  for (char c : name) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // 0x7E.
    if (c < 0x20 || c > 0x7E) return false;
    if (c == '\\' && previous == '\\') return false;
    previous = c;
  }
  return true;
}

// Finds stored keys, not parents that are merely implied. The pointer leads into keys_, so adding
// or deleting a key can invalidate it.
TSettingsStore::TKey* TSettingsStore::FindKey(std::string_view key) {
  const std::string name = NormalKey(key);
  for (TKey& k : keys_)
    if (SameName(k.name, name)) return &k;
  return nullptr;
}

const TSettingsStore::TKey* TSettingsStore::FindKey(std::string_view key) const {
  return const_cast<TSettingsStore*>(this)->FindKey(key);
}

bool TSettingsStore::KeyExists(std::string_view key) const {
  if (!ValidKeyName(key)) return false;
  if (FindKey(key)) return true;
  // A key's parents exist as long as it does.
  const std::string name = NormalKey(key);
  for (const TKey& k : keys_)
    if (IsBelow(k.name, name)) return true;
  return false;
}

bool TSettingsStore::CreateKey(std::string_view key) {
  if (!ValidKeyName(key)) return false;
  // Parents get no entry of their own: after creating "A\B", "A" exists through KeyExists, yet
  // FindKey does not find it.
  if (!FindKey(key)) keys_.push_back({NormalKey(key), {}});
  return true;
}

// Works on an implied parent as well, by removing the keys below it. A parent that existed just
// because of the deleted keys vanishes with them.
bool TSettingsStore::DeleteKey(std::string_view key) {
  if (!KeyExists(key)) return false;
  const std::string name = NormalKey(key);
  std::erase_if(keys_,
                [&](const TKey& k) { return SameName(k.name, name) || IsBelow(k.name, name); });
  return true;
}

// Null for an implied parent too, since it has no value list. The pointer holds until the store's
// keys change.
const std::vector<TSettingValue>* TSettingsStore::Values(std::string_view key) const {
  const TKey* k = FindKey(key);
  return k ? &k->values : nullptr;
}

const TSettingValue* TSettingsStore::Find(std::string_view key, std::string_view name) const {
  if (const TKey* k = FindKey(key))
    for (const TSettingValue& v : k->values)
      if (SameName(v.name, name)) return &v;
  return nullptr;
}

bool TSettingsStore::Put(std::string_view key, TSettingValue value) {
  TKey* k = FindKey(key);
  if (!k) {
    // An implied parent becomes a key of its own once something is written to it.
    if (!KeyExists(key)) return false;
    keys_.push_back({NormalKey(key), {}});
    k = &keys_.back();
  }
  for (TSettingValue& v : k->values)
    if (SameName(v.name, value.name)) {
      // The stored spelling and position win, while kind and content come from the new value.
      // Writing "VOLUME" over "Volume" leaves the name "Volume".
      value.name = v.name;
      v = std::move(value);
      return true;
    }
  k->values.push_back(std::move(value));
  return true;
}

// The key stays even when its last value goes, and Text still writes its line. False means that no
// value was removed.
bool TSettingsStore::Erase(std::string_view key, std::string_view name) {
  TKey* k = FindKey(key);
  if (!k) return false;
  return std::erase_if(k->values, [&](const TSettingValue& v) { return SameName(v.name, name); }) >
         0;
}

// Drops the present content first, then keeps going past bad lines, so one damaged line does not
// cost the rest.
std::vector<std::string> TSettingsStore::ReadText(const std::string& text) {
  keys_.clear();
  std::vector<std::string> problems;
  bool sawHeader = false;
  // A value read under a damaged key line has nowhere to go: skipped, and reported with it.
  bool inDamagedKey = false;
  std::string key;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  auto complain = [&](const char* why) {
    problems.push_back("line " + std::to_string(lineNumber) + ": " + why);
  };
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its line feed; start then lands past the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++lineNumber;
    // Files saved with CR LF line ends read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!sawHeader) {
      // Set whether or not the line matches, so the header is looked for once, in the first line
      // that is neither blank nor a comment. If the header was lost and that line is "[A]", the
      // key is still read.
      sawHeader = true;
      if (line == kHeader) continue;
      // Damage to the first line alone costs no setting: it is read like every other.
      complain("not a settings file of this program");
    }
    if (line.front() == '[') {
      // A lone "[" gives an empty name instead of a length below zero, and "[]" fails the size
      // test below.
      const std::string_view name = line.substr(1, line.size() >= 2 ? line.size() - 2 : 0);
      inDamagedKey = line.back() != ']' || line.size() < 3 || !ValidKeyName(name);
      if (inDamagedKey) {
        complain("a key name is damaged");
        continue;
      }
      // A key named twice is one key.
      if (!FindKey(name)) keys_.push_back({NormalKey(name), {}});
      key = NormalKey(name);
      continue;
    }
    // key still holds the last good key at this point; the flag keeps values under a damaged key
    // line from landing there.
    if (inDamagedKey || key.empty()) {
      complain(inDamagedKey ? "a value under a damaged key name" : "a value stands outside any key");
      continue;
    }
    TSettingValue value;
    std::string why;
    if (!ParseValue(line, value, why)) {
      complain(why.c_str());
      continue;
    }
    // A value named twice keeps the last.
    Put(key, std::move(value));
  }
  if (!sawHeader) problems.push_back("the file is empty");
  return problems;
}

// Keys and values come out in stored order, so reading the result back gives the same store. The
// opening '#' line is skipped by ReadText, which leaves kHeader as the first line it examines.
std::string TSettingsStore::Text() const {
  std::string out = "# Talmo's Ruvezo settings. Written by the game at exit.\n";
  out += kHeader;
  out += '\n';
  static const char kHex[] = "0123456789abcdef";
  for (const TKey& key : keys_) {
    out += "\n[" + key.name + "]\n";
    for (const TSettingValue& v : key.values) {
      out += '"';
      Escape(out, v.name);
      out += '"';
      switch (v.kind) {
        case TSettingKind::Dword: {
          // Eight digits and the closing zero. The fixed width is what ParseValue insists on.
          char digits[9];
          std::snprintf(digits, sizeof digits, "%08x", v.dword);
          out += "=dword:";
          out += digits;
          break;
        }
        case TSettingKind::String:
          out += "=string:\"";
          Escape(out, v.text);
          out += '"';
          break;
        case TSettingKind::Binary:
          out += "=binary:";
          for (std::uint8_t b : v.bytes) {
            out += kHex[b >> 4];
            out += kHex[b & 15];
          }
          break;
      }
      out += '\n';
    }
  }
  return out;
}

bool TSettingsStore::Load() {
  keys_.clear();
  problem_.reset();
  std::error_code ec;
  const auto status = std::filesystem::status(path_, ec);
  // The first start has no file yet, and that is no failure: the store is simply empty.
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (status.type() == std::filesystem::file_type::directory) {
    problem_ = "The settings file " + path_ +
               " is a folder, not a file. The default settings are used, and they cannot be "
               "saved until the folder is moved away.";
    return false;
  }
  std::string text;
  std::string unreadable;
  std::ifstream file(path_, std::ios::binary);
  const auto size = std::filesystem::file_size(path_, ec);
  // Opening is tested before size, so a file without read permission is reported as such and not
  // as too large.
  if (!file) {
    unreadable = "it cannot be opened";
  } else if (ec || size > kMaxFileBytes) {
    unreadable = "it is too large";
  } else {
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
  }
  file.close();
  std::vector<std::string> problems;
  // An unreadable file skips the parse, so keys_ stays empty as cleared above.
  if (unreadable.empty()) problems = ReadText(text);
  if (unreadable.empty() && problems.empty()) return true;
  // The file stays until the next save replaces it, so whatever happens before then, the user
  // still has it; the copy aside keeps it for good.
  const std::string aside = AsideName(path_);
  // Without an overwrite option the copy fails when the name is taken, so an earlier copy is not
  // lost. ec now tells the outcome of the copy alone.
  std::filesystem::copy_file(path_, aside, ec);
  const std::string kept =
      ec ? " The file could not be copied aside." : " The file as it was is kept as " + aside + ".";
  if (!unreadable.empty()) {
    problem_ = "The settings file " + path_ + " could not be read (" + unreadable +
               "), so the default settings are used." + kept;
    return false;
  }
  // A handful of lines is worth naming; a foreign file would give hundreds.
  constexpr std::size_t kNamed = 5;
  std::string lines;
  // With eight problems, five are named and the text ends in "; and 3 more lines".
  for (std::size_t i = 0; i < problems.size() && i < kNamed; ++i)
    lines += (i ? "; " : "") + problems[i];
  if (problems.size() > kNamed)
    lines += "; and " + std::to_string(problems.size() - kNamed) + " more lines";
  problem_ = "Some lines of the settings file " + path_ + " could not be read (" + lines +
             "). Every other setting was kept." + kept;
  // False here does not mean an empty store: the lines that could be read are already in it.
  return false;
}

std::optional<std::string> TSettingsStore::TakeProblem() {
  std::optional<std::string> problem = std::move(problem_);
  // Moving from an optional leaves it holding a moved-from string, so without the reset a second
  // call would return a complaint again.
  problem_.reset();
  return problem;
}

bool TSettingsStore::Save(std::string* error) {
  // Builds its message from errno, so each caller must have the right error there when it calls.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + " " + path_ + ": " + std::strerror(errno);
    return false;
  };
  const std::filesystem::path target(path_);
  if (target.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
      // The filesystem library reports through ec, so its code is handed over to errno for the
      // message.
      errno = ec.value();
      return fail("cannot create the folder of");
    }
  }
  // Beside the target, so that the rename stays within one file system. mkstemp replaces the X
  // characters in this very string, which then names the real file.
  std::string temp = path_ + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("cannot write");
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  const std::string text = Text();
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    // An interrupted write is retried. A short write is no error either; the loop goes on from
    // where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close and unlink can change errno, so the cause of the failed write is set aside for the
      // message.
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      return fail("cannot write");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  // Up to this point the old settings file is untouched, so the failures above leave it whole. The
  // rename swaps in the new one in a single step.
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  return true;
}

bool TSettingsKey::Open(std::string_view key, bool create) {
  // Cleared first, so a failed Open leaves the object closed and not on its previous key.
  key_.clear();
  // With create, a refused name is the one reason to fail; without it, an implied parent opens
  // too.
  if (create ? !store_->CreateKey(key) : !store_->KeyExists(key)) return false;
  key_ = NormalKey(key);
  return true;
}

bool TSettingsKey::ValueExists(std::string_view name) const {
  return IsOpen() && store_->Find(key_, name) != nullptr;
}

std::optional<TSettingKind> TSettingsKey::KindOf(std::string_view name) const {
  if (const TSettingValue* v = IsOpen() ? store_->Find(key_, name) : nullptr) return v->kind;
  return std::nullopt;
}

// out is written on success alone, so a caller can put its default there beforehand. The other
// typed reads behave the same way.
bool TSettingsKey::ReadDword(std::string_view name, std::uint32_t& out) const {
  const TSettingValue* v = IsOpen() ? store_->Find(key_, name) : nullptr;
  if (!v || v->kind != TSettingKind::Dword) return false;
  out = v->dword;
  return true;
}

bool TSettingsKey::ReadInteger(std::string_view name, std::int32_t& out) const {
  std::uint32_t bits = 0;
  if (!ReadDword(name, bits)) return false;
  // Same bits, other sign: ffffffff in the file reads as -1.
  out = static_cast<std::int32_t>(bits);
  return true;
}

bool TSettingsKey::ReadBool(std::string_view name, bool& out) const {
  std::uint32_t bits = 0;
  if (!ReadDword(name, bits)) return false;
  // Any number but zero is true, not just the 1 that WriteBool stores.
  out = bits != 0;
  return true;
}

bool TSettingsKey::ReadString(std::string_view name, std::string& out) const {
  const TSettingValue* v = IsOpen() ? store_->Find(key_, name) : nullptr;
  if (!v || v->kind != TSettingKind::String) return false;
  out = v->text;
  return true;
}

bool TSettingsKey::ReadBinary(std::string_view name, std::vector<std::uint8_t>& out) const {
  const TSettingValue* v = IsOpen() ? store_->Find(key_, name) : nullptr;
  if (!v || v->kind != TSettingKind::Binary) return false;
  out = v->bytes;
  return true;
}

// A value of another type under the same name is replaced, type included. On a closed key nothing
// is stored and false is returned.
bool TSettingsKey::WriteDword(std::string_view name, std::uint32_t value) {
  TSettingValue v;
  v.name = std::string(name);
  v.kind = TSettingKind::Dword;
  v.dword = value;
  return IsOpen() && store_->Put(key_, std::move(v));
}

bool TSettingsKey::WriteInteger(std::string_view name, std::int32_t value) {
  return WriteDword(name, static_cast<std::uint32_t>(value));
}

bool TSettingsKey::WriteBool(std::string_view name, bool value) {
  return WriteDword(name, value ? 1u : 0u);
}

bool TSettingsKey::WriteString(std::string_view name, std::string_view value) {
  TSettingValue v;
  v.name = std::string(name);
  v.kind = TSettingKind::String;
  // Kept as raw bytes; escaping happens in Text, so reads before a save see exactly what was
  // written.
  v.text = std::string(value);
  return IsOpen() && store_->Put(key_, std::move(v));
}

bool TSettingsKey::WriteBinary(std::string_view name, std::vector<std::uint8_t> value) {
  TSettingValue v;
  v.name = std::string(name);
  v.kind = TSettingKind::Binary;
  v.bytes = std::move(value);
  return IsOpen() && store_->Put(key_, std::move(v));
}

// Returns copies, so a caller may delete values while going through the list. A closed key and an
// implied parent both give an empty list.
std::vector<std::string> TSettingsKey::ValueNames() const {
  std::vector<std::string> names;
  if (const auto* values = IsOpen() ? store_->Values(key_) : nullptr)
    for (const TSettingValue& v : *values) names.push_back(v.name);
  return names;
}

bool TSettingsKey::DeleteValue(std::string_view name) {
  return IsOpen() && store_->Erase(key_, name);
}
