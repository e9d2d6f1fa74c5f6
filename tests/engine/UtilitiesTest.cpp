// SPDX-License-Identifier: MIT
// Chance, ticks, bounded strings, string lists, plug-in strings and rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

// A resource module holding only strings, standing in for a real PE file.
class FakeStrings : public ResourceModule {
 public:
  explicit FakeStrings(std::map<std::uint32_t, std::string> strings)
      : strings_(std::move(strings)) {}
  std::span<const std::uint8_t> Bitmap(std::uint32_t) const override { return {}; }
  std::span<const std::uint8_t> Wave(std::uint32_t) const override { return {}; }
  const std::string& Path() const override { return path_; }
  bool LoadString(std::uint32_t id, std::string& out, std::size_t maxLength) const override {
    const auto it = strings_.find(id);
    // An empty string counts as missing, because a Windows string table cannot tell the two apart.
    // On failure out is left alone.
    if (it == strings_.end() || it->second.empty()) return false;
    out = it->second.substr(0, maxLength);
    return true;
  }

 private:
  std::map<std::uint32_t, std::string> strings_;
  std::string path_;
};

TEST(Chance, Bounds) {
  SeedRandom(1234);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_FALSE(Chance(0));
    // Certainty at 100 has to hold on each draw, so the loop repeats it rather than sampling once.
    EXPECT_TRUE(Chance(100));
  }
}

TEST(Chance, RandomRangeCoversBothEnds) {
  SeedRandom(99);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = RandomRange(45, 55);
    ASSERT_GE(v, 45);
    ASSERT_LE(v, 55);
    seen.insert(v);
  }
  // 45 to 55 is eleven values with both ends included; over 2000 draws each should turn up.
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(RandomRange(7, 7), 7);
  EXPECT_EQ(RandomRange(10, 3), 10);  // an empty range gives its low end
}

TEST(Chance, SameSeedSameSequence) {
  SeedRandom(42);
  // Declarators in one statement are initialised left to right, so a is surely the first draw and
  // b the second.
  const int a = RandomValue(), b = RandomValue();
  SeedRandom(42);
  EXPECT_EQ(RandomValue(), a);
  EXPECT_EQ(RandomValue(), b);
  EXPECT_GE(a, 0);
}

