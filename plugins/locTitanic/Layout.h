// SPDX-License-Identifier: MIT
// Layout of the Titanic location: every place on the table and every sprite size. The art
// generator draws from it and writes the plug-in's rectangle strings from it.
#pragma once

#include <vector>

#include "tools/locgen/LocationLayout.h"

namespace titanic {

using locgen::At;
using locgen::Box;
using locgen::Place;
using locgen::Sprite;

constexpr int kTableWidth = 618;
constexpr int kTableHeight = 420;
constexpr int kSheetWidth = 640;

constexpr int kHandW = 56, kHandH = 78;  // hand and pass-row cards
constexpr int kHandStep = 36;
constexpr int kPlayedW = 50, kPlayedH = 70;      // cards on the cloth
constexpr int kPileW = 42, kPileH = 56;          // the opponents' piles, standing in their corners
constexpr int kFlatPileW = 56, kFlatPileH = 34;  // ours, lying crosswise beside the trick
constexpr int kCountSize = 22;
constexpr int kPanelW = 360, kPanelH = 114;  // bid panel
constexpr int kBidButtonW = 44, kBidButtonH = 34, kBidButtonGap = 6;
constexpr int kPromptW = 250, kPromptH = 120;
constexpr int kPromptButtonW = 76, kPromptButtonH = 28;
constexpr int kTallyW = 44, kTallyH = 78;
constexpr int kPadW = 250, kPadH = 160;
constexpr int kOrnamentW = 48, kOrnamentH = 66;
constexpr int kPassButtonW = 96, kPassButtonH = 34;
constexpr int kViewW = 170, kViewH = 62;

constexpr int kSeatBase[5] = {0, 610, 630, 650, 670};

// Button n of the bid panel (0 nil, 1-13), relative to the panel's top-left.
constexpr Box BidButton(int n) {
  const int row = n < 7 ? 0 : 1, column = n < 7 ? n : n - 7;
  return At(30 + row * (kBidButtonH + 6), 8 + column * (kBidButtonW + kBidButtonGap), kBidButtonW,
            kBidButtonH);
}

inline std::vector<Place> Places() {
  std::vector<Place> p = {
      // The puppets fill both sides down to y 330 and the across seat down to y 198, so all
      // that lies on the cloth shares the middle, and the opponents' piles stand below them.
      {501, At(338, 65, kHandW, kHandH)},
      {502, {kHandStep, 0, 0, 0}},
      {503, At(258, 386, kTallyW, kTallyH)},
      // Above the game-over picture (y 200 and down), clear of the lantern.
      {504, At(36, 246, kPadW, kPadH)},
      {505, {22, -1, 0, 0}},
      {507, At(36, 193, kOrnamentW, kOrnamentH)},
      {508, {118, 135, 0, 0}},
      {509, {136, 135, 0, 0}},
      {510, At(268, 284, kPlayedW, kPlayedH)},
      {513, At(233, 232, kPlayedW, kPlayedH)},
      {516, At(198, 284, kPlayedW, kPlayedH)},
      {519, At(233, 336, kPlayedW, kPlayedH)},
      {522, {0, 0, 0, 0}},
      {523, {0, 0, 0, 0}},
      {524, At(350, 10, kPileW, kPileH)},
      {525, At(198, 224, kFlatPileW, kFlatPileH)},
      {526, At(350, 566, kPileW, kPileH)},
      {527, At(304, 222, kFlatPileW, kFlatPileH)},
      {528, At(200, 184, kPromptW, kPromptH)},
      {529, At(8, 432, kViewW, kViewH)},
      {530, {40, 135, 0, 0}},
      {531, {58, 135, 0, 0}},
      {532, {76, 135, 0, 0}},
      {533, {94, 135, 0, 0}},
      {534, At(kPileH - kCountSize, kPileW - kCountSize, kCountSize, kCountSize)},
      {535, At(kFlatPileH - kCountSize, kFlatPileW - kCountSize, kCountSize, kCountSize)},
      {536, At(kPileH - kCountSize, kPileW - kCountSize, kCountSize, kCountSize)},
      {537, At(kFlatPileH - kCountSize, kFlatPileW - kCountSize, kCountSize, kCountSize)},
      {552, At(224, 129, kPanelW, kPanelH)},
      // Passing goes to the partner: the row and its button lie in the middle, where the trick
      // will be, between the hand and the partner.
      {553, At(214, 253, kPassButtonW, kPassButtonH)},
      {554, At(254, 219, kHandW, kHandH)},
      {560, {28, 3, 0, 0}},
      {561, {65, 3, 0, 0}},
  };
  for (int seat = 1; seat <= 4; ++seat) {
    const int offsets[5] = {0, 511, 514, 517, 520};
    // The suit and rank images cover the whole card.
    p.push_back({offsets[seat], {0, 0, 0, 0}});
    p.push_back({offsets[seat] + 1, {0, 0, 0, 0}});
  }
  for (int n = 0; n <= 13; ++n) {
    p.push_back({800 + n, BidButton(n)});
    p.push_back({820 + n, BidButton(n)});
  }
  // Seat 4 shares seat 2's count glyphs: a first number of 0 says so.
  for (int n = 1; n <= 13; ++n) p.push_back({909 + n, {0, 0, 0, 0}});
  return p;
}

inline std::vector<Sprite> Sprites() {
  std::vector<Sprite> s = {
      {600, kTallyW, kTallyH},
      {601, kOrnamentW, kOrnamentH},
      {602, kOrnamentW, kOrnamentH},
      {603, kOrnamentW, kOrnamentH},
      {604, kPadW, kPadH},
      {605, kPassButtonW, kPassButtonH},
      {606, kPassButtonW, kPassButtonH},
      {607, kPassButtonW, kPassButtonH},
      {690, kHandW, kHandH},
      {708, kHandW, kHandH},
      {850, kPromptW, kPromptH},
      {851, kPromptButtonW, kPromptButtonH, 0, 850, 38, 82},
      {852, kPromptButtonW, kPromptButtonH, 0, 850, 136, 82},
      {853, kPromptButtonW, kPromptButtonH},
      {854, kPromptButtonW, kPromptButtonH},
  };
  for (int k = 0; k < 4; ++k) s.push_back({691 + k, kHandW, kHandH});
  for (int k = 0; k < 13; ++k) s.push_back({695 + k, kHandW, kHandH});
  // Seat 1's played-card images serve every seat; the piles lie flat for us and the partner
  // and stand for the opponents.
  s.push_back({609, kFlatPileW, kFlatPileH});
  s.push_back({629, kPileW, kPileH});
  s.push_back({649, 0, 0, 609});
  s.push_back({669, 0, 0, 629});
  s.push_back({610, kPlayedW, kPlayedH});
  for (int k = 0; k < 4; ++k) s.push_back({611 + k, kPlayedW, kPlayedH});
  for (int k = 0; k < 13; ++k) s.push_back({615 + k, kPlayedW, kPlayedH});
  for (int seat = 2; seat <= 4; ++seat)
    for (int k = 0; k <= 17; ++k) s.push_back({kSeatBase[seat] + k, 0, 0, 610 + k});
  for (int n = 1; n <= 13; ++n) {
    s.push_back({855 + n, kCountSize, kCountSize});
    s.push_back({873 + n, 0, 0, 855 + n});
    s.push_back({891 + n, 0, 0, 855 + n});
  }
  return s;
}

}  // namespace titanic
