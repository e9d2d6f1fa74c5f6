// SPDX-License-Identifier: MIT
// Small flat-coloured locations for the scene's tests. Every sprite is one solid colour
// (FixtureColour of its id) and the table's pixel at (x, y) is FixtureTableColour(x, y), so a
// test can tell exactly which image covers which pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/locgen/LocationLayout.h"

class QDir;

namespace fixture {

using locgen::At;
using locgen::Box;
using locgen::Place;
using locgen::Sprite;

constexpr int kTableW = 160, kTableH = 120;
constexpr int kWideTableW = 200, kWideTableH = 100;  // fixViewless.dll
constexpr int kSheetW = 200;
constexpr int kPanelW = 50, kPanelH = 24;

constexpr std::uint32_t FixtureColour(int id) {
  return 0xFF000000u | std::uint32_t((id * 37 + 5) & 0xFF) << 16 |
         std::uint32_t((id * 91 + 11) & 0xFF) << 8 | std::uint32_t((id * 53 + 17) & 0xFF);
}
constexpr std::uint32_t FixtureTableColour(int x, int y) {
  return 0xFF000000u | std::uint32_t(x & 0xFF) << 16 | std::uint32_t(y & 0xFF) << 8 | 200u;
}
// Views fill their rectangle with one colour each, and the bid panels likewise.
constexpr std::uint32_t FixtureViewColour(int id) { return FixtureColour(id + 3000); }
constexpr std::uint32_t kBidPanelColour = 0xFF102030, kBidPanelLitColour = 0xFFF0E010;

constexpr Box BidButton(int n) { return At(2 + (n / 7) * 11, 2 + (n % 7) * 7, 6, 9); }

inline std::vector<Place> Places() {
  std::vector<Place> p = {
      {501, At(104, 5, 10, 14)},
      {502, {11, 0, 0, 0}},
      {503, At(64, 52, 20, 16)},
      {504, At(10, 50, 60, 40)},
      {505, {60, -1, 0, 0}},
      {507, At(2, 2, 8, 8)},
      {508, {26, 30, 0, 0}},
      {509, {34, 30, 0, 0}},
      {510, At(70, 74, 12, 16)},
      {513, At(50, 40, 12, 16)},
      {516, At(30, 74, 12, 16)},
      {519, At(50, 108, 12, 16)},
      {511, {1000, 1000, 0, 0}},
      {512, {1, 1, 0, 0}},
      {514, {1000, 3, 0, 0}},
      {515, {2, 1000, 0, 0}},
      {517, {5, 2, 0, 0}},
      {518, {1, 1, 0, 0}},
      {520, {11, 1000, 0, 0}},
      {521, {1000, 1000, 0, 0}},
      {522, {8, 0, 0, 0}},
      {523, {2, 0, 0, 0}},
      {524, At(20, 10, 10, 10)},
      {525, At(5, 60, 10, 10)},
      {526, At(20, 140, 10, 10)},
      {527, At(80, 40, 10, 10)},
      {528, At(30, 60, 40, 20)},
      {529, At(2, 130, 20, 10)},
      {530, {8, 30, 0, 0}},
      {531, {12, 30, 0, 0}},
      {532, {16, 30, 0, 0}},
      {533, {20, 30, 0, 0}},
      {534, At(3, 3, 4, 4)},
      {535, At(3, 4, 4, 4)},
      {536, At(3, 5, 4, 4)},
      {537, At(3, 6, 4, 4)},
      {552, At(58, 50, kPanelW, kPanelH)},
      {553, At(84, 120, 12, 6)},
      {554, At(86, 50, 10, 14)},
      {560, {14, 2, 0, 0}},
      {561, {22, 2, 0, 0}},
  };
  for (int n = 0; n <= 13; ++n) {
    const Box b = BidButton(n);
    p.push_back({820 + n, b});
    p.push_back({800 + n, {b.top - 1, b.left, b.bottom, b.right + 1}});
  }
  for (int n = 7; n <= 12; ++n) p.push_back({909 + n, {0, 0, 0, 0}});  // seat 2's glyphs
  return p;  // 909 + 13 is absent on purpose: it falls back like a first number of 0
}

inline std::vector<Sprite> Sprites() {
  std::vector<Sprite> s = {
      {600, 20, 16},
      {601, 8, 8},
      {602, 10, 8},
      {603, 8, 10},
      {604, 60, 40},
      {605, 12, 6},
      {606, 12, 6},
      {607, 12, 6},
      {690, 10, 14},
      {708, 10, 14},
      {850, 40, 20},
      {851, 10, 6, 0, 850, 2, 12},
      {852, 10, 6, 0, 850, 28, 12},
      {853, 10, 6},
      {854, 10, 6},
  };
  for (int k = 0; k < 4; ++k) s.push_back({691 + k, 4, 4});
  for (int k = 0; k < 13; ++k) s.push_back({695 + k, 4, 3});
  const int bases[] = {610, 630, 650, 670};
  for (int b : bases) {
    s.push_back({b - 1, 10, 10});
    s.push_back({b, 12, 16});
    for (int k = 0; k < 4; ++k) s.push_back({b + 1 + k, 4, 4});
    for (int k = 0; k < 13; ++k) s.push_back({b + 5 + k, 4, 3});
  }
  for (int n = 1; n <= 13; ++n) {
    s.push_back({855 + n, 4, 4});
    s.push_back({873 + n, 4, 4});
    s.push_back({891 + n, 4, 4});
    if (n <= 6) s.push_back({909 + n, 4, 4});
  }
  return s;
}

}  // namespace fixture

namespace locgen {
// Writes the fixture plug-ins' art and .rc files: locFix_Room, fixViewless and locSingle.
bool GenerateFixtures(const QDir& out);
}  // namespace locgen
