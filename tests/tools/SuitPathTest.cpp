// SPDX-License-Identifier: MIT
// The suit shapes drawn on the cards, the tally and the title: each is one solid glyph.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "tools/locgen/Art.h"

namespace {

// Pixels the fill leaves clear that no path from the image's edge reaches: holes in the glyph.
int Holes(int suit) {
  const int size = 96;
  QImage image(size, size, QImage::Format_Grayscale8);
  image.fill(255);
  {
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(locgen::SuitPath(suit, QRectF(8, 8, size - 16, size - 16)));
  }
  std::vector<char> seen(std::size_t(size * size), 0);
  std::vector<QPoint> todo{{0, 0}};
  seen[0] = 1;
  while (!todo.empty()) {
    const QPoint at = todo.back();
    todo.pop_back();
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
      const QPoint n = at + step;
      if (n.x() < 0 || n.y() < 0 || n.x() >= size || n.y() >= size) continue;
      char& s = seen[std::size_t(n.y() * size + n.x())];
      if (s || qGray(image.pixel(n)) < 128) continue;
      s = 1;
      todo.push_back(n);
    }
  }
  int holes = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      holes += !seen[std::size_t(y * size + x)] && qGray(image.pixel(x, y)) >= 128;
  return holes;
}

TEST(SuitPath, EverySuitIsSolid) {
  for (int suit = 0; suit < 4; ++suit) EXPECT_EQ(Holes(suit), 0) << "suit " << suit;
}

}  // namespace
