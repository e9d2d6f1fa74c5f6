// SPDX-License-Identifier: MIT
// The PE resource reader on a MinGW-built DLL, on a 64-bit form of it, and on damaged copies.
#include "platform/resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/resources/Picture.h"
#include "tests/platform/resources/FixtureFiles.h"
#include "tests/platform/resources/FixturePattern.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The top byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted by
// 24 as a plain int would run into the sign bit. There is no bounds check, so four bytes must
// exist from the offset on.
std::uint32_t Read32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
// Stores the low 16 bits of v, low byte first, and drops the rest. Write32 builds on it by sending
// the low half first.
void Write16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Write32(Bytes& b, std::size_t at, std::uint32_t v) {
  Write16(b, at, v & 0xFFFF);
  Write16(b, at + 2, v >> 16);
}

// Offsets of the headers the corruption cases aim at.
struct Layout {
  // These are offsets into the file, not addresses in a loaded image. The first one points just
  // past the four-byte PE signature, which is why a case that damages the signature subtracts 4
  // from it.
  std::size_t coff, optional, directories, sections;
  std::size_t rsrcHeader, rsrcData;  // the resource section's header and raw data
};
// Needs an intact PE32 image that has a .rsrc section, since the search for that section has no
// other end. The corruption cases therefore take their layout from the undamaged fixture and apply
// it to a copy.
Layout LayoutOf(const Bytes& dll) {
  Layout l{};
  l.coff = Read32(dll, 0x3C) + 4;
  l.optional = l.coff + 20;
  // A PE32 optional header has 96 bytes ahead of its data directories; the 64-bit form has 112,
  // which is why the conversion below uses another number.
  l.directories = l.optional + 96;
  // The section table starts where the optional header ends, so its position comes from the header
  // size that the COFF header records at offset 16.
  l.sections = l.optional + (dll[l.coff + 16] | (dll[l.coff + 17] << 8));
  l.rsrcHeader = l.sections;
  while (std::memcmp(&dll[l.rsrcHeader], ".rsrc", 5) != 0) l.rsrcHeader += 40;
  // Offset 20 of a section header holds the file position of the section's raw data.
  l.rsrcData = Read32(dll, l.rsrcHeader + 20);
  return l;
}

// The same resources behind a PE32+ (64-bit) optional header. ld here only writes PE32.
Bytes ToPe32Plus(const Bytes& dll) {
  // The optional header grows to 240 bytes, so the section table moves back while the section
  // contents stay at their file offsets. This works as long as the padding after the old table can
  // take the shift; with 16 directories the old header has 224 bytes and the shift is 16.
  const Layout l = LayoutOf(dll);
  const int sectionCount = dll[l.coff + 2] | (dll[l.coff + 3] << 8);
  Bytes out = dll;
  const std::size_t optionalSize = 112 + 16 * 8;
  const std::size_t newSections = l.optional + optionalSize;
  // Clears the old header and table along with the area of the new ones. From here on the old
  // values survive in dll alone, so the two copies below must read from there and not from out.
  std::fill(out.begin() + l.optional, out.begin() + newSections + sectionCount * 40, 0);
  Write16(out, l.coff, 0x8664);
  Write16(out, l.coff + 16, optionalSize);
  Write16(out, l.optional, 0x20B);
  // The directory count sits right before the directories, at 108 here against 92 in PE32.
  Write32(out, l.optional + 108, 16);
  std::copy_n(dll.begin() + l.directories, 16 * 8, out.begin() + l.optional + 112);
  std::copy_n(dll.begin() + l.sections, sectionCount * 40, out.begin() + newSections);
  return out;
}

// Gives each test the fixture twice: as raw bytes to copy and damage, and as a module opened from
// the file. A failed assertion in SetUp keeps the test body from running, so the tests use module_
// without checking it.
class FixtureDll : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = fixture::DllBytes();
    ASSERT_FALSE(bytes_.empty()) << RUVEZO_FIXTURE_DLL;
    std::string error;
    module_ = ResourceModule::OpenFile(RUVEZO_FIXTURE_DLL, &error);
    ASSERT_TRUE(module_) << error;
  }
  Bytes bytes_;
  std::unique_ptr<ResourceModule> module_;
};

TEST_F(FixtureDll, BitmapIsTheFileWithoutItsFileHeader) {
  for (const auto& spec : fixture::kBitmaps) {
    SCOPED_TRACE(spec.file);
    const Bytes file = fixture::SourceFile(spec.file);
    ASSERT_GT(file.size(), 14u);
    const auto dib = module_->Bitmap(spec.id);
    // A bitmap resource leaves out the 14-byte file header of a .bmp, so the comparison starts
    // behind it.
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14, file.end()));
    EXPECT_TRUE(module_->HasBitmap(spec.id));
  }
  EXPECT_FALSE(module_->HasBitmap(100));
  // This id exists, but as a wave. Ids count per resource type, so a lookup must not find it among
  // the bitmaps.
  EXPECT_FALSE(module_->HasBitmap(fixture::kWave));
}

