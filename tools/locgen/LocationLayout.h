// SPDX-License-Identifier: MIT
// The shape of a location's layout table: where things sit on the table, how big each sprite
// is, and how the sprites are packed into the sheet. One table per location feeds both the art
// generator and the .rc file, so the two can never disagree.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

namespace locgen {

// A rectangle string of the plug-in, in the order the strings are written: top, left, bottom,
// right.
struct Box {
  int top = 0, left = 0, bottom = 0, right = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// A layout rectangle, written as it stands.
struct Place {
  int id;
  Box box;
};

// A sprite of the sheet. `alias` reuses another sprite's rectangle instead of new pixels;
// `inside` makes it a sub-rectangle of another sprite at (x, y) (the prompt's buttons).
struct Sprite {
  int id;
  int width, height;
  int alias = 0;
  int inside = 0;
  int x = 0, y = 0;
};

constexpr Box At(int top, int left, int width, int height) {
  return {top, left, top + height, left + width};
}

// Shelf packing, tallest first, with a gutter so filtering never bleeds between sprites.
// Row 0 is never used: a first number of 0 means "absent" for some ids.
inline std::map<int, Box> PackSheet(const std::vector<Sprite>& sprites, int sheetWidth,
                                    int* sheetHeight) {
  constexpr int kGutter = 2;
  std::vector<const Sprite*> own;
  for (const Sprite& s : sprites)
    if (!s.alias && !s.inside) own.push_back(&s);
  std::stable_sort(own.begin(), own.end(),
                   [](const Sprite* a, const Sprite* b) { return a->height > b->height; });
  std::map<int, Box> placed;
  int x = kGutter, y = kGutter, shelf = 0;
  for (const Sprite* s : own) {
    if (x + s->width + kGutter > sheetWidth) {
      x = kGutter;
      y += shelf + kGutter;
      shelf = 0;
    }
    placed[s->id] = At(y, x, s->width, s->height);
    x += s->width + kGutter;
    shelf = std::max(shelf, s->height);
  }
  for (const Sprite& s : sprites) {
    if (s.inside) {
      const Box& outer = placed.at(s.inside);
      placed[s.id] = At(outer.top + s.y, outer.left + s.x, s.width, s.height);
    }
  }
  for (const Sprite& s : sprites)
    if (s.alias) placed[s.id] = placed.at(s.alias);
  *sheetHeight = y + shelf + kGutter;
  return placed;
}

}  // namespace locgen