TEST(Chance, GeneratorGivesThePublishedPcg32Sequence) {
  // The reference implementation's demonstration: seed 42, stream 54.
  TRandomGenerator reference;
  reference.Seed(42, 54);
  for (const std::uint32_t expected :
       {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
    EXPECT_EQ(reference.Next(), expected);
}

TEST(Chance, SeedOneGivesItsRecordedSequence) {
  // Every seeded game and test replays only while each seed keeps its sequence.
  SeedRandom(1);
  for (const int expected : {706385599, 895549723, 62156454, 984286497, 540207657, 1289318704,
                             1051845874, 609062555})
    EXPECT_EQ(RandomValue(), expected);
}

TEST(Chance, ValuesSpanZeroTo2Pow31AndSmallModuliAreEven) {
  SeedRandom(5);
  int lowest = 0x7fffffff, highest = 0;
  int by52[52] = {}, by100[100] = {};
  // Divides evenly by 52 and by 100, giving exact shares of 10000 and 5200. The 5 % margins are
  // then 500 and 260 draws.
  constexpr int kDraws = 520000;
  for (int i = 0; i < kDraws; ++i) {
    const int r = RandomValue();
    ASSERT_GE(r, 0);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
    ++by52[r % 52];
    ++by100[r % 100];
  }
  // The range is 2^31, so 520000 draws lie about 4130 apart on average, and roughly four are
  // expected within 16384 of each end. The fixed seed makes the outcome repeatable.
  EXPECT_LT(lowest, 1 << 14);
  EXPECT_GT(highest, 0x7fffffff - (1 << 14));
  // Shuffles and chances use the low digits: each residue within 5 % of its share.
  for (const int n : by52) EXPECT_NEAR(n, kDraws / 52, kDraws / 52 / 20);
  for (const int n : by100) EXPECT_NEAR(n, kDraws / 100, kDraws / 100 / 20);
}

TEST(Chance, SeedFromEnvironment) {
  setenv("RUVEZO_SEED", "777", 1);
  EXPECT_EQ(SeedRandom(), 777u);
  const int first = RandomValue();
  SeedRandom(777);
  EXPECT_EQ(RandomValue(), first);
  // Later calls of SeedRandom() without an argument would otherwise keep picking up 777.
  unsetenv("RUVEZO_SEED");
}

TEST(Ticks, SixtiethsFromTheInjectedClockWithoutWrap) {
  std::uint64_t ms = 1000;
  // The lambda refers to the local ms, so changing ms moves the clock. It must be uninstalled
  // before the test returns.
  SetMillisecondClock([&] { return ms; });
  EXPECT_EQ(TickCount60(), 60u);
  // Ticks are ms * 60 / 1000, rounded down: 1016 gives 60.96 and so 60, while 1017 gives 61.02 and
  // so 61.
  ms = 1016;
  EXPECT_EQ(TickCount60(), 60u);
  ms = 1017;
  EXPECT_EQ(TickCount60b(), 61u);
  // Past the old 32-bit wrap of about 19.9 hours the count keeps rising.
  ms = (std::uint64_t{1} << 32) / 60 + 10000;
  EXPECT_GT(TickCount60(), std::uint64_t{0xFFFFFFFF} / 1000);
  // An empty function brings back the default clock, which the last two lines read.
  SetMillisecondClock({});
  const auto a = TickCount60();
  EXPECT_GE(TickCount60(), a);
}

TEST(Strings, WritersRespectTheCapacity) {
  char buf[8];
  StrCopy("abcdefghijk", buf, sizeof buf);
  EXPECT_STREQ(buf, "abcdefg");
  StrCopy("ab", buf, sizeof buf);
  StrAppend(buf, sizeof buf, "cdefghij");
  EXPECT_STREQ(buf, "abcdefg");
  StrCopy("xyz", buf, sizeof buf);
  StrPrepend(buf, sizeof buf, "12345");
  // Prepending keeps the new prefix whole and cuts the old tail: five characters plus "xy" fill
  // the seven places before the terminator.
  EXPECT_STREQ(buf, "12345xy");
  // A null source or destination makes the call do nothing, so the text from above must survive
  // all three calls.
  SafeStrCopy(nullptr, buf, sizeof buf);
  SafeStrAppend(buf, sizeof buf, nullptr);
  SafeStrCopy2("q", nullptr, 4);
  EXPECT_STREQ(buf, "12345xy");
}

TEST(Strings, PascalConversions) {
  // The first byte is the length, 5, so the "!!" after it is not part of the text.
  char buf[300] = "\x05hello!!";
  PascalToCString(buf, sizeof buf);
  EXPECT_STREQ(buf, "hello");
  CToPascalString(buf, sizeof buf);
  EXPECT_EQ(buf[0], 5);
  EXPECT_EQ(std::string(buf + 1, 5), "hello");

  // A length byte beyond its field is cut to what fits.
  char small[4] = {static_cast<char>(200), 'a', 'b', 'c'};
  PascalToCString(small, sizeof small);
  EXPECT_STREQ(small, "abc");

  // A text longer than 255 characters keeps 255.
  std::memset(buf, 'x', 299);
  buf[299] = '\0';
  CToPascalString(buf, sizeof buf);
  // Read as unsigned, since a length of 255 would be -1 in a signed char.
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 255);
}

class ListStrings : public ::testing::Test {
 protected:
  void SetUp() override { gResourceModule = &module_; }
  void TearDown() override { gResourceModule = nullptr; }
  // Twenty items go to a resource, so item n of list 201 lies in 201 + (n - 1) / 20: item 21 in
  // 202 and item 81 in 205.
  FakeStrings module_{{{201, "1^first~2^Second one~20^twentieth"},
                       {202, "21^twenty-first~40^fortieth"},
                       {205, "81^eighty-first"}}};
};

TEST_F(ListStrings, ItemsAcrossResources) {
  std::string s;
  LoadListString(s, 201, 2);
  EXPECT_EQ(s, "Second one");
  LoadListString(s, 201, 20);
  EXPECT_EQ(s, "twentieth");
  LoadListString(s, 201, 21);  // the second twenty live in the next resource
  EXPECT_EQ(s, "twenty-first");
  LoadListString(s, 201, 81);
  EXPECT_EQ(s, "eighty-first");
}

TEST_F(ListStrings, MissingItemLeavesDestinationMissingListEmpties) {
  char buf[16] = "keep";
  // List 201 exists but has no item 3, so the buffer keeps its text. Resource 300 does not exist
  // at all, and that clears it.
  LoadListString(buf, sizeof buf, 201, 3);
  EXPECT_STREQ(buf, "keep");
  LoadListString(buf, sizeof buf, 300, 1);
  EXPECT_STREQ(buf, "");
  StrCopy("keep", buf, sizeof buf);
  // A capacity of 3 leaves room for two characters and the terminator.
  LoadListString(buf, 3, 201, 1);
  EXPECT_STREQ(buf, "fi");
}

TEST(PluginStrings, TextAndGender) {
  // Plug-in string n is stored under 50000 + n, whereas PluginGender takes the resource number
  // itself and ignores case.
  const FakeStrings plugin{{{50001, "Bob"},
                            {100, "Female"},
                            {101, "MALE"},
                            {102, "private"},
                            {103, "unknown"},
                            {50002, std::string(400, 'z')}}};
  EXPECT_EQ(LoadPluginString(&plugin, 1), "Bob");
  EXPECT_EQ(LoadPluginString(&plugin, 2).size(), 255u);
  EXPECT_EQ(LoadPluginString(&plugin, 3), "");
  EXPECT_EQ(LoadPluginString(nullptr, 1), "");
  EXPECT_EQ(PluginGender(&plugin, 100), kGenderFemale);
  EXPECT_EQ(PluginGender(&plugin, 101), kGenderMale);
  EXPECT_EQ(PluginGender(&plugin, 102), kGenderPrivate);
  EXPECT_EQ(PluginGender(&plugin, 103), kGenderOther);
  EXPECT_EQ(PluginGender(&plugin, 104), kGenderOther);
  EXPECT_EQ(PluginGender(nullptr, 100), kGenderOther);
}

TEST(Rects, PointInRectIncludesEveryEdge) {
  // The order is left, top, right, bottom. Right and bottom belong to the rectangle, so (30, 40)
  // is inside and y = 41 is the first row out.
  const TRect r{10, 20, 30, 40};
  EXPECT_TRUE(PointInRect(10, 20, r));
  EXPECT_TRUE(PointInRect(30, 40, r));
  EXPECT_TRUE(PointInRect(10, 40, r));
  EXPECT_TRUE(PointInRect(30, 20, r));
  EXPECT_FALSE(PointInRect(9, 30, r));
  EXPECT_FALSE(PointInRect(20, 41, r));
}

TEST(Rects, RoundingAndClamp) {
  // An exact half goes down, so 2.5 gives 2; other values go to the nearest whole number, and -2.7
  // gives -3.
  EXPECT_EQ(RoundHalfDown(25.6f), 26);
  EXPECT_EQ(RoundHalfDown(2.5f), 2);
  EXPECT_EQ(RoundHalfDown(-2.7f), -3);
  std::int16_t v = 5;
  ClampShort(v, 10, 20);
  EXPECT_EQ(v, 10);
  v = 25;
  ClampShort(v, 10, 20);
  EXPECT_EQ(v, 20);
}

struct FitCase {
  TRect source, bounds;
  // 0 scales either way, 1 forbids shrinking and 2 forbids growing.
  int flags;
  TRect expected;
};
// First row: the scales are 32/64 = 0.5 and 32/80 = 0.4, and the smaller one is used. The width
// 25.6 rounds to 26, and (32 - 26) / 2 = 3 gives 3 to 29. In the last row the size stays 64 by 80,
// so the offsets are (32 - 64) / 2 = -16 and (32 - 80) / 2 = -24.
const FitCase kFitCases[] = {
    {{0, 0, 64, 80}, {0, 0, 32, 32}, 2, {3, 0, 29, 32}},   // shrinks by 0.4, centred
    {{0, 0, 10, 10}, {0, 0, 40, 20}, 2, {15, 5, 25, 15}},  // never grows: only centred
    {{0, 0, 10, 10}, {0, 0, 40, 20}, 0, {10, 0, 30, 20}},  // grows by 2
    {{5, 5, 37, 37}, {100, 100, 132, 132}, 2, {100, 100, 132, 132}},
    {{0, 0, 0, 0}, {0, 0, 9, 9}, 0, {4, 4, 4, 4}},            // empty source: no division
    {{0, 0, 64, 80}, {0, 0, 32, 32}, 1, {-16, -24, 48, 56}},  // never shrinks: centred over
};

TEST(Rects, FitRect) {
  for (const FitCase& c : kFitCases) {
    const TRect r = FitRect(c.source, c.bounds, c.flags);
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    EXPECT_EQ(r, c.expected);
  }
}

}  // namespace