TEST_F(FixtureDll, WaveIsTheRawFileUnderAnyCaseOfItsTypeName) {
  const Bytes file = fixture::SourceFile(fixture::kWaveFile);
  const auto wave = module_->Wave(fixture::kWave);
  EXPECT_TRUE(std::equal(wave.begin(), wave.end(), file.begin(), file.end()));
  EXPECT_FALSE(module_->HasWave(fixture::kWave + 1));
  EXPECT_FALSE(module_->HasWave(fixture::kBitmap8));

  Bytes lower = bytes_;
  // Type names are stored as UTF-16, so the four letters take 8 bytes and the letters to change
  // lie at bytes 0 and 4. The patched name reads "wAvE".
  const char16_t upper[] = u"WAVE";
  auto at = std::search(lower.begin(), lower.end(), reinterpret_cast<const std::uint8_t*>(upper),
                        reinterpret_cast<const std::uint8_t*>(upper) + 8);
  ASSERT_NE(at, lower.end());
  at[0] = 'w';
  at[4] = 'v';
  const auto module = ResourceModule::OpenImage(lower);
  ASSERT_TRUE(module);
  EXPECT_TRUE(module->HasWave(fixture::kWave));
  EXPECT_EQ(module->Path(), "");
  EXPECT_EQ(module_->Path(), RUVEZO_FIXTURE_DLL);
}

// When found is false, text is what the output must hold after the failed load, which is the empty
// string.
struct StringCase {
  std::uint32_t id;
  bool found;
  const char* text;  // Windows-1252
};
// Strings lie in blocks of 16: id 501 is slot 5 of block 501 / 16 + 1 = 32, and 65535 is the last
// slot of block 4096. The id 65536 + 501 would turn into 501 if it were cut to 16 bits. The German
// word is split into two literals because the hex escape would otherwise take the following e as
// another digit.
constexpr StringCase kStrings[] = {
    {0, true, "zero"},
    {15, true, "end of the first block"},
    {16, true, "start of the second"},
    {501, true, "Five hundred and one"},
    {50501, true,
     "Gr\xFC\xDF"
     "e \x96 \x93Ruvezo\x94 for 5 \x80"},
    {50502, true, "?mega"},  // no Windows-1252 byte for the Greek letter
    {50503, true, "A \"quoted\" word"},
    {65535, true, "the last id"},
    {500, false, ""},  // present but empty counts as missing
    {1, false, ""},    // a free slot in a block that exists
    {502, false, ""},
    {4000, false, ""},   // another type's id
    {65536, false, ""},  // beyond the 16-bit ids: not block 4097
    {65536 + 501, false, ""},
};

TEST_F(FixtureDll, StringsFromEveryBlock) {
  for (const StringCase& c : kStrings) {
    SCOPED_TRACE(c.id);
    // The old content shows that a failed load clears the output instead of leaving it alone.
    std::string out = "stale";
    EXPECT_EQ(module_->LoadString(c.id, out), c.found);
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(module_->HasString(c.id), c.found);
  }
}

// The maximum counts characters of the converted text. With a maximum of zero the load reports
// failure, even though the string exists.
TEST_F(FixtureDll, StringIsCutAtTheCallersMaximum) {
  std::string out;
  EXPECT_TRUE(module_->LoadString(501, out, 4));
  EXPECT_EQ(out, "Five");
  EXPECT_TRUE(module_->LoadString(50501, out, 3));
  EXPECT_EQ(out, "Gr\xFC");
  EXPECT_FALSE(module_->LoadString(501, out, 0));
}

TEST_F(FixtureDll, Pe32PlusServesTheSameResources) {
  std::string error;
  const auto module = ResourceModule::OpenImage(ToPe32Plus(bytes_), &error);
  ASSERT_TRUE(module) << error;
  std::string text;
  EXPECT_TRUE(module->LoadString(50501, text));
  EXPECT_EQ(module->Bitmap(fixture::kBitmap8).size(), module_->Bitmap(fixture::kBitmap8).size());
  EXPECT_TRUE(module->HasWave(fixture::kWave));
}

TEST_F(FixtureDll, EveryTruncatedCopyFailsToLoad) {
  // Stops one short of the full size, so even a copy that lacks just its last byte must be
  // refused, and with a message.
  for (std::size_t size = 0; size < bytes_.size(); ++size) {
    std::string error;
    const auto module = ResourceModule::OpenImage(std::span(bytes_.data(), size), &error);
    EXPECT_FALSE(module) << "size " << size;
    EXPECT_FALSE(error.empty()) << "size " << size;
  }
}

