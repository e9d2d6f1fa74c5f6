// SPDX-License-Identifier: MIT
// Drawing helpers shared by the location generators: suit shapes, text fitted to a box,
// deterministic noise and a small bell synthesiser.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

namespace locgen {

// Suit 0 Ruvezo (the spade shape), 1 Hearts, 2 Clubs, 3 Diamonds, filling `box`.
QPainterPath SuitPath(int suit, const QRectF& box);
inline bool IsRedSuit(int suit) { return suit == 1 || suit == 3; }

// Rank 0 Two .. 12 Ace.
QString RankText(int rank);

// A font of the given family and weight whose text fits `box` (largest pixel size that does).
QFont FittedFont(const QString& family, int weight, const QString& text, const QSizeF& box,
                 int maxPixelSize, int stretch = 100);

// Repeatable pseudo-random numbers, so the art is byte-identical from build to build.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }  // [0, 1)

 private:
  std::uint32_t state_;
};

// One struck bell note: frequency, start and length in seconds, loudness.
struct Note {
  double frequency, start, length, gain;
};
std::vector<float> RenderBells(const std::vector<Note>& notes, double seconds, int rate,
                               double brightness);

}  // namespace locgen
