// SPDX-License-Identifier: MIT
// PE resource-section reader. Everything read from the file goes through a bounds-checked view;
// any inconsistency makes the whole module fail to open rather than serve half a tree.
#include "platform/resources/ResourceModule.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <utility>

#include "platform/resources/Windows1252.h"

namespace {

// Opens a Windows module, indexes its bitmap, string and wave resources once, and then answers
// lookups by number from that index. Open hands the bytes to a PeResourceModule and calls Parse,
// where ReadHeaders locates the resource section and ReadDirectory descends through types, names
// and languages to ReadDataEntry. The index holds spans into the module's own image, so what
// Bitmap and Wave return is valid only while the module lives. A module whose Parse fails is never
// handed out.
constexpr std::size_t kMaxFileSize = 256u << 20;  // far beyond any plug-in we ship
constexpr std::uint32_t kTypeBitmap = 2;
constexpr std::uint32_t kTypeString = 6;
constexpr int kMaxSections = 96;
// A crafted tree can point many entries at one large directory; this bounds the work.
constexpr std::size_t kMaxVisitedEntries = 1u << 18;

std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A byte range with checked reads: every accessor answers nothing rather than read past the end.
class View {
 public:
  View() = default;
  explicit View(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Size() const { return bytes_.size(); }
  // Compares by subtraction, since offset + length could wrap. In 100 bytes, offset 96 has room
  // for 4 and offset 97 does not.
  bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::optional<std::uint16_t> U16(std::uint64_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return Get16(bytes_.data() + offset);
  }
  std::optional<std::uint32_t> U32(std::uint64_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return Get32(bytes_.data() + offset);
  }
  // An empty result can mean out of range or a length of zero; callers that must tell them apart
  // check Has first.
  std::span<const std::uint8_t> Sub(std::uint64_t offset, std::uint64_t length) const {
    if (!Has(offset, length)) return {};
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// ReadHeaders fills this by position, so the field order here must match the braces there. It
// differs from the file, where the virtual size comes before the address.
struct Section {
  std::uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

enum class TypeKey { kBitmap, kString, kWave };

// file_, rsrc_ and the indexed spans all point into image_, which must not be changed or resized
// once Parse has started. Parse is meant to run once, before any lookup.
class PeResourceModule final : public ResourceModule {
 public:
  PeResourceModule(std::vector<std::uint8_t> image, std::string path)
      : image_(std::move(image)), path_(std::move(path)) {}

  bool Parse(std::string& error);

  std::span<const std::uint8_t> Bitmap(std::uint32_t id) const override {
    return Find(TypeKey::kBitmap, id);
  }
  std::span<const std::uint8_t> Wave(std::uint32_t id) const override {
    return Find(TypeKey::kWave, id);
  }
  bool LoadString(std::uint32_t id, std::string& out, std::size_t maxLength) const override;
  const std::string& Path() const override { return path_; }

 private:
  // A missing resource gives an empty span rather than an error.
  std::span<const std::uint8_t> Find(TypeKey type, std::uint32_t id) const {
    const auto it = resources_.find({type, id});
    return it == resources_.end() ? std::span<const std::uint8_t>{} : it->second;
  }
  bool ReadHeaders(std::string& error);
  std::optional<std::uint64_t> RvaToOffset(std::uint32_t rva, std::uint32_t size) const;
  bool ReadDirectory(std::uint32_t offset, int depth, std::optional<TypeKey> type,
                     std::uint32_t nameId, std::string& error);
  bool ReadDataEntry(std::uint32_t offset, TypeKey type, std::uint32_t nameId, std::string& error);
  std::optional<TypeKey> TypeOf(std::uint32_t nameField) const;

  std::vector<std::uint8_t> image_;
  std::string path_;
  View file_;
  std::vector<Section> sections_;
  View rsrc_;  // from the resource directory's start to the end of its section's raw data
  // Counts entries over the whole walk, not for one directory, so shared directories are charged
  // each time they are read.
  std::size_t visited_ = 0;
  std::map<std::pair<TypeKey, std::uint32_t>, std::span<const std::uint8_t>> resources_;
};

bool PeResourceModule::ReadHeaders(std::string& error) {
  file_ = View(image_);
  // An empty optional compares unequal to any number, so a file too short to hold the field is
  // refused by the same test.
  if (file_.U16(0) != 0x5A4D) return error = "not a Windows module (no MZ header)", false;
  const auto peOffset = file_.U32(0x3C);
  if (!peOffset || file_.U32(*peOffset) != 0x00004550u)
    return error = "not a Windows module (no PE header)", false;
  // Offsets are kept in 64 bits from here on, so a peOffset near the 32-bit limit fails the bounds
  // check instead of wrapping.
  const std::uint64_t coff = std::uint64_t{*peOffset} + 4;
  const auto sectionCount = file_.U16(coff + 2);
  const auto optionalSize = file_.U16(coff + 16);
  if (!sectionCount || !optionalSize) return error = "truncated PE header", false;
  const std::uint64_t optional = coff + 20;
  const auto magic = file_.U16(optional);
  if (!magic) return error = "truncated PE header", false;
  std::uint64_t countAt = 0;
  // The two header layouts have fields of different widths, which moves the directory count from
  // offset 92 to 108.
  if (*magic == 0x10B)
    countAt = 92;
  else if (*magic == 0x20B)
    countAt = 108;
  else
    return error = "unknown optional header", false;
  const std::uint64_t directories = countAt + 4;
  const auto rvaCount = file_.U32(optional + countAt);
  // The resource directory is the third 8-byte entry, so three must be declared and must fit the
  // optional header: at least 96 + 24 = 120 bytes in the smaller layout, 112 + 24 = 136 in the
  // larger.
  if (!rvaCount || *rvaCount < 3 || directories + 3 * 8 > *optionalSize)
    return error = "module has no resource directory", false;
  const auto rsrcRva = file_.U32(optional + directories + 2 * 8);
  const auto rsrcSize = file_.U32(optional + directories + 2 * 8 + 4);
  if (!rsrcRva || !rsrcSize) return error = "truncated PE header", false;
  if (*rsrcRva == 0 || *rsrcSize == 0) return error = "module has no resources", false;

  if (*sectionCount == 0 || *sectionCount > kMaxSections) return error = "bad section count", false;
  // The section table starts after the declared optional header size, not after a fixed length.
  const std::uint64_t table = optional + *optionalSize;
  // Checking the whole table at once is what allows the loop below to dereference its reads
  // without testing each one.
  if (!file_.Has(table, std::uint64_t{*sectionCount} * 40))
    return error = "truncated section table", false;
  for (int i = 0; i < *sectionCount; ++i) {
    const std::uint64_t s = table + std::uint64_t(i) * 40;
    sections_.push_back(
        {*file_.U32(s + 12), *file_.U32(s + 8), *file_.U32(s + 16), *file_.U32(s + 20)});
  }
  for (const Section& s : sections_) {
    // The first test keeps the unsigned subtraction from wrapping. The raw size is used because
    // only those bytes exist in the file.
    if (s.virtualAddress > *rsrcRva || *rsrcRva - s.virtualAddress >= s.rawSize) continue;
    // The whole raw section must be present: a cut-off file does not load.
    if (!file_.Has(s.rawOffset, s.rawSize)) return error = "file is truncated", false;
    // The directory's declared size is not trusted: every read is bounded by the section instead.
    const std::uint32_t into = *rsrcRva - s.virtualAddress;
    // Offsets inside the tree count from the directory's start, so this view makes them usable as
    // they are.
    rsrc_ = View(file_.Sub(std::uint64_t{s.rawOffset} + into, s.rawSize - into));
    return true;
  }
  return error = "resource directory lies outside every section", false;
}

// Translates an address in the loaded image to a file offset: with a section at 0x3000 stored from
// 0x1200, address 0x3150 becomes 0x1350. The whole range must lie in one section's raw data, which
// need not be the section holding the tree.
std::optional<std::uint64_t> PeResourceModule::RvaToOffset(std::uint32_t rva,
                                                           std::uint32_t size) const {
  for (const Section& s : sections_) {
    if (rva < s.virtualAddress) continue;
    const std::uint64_t into = rva - s.virtualAddress;
    if (into >= s.rawSize || size > s.rawSize - into) continue;
    const std::uint64_t offset = std::uint64_t{s.rawOffset} + into;
    if (!file_.Has(offset, size)) return std::nullopt;
    return offset;
  }
  return std::nullopt;
}

// A clear top bit means a numeric type, and a set one means the other 31 bits are the offset of a
// counted UTF-16 name. Types other than the three served give nothing, and the caller skips them.
std::optional<TypeKey> PeResourceModule::TypeOf(std::uint32_t nameField) const {
  if (!(nameField & 0x80000000u)) {
    if (nameField == kTypeBitmap) return TypeKey::kBitmap;
    if (nameField == kTypeString) return TypeKey::kString;
    return std::nullopt;
  }
  const std::uint32_t at = nameField & 0x7FFFFFFFu;
  const auto length = rsrc_.U16(at);
  // An unreadable length also differs from 4. The 8 bytes are checked here so that the loop can
  // dereference its reads.
  if (length != 4 || !rsrc_.Has(std::uint64_t{at} + 2, 8)) return std::nullopt;
  static constexpr char16_t kWave[] = u"WAVE";
  for (int i = 0; i < 4; ++i) {
    char16_t c = *rsrc_.U16(std::uint64_t{at} + 2 + 2 * i);
    // Folds a to z only, so "Wave" and "wave" match as well.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != kWave[i]) return std::nullopt;
  }
  return TypeKey::kWave;
}

// depth 0: types, 1: names, 2: languages. The first language found for a name is served.
bool PeResourceModule::ReadDirectory(std::uint32_t offset, int depth, std::optional<TypeKey> type,
                                     std::uint32_t nameId, std::string& error) {
  // The counts of named and numbered entries are adjacent, and both kinds follow in one array of
  // 8-byte entries, so one loop covers them.
  const auto named = rsrc_.U16(std::uint64_t{offset} + 12);
  const auto numbered = rsrc_.U16(std::uint64_t{offset} + 14);
  if (!named || !numbered) return error = "resource directory out of bounds", false;
  const std::uint32_t count = std::uint32_t{*named} + *numbered;
  const std::uint64_t entries = std::uint64_t{offset} + 16;
  if (!rsrc_.Has(entries, std::uint64_t{count} * 8))
    return error = "resource directory out of bounds", false;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Raised before the entry is read, and shared by every level of the recursion.
    if (++visited_ > kMaxVisitedEntries) return error = "resource directory too large", false;
    const std::uint32_t name = *rsrc_.U32(entries + i * 8);
    const std::uint32_t target = *rsrc_.U32(entries + i * 8 + 4);
    const bool isDirectory = (target & 0x80000000u) != 0;
    const std::uint32_t targetOffset = target & 0x7FFFFFFFu;
    // Together these two tests fix the shape at three levels, so a directory that points back to
    // itself cannot recurse without end.
    if (depth < 2 && !isDirectory) return error = "resource tree too shallow", false;
    if (depth == 2 && isDirectory) return error = "resource tree too deep", false;
    if (depth == 0) {
      const auto key = TypeOf(name);
      // Skipped without descending, so damage beneath an unused type does not stop the module from
      // opening.
      if (!key) continue;
      if (!ReadDirectory(targetOffset, 1, key, 0, error)) return false;
    } else if (depth == 1) {
      if (name & 0x80000000u) continue;  // resources named by text are not used by the program
      // The first entry for an id wins, and a repeat is not read at all.
      if (resources_.count({*type, name})) continue;
      if (!ReadDirectory(targetOffset, 2, type, name, error)) return false;
    } else {
      if (!ReadDataEntry(targetOffset, *type, nameId, error)) return false;
      // One language is enough. A name whose language directory is empty reaches no entry and
      // simply stays unindexed.
      break;
    }
  }
  return true;
}

bool PeResourceModule::ReadDataEntry(std::uint32_t offset, TypeKey type, std::uint32_t nameId,
                                     std::string& error) {
  const auto rva = rsrc_.U32(offset);
  const auto size = rsrc_.U32(std::uint64_t{offset} + 4);
  if (!rva || !size) return error = "resource entry out of bounds", false;
  // The entry itself is found by its offset in the tree, but the address it holds is relative to
  // the loaded image and needs translating.
  const auto at = RvaToOffset(*rva, *size);
  if (!at) return error = "resource data out of bounds", false;
  // Stores a view, not a copy.
  resources_[{type, nameId}] = file_.Sub(*at, *size);
  return true;
}

// Starts at the root, offset 0 of rsrc_, where neither type nor name is known yet.
bool PeResourceModule::Parse(std::string& error) {
  if (!ReadHeaders(error)) return false;
  return ReadDirectory(0, 0, std::nullopt, 0, error);
}

bool PeResourceModule::LoadString(std::uint32_t id, std::string& out, std::size_t maxLength) const {
  out.clear();
  if (id > 0xFFFF) return false;
  // Strings are stored in blocks of 16, numbered from 1: id 1000 is in block 1000 / 16 + 1 = 63,
  // slot 8. A missing block gives an empty view, so the first read fails and false is returned.
  const View block(Find(TypeKey::kString, id / 16 + 1));
  std::uint64_t at = 0;
  for (std::uint32_t slot = 0; slot < id % 16; ++slot) {
    const auto length = block.U16(at);
    if (!length) return false;
    // Slots have no index and must be walked: each is a 16-bit count followed by that many 16-bit
    // units. An unused slot is a zero count and takes 2 bytes.
    at += 2 + 2 * std::uint64_t{*length};
  }
  const auto length = block.U16(at);
  // A zero count means the string does not exist.
  if (!length || *length == 0 || !block.Has(at + 2, 2 * std::uint64_t{*length})) return false;
  std::u16string text(*length, u'\0');
  for (std::uint16_t i = 0; i < *length; ++i) text[i] = *block.U16(at + 2 + 2 * std::uint64_t{i});
  out = Utf16ToWindows1252(text);
  // Cut after conversion, so maxLength counts characters of the result and not UTF-16 units. A
  // limit of 0 leaves nothing and therefore returns false.
  if (out.size() > maxLength) out.resize(maxLength);
  return !out.empty();
}

// Takes the bytes by value and moves them in, so the module is their only owner. The error is
// written only on failure.
std::unique_ptr<ResourceModule> Open(std::vector<std::uint8_t> image, std::string path,
                                     std::string* error) {
  auto module = std::make_unique<PeResourceModule>(std::move(image), std::move(path));
  std::string why;
  if (!module->Parse(why)) {
    if (error) *error = why;
    return nullptr;
  }
  return module;
}

}  // namespace

std::unique_ptr<ResourceModule> ResourceModule::OpenFile(const std::string& path,
                                                         std::string* error) {
  std::error_code code;
  // The error_code overload reports a failed lookup as false instead of throwing. Directories are
  // turned away here, before a stream is opened on them.
  if (!std::filesystem::is_regular_file(path, code)) {
    if (error) *error = "cannot open " + path + ": not a file";
    return nullptr;
  }
  // Opened at the end so that tellg gives the size; the seek to 0 before reading is therefore
  // required.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  const std::streamoff size = in.tellg();
  // An empty file passes this test and is refused later for lacking the MZ header.
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileSize) {
    if (error) *error = path + ": file too large";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  std::string why;
  auto module = Open(std::move(bytes), path, &why);
  // The reason is collected separately so that the path can be put in front of it.
  if (!module && error) *error = path + ": " + why;
  return module;
}

std::unique_ptr<ResourceModule> ResourceModule::OpenImage(std::span<const std::uint8_t> image,
                                                          std::string* error) {
  if (image.size() > kMaxFileSize) {
    if (error) *error = "image too large";
    return nullptr;
  }
  // Copies the image, so the caller's buffer may be released as soon as this returns. Such a
  // module has an empty path.
  return Open(std::vector<std::uint8_t>(image.begin(), image.end()), "", error);
}

// Goes through a full LoadString, so the answer agrees with it: a string that is present but empty
// counts as absent.
bool ResourceModule::HasString(std::uint32_t id) const {
  std::string text;
  return LoadString(id, text);
}