// Whatever a flipped byte does, the reader must neither crash nor serve bytes it did not check.
TEST_F(FixtureDll, CorruptedCopiesNeverCrash) {
  int opened = 0;
  for (std::size_t at = 0; at < bytes_.size(); ++at) {
    // Each byte is zeroed, set to 0xFF and given a flipped top bit. The 0x80 is a marker for the
    // flip and is not stored as such: 0x14 becomes 0x94. Where the byte already holds the new
    // value the copy equals the original and opens.
    for (std::uint8_t value : {0x00, 0xFF, 0x80}) {
      Bytes copy = bytes_;
      copy[at] = value == 0x80 ? copy[at] ^ 0x80 : value;
      const auto module = ResourceModule::OpenImage(copy);
      if (!module) continue;
      ++opened;
      std::string text;
      for (const auto& spec : fixture::kBitmaps) {
        TPicture picture;
        // The result is ignored on purpose, since damaged pixels may decode or not. The call is
        // there to walk through the bytes that the reader hands out.
        DecodeDibPicture(module->Bitmap(spec.id), picture);
      }
      for (const StringCase& c : kStrings) module->LoadString(c.id, text);
    }
  }
  // Guards the test itself: if no copy opened, the lookups above would never have run.
  EXPECT_GT(opened, 0);  // most bytes are pixels and text, whose damage is not structural
}

// The function is a plain pointer, so the lambdas in the table can't capture anything and get the
// offsets as an argument.
struct Damage {
  const char* what;
  void (*apply)(Bytes&, const Layout&);
};
// The resource directory is entry 2 of 8 bytes each, hence directories + 16. A count of 2, or a
// header of 96 + 16 bytes, ends just before it. In the section header, offset 16 is the raw data
// size; in the root resource directory, offset 14 is the number of entries with ids.
const Damage kDamage[] = {
    {"no MZ", [](Bytes& b, const Layout&) { b[0] = 'X'; }},
    {"PE header beyond the file", [](Bytes& b, const Layout&) { Write32(b, 0x3C, 0x7FFFFFF0); }},
    {"no PE signature", [](Bytes& b, const Layout& l) { b[l.coff - 4] = 'Q'; }},
    {"unknown optional header", [](Bytes& b, const Layout& l) { Write16(b, l.optional, 0x107); }},
    {"too few data directories", [](Bytes& b, const Layout& l) { Write32(b, l.optional + 92, 2); }},
    {"optional header too small for them",
     [](Bytes& b, const Layout& l) { Write16(b, l.coff + 16, 96 + 16); }},
    {"no resource directory", [](Bytes& b, const Layout& l) { Write32(b, l.directories + 16, 0); }},
    {"resource directory outside every section",
     [](Bytes& b, const Layout& l) { Write32(b, l.directories + 16, 0x70000000); }},
    {"no sections", [](Bytes& b, const Layout& l) { Write16(b, l.coff + 2, 0); }},
    {"section table beyond the file",
     [](Bytes& b, const Layout& l) { Write16(b, l.coff + 2, 60000); }},
    {"section raw data beyond the file",
     [](Bytes& b, const Layout& l) { Write32(b, l.rsrcHeader + 16, 0x00FFFFFF); }},
    {"root directory with more entries than fit",
     [](Bytes& b, const Layout& l) { Write16(b, l.rsrcData + 14, 0xFFFF); }},
};

TEST_F(FixtureDll, StructuralDamageFailsToLoad) {
  const Layout layout = LayoutOf(bytes_);
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.what);
    // A fresh copy per case keeps one damage from hiding the next.
    Bytes copy = bytes_;
    d.apply(copy, layout);
    std::string error;
    EXPECT_FALSE(ResourceModule::OpenImage(copy, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ResourceModule, ForeignFilesFailToLoad) {
  std::string error;
  EXPECT_FALSE(ResourceModule::OpenFile("/nonexistent/loc.dll", &error));
  EXPECT_NE(error.find("/nonexistent/loc.dll"), std::string::npos);
  EXPECT_FALSE(ResourceModule::OpenFile(RUVEZO_FIXTURE_DIR, &error));  // a folder
  EXPECT_FALSE(ResourceModule::OpenFile("/proc/self/exe", &error));  // an ELF file  // an ELF file
  EXPECT_FALSE(ResourceModule::OpenFile(RUVEZO_FIXTURE_DIR "/pic8.bmp", &error));
  EXPECT_FALSE(ResourceModule::OpenImage({}, &error));
  // With its closing zero this is 28 bytes, so it ends before offset 0x3C, where the position of
  // the PE header would be read.
  const char text[] = "MZ but nothing else follows";
  EXPECT_FALSE(ResourceModule::OpenImage(
      std::span(reinterpret_cast<const std::uint8_t*>(text), sizeof text), &error));
}

}  // namespace
