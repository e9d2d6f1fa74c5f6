// SPDX-License-Identifier: MIT
// Suit shapes, fitted text and the bell synthesiser of the location generators.
#include "tools/locgen/Art.h"

#include <QFontMetricsF>
#include <cmath>
#include <numbers>

namespace locgen {

QPainterPath SuitPath(int suit, const QRectF& b) {
  const double x = b.left(), y = b.top(), w = b.width(), h = b.height();
  auto P = [&](double u, double v) { return QPointF(x + u * w, y + v * h); };
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  switch (suit) {
    case 1: {  // heart
      path.moveTo(P(0.5, 0.98));
      path.cubicTo(P(0.30, 0.78), P(0.0, 0.58), P(0.0, 0.30));
      path.cubicTo(P(0.0, 0.10), P(0.14, 0.0), P(0.28, 0.0));
      path.cubicTo(P(0.40, 0.0), P(0.48, 0.08), P(0.5, 0.20));
      path.cubicTo(P(0.52, 0.08), P(0.60, 0.0), P(0.72, 0.0));
      path.cubicTo(P(0.86, 0.0), P(1.0, 0.10), P(1.0, 0.30));
      path.cubicTo(P(1.0, 0.58), P(0.70, 0.78), P(0.5, 0.98));
      path.closeSubpath();
      break;
    }
    case 3: {  // diamond, sides gently curved inwards
      path.moveTo(P(0.5, 0.0));
      path.quadTo(P(0.66, 0.30), P(0.92, 0.5));
      path.quadTo(P(0.66, 0.70), P(0.5, 1.0));
      path.quadTo(P(0.34, 0.70), P(0.08, 0.5));
      path.quadTo(P(0.34, 0.30), P(0.5, 0.0));
      path.closeSubpath();
      break;
    }
    case 2: {  // club: three lobes and a flared stem
      const double r = 0.225;
      path.addEllipse(QRectF(P(0.5 - r, 0.02), QSizeF(2 * r * w, 2 * r * w)));
      path.addEllipse(QRectF(P(0.04, 0.36), QSizeF(2 * r * w, 2 * r * w)));
      path.addEllipse(QRectF(P(0.96 - 2 * r, 0.36), QSizeF(2 * r * w, 2 * r * w)));
      path.addEllipse(QRectF(P(0.36, 0.30), QSizeF(0.28 * w, 0.28 * w)));
      QPainterPath stem;
      stem.moveTo(P(0.44, 0.50));
      stem.quadTo(P(0.45, 0.88), P(0.24, 1.0));
      stem.lineTo(P(0.76, 1.0));
      stem.quadTo(P(0.55, 0.88), P(0.56, 0.50));
      stem.closeSubpath();
      // the stem runs against the lobes' winding, so a plain addPath would cut a hole where
      // they overlap
      path = path.united(stem);
      break;
    }
    default: {  // the spade shape: an upturned heart with a flared stem
      path.moveTo(P(0.5, 0.0));
      path.cubicTo(P(0.66, 0.20), P(1.0, 0.36), P(1.0, 0.58));
      path.cubicTo(P(1.0, 0.74), P(0.88, 0.82), P(0.74, 0.82));
      path.cubicTo(P(0.62, 0.82), P(0.55, 0.76), P(0.5, 0.68));
      path.cubicTo(P(0.45, 0.76), P(0.38, 0.82), P(0.26, 0.82));
      path.cubicTo(P(0.12, 0.82), P(0.0, 0.74), P(0.0, 0.58));
      path.cubicTo(P(0.0, 0.36), P(0.34, 0.20), P(0.5, 0.0));
      path.closeSubpath();
      // A stem thick enough to stay joined to the lobes on the smallest cards.
      QPainterPath stem;
      stem.moveTo(P(0.34, 0.70));
      stem.cubicTo(P(0.43, 0.76), P(0.43, 0.93), P(0.20, 1.0));
      stem.lineTo(P(0.80, 1.0));
      stem.cubicTo(P(0.57, 0.93), P(0.57, 0.76), P(0.66, 0.70));
      stem.lineTo(P(0.5, 0.60));  // over the lobes' inner corner, which would leave a pinhole
      stem.closeSubpath();
      path = path.united(stem);
      break;
    }
  }
  return path;
}

QString RankText(int rank) {
  static const char* const kRanks[13] = {"2", "3",  "4", "5", "6", "7", "8",
                                         "9", "10", "J", "Q", "K", "A"};
  return QString::fromLatin1(kRanks[rank]);
}

QFont FittedFont(const QString& family, int weight, const QString& text, const QSizeF& box,
                 int maxPixelSize, int stretch) {
  QFont font(family);
  font.setWeight(QFont::Weight(weight));
  font.setStretch(stretch);
  font.setHintingPreference(QFont::PreferNoHinting);
  for (int size = maxPixelSize; size > 4; --size) {
    font.setPixelSize(size);
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
    if (bounds.width() <= box.width() && bounds.height() <= box.height()) break;
  }
  return font;
}

std::vector<float> RenderBells(const std::vector<Note>& notes, double seconds, int rate,
                               double brightness) {
  std::vector<float> out(std::size_t(seconds * rate), 0.0f);
  // Partials of a small struck bell: slightly inharmonic, the upper ones dying first.
  const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  const double gains[] = {1.0, 0.45, 0.25, 0.12, 0.06};
  for (const Note& n : notes) {
    const std::size_t first = std::size_t(n.start * rate);
    const std::size_t count = std::size_t(n.length * rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
      const double t = double(i) / rate;
      const double attack = std::min(1.0, t / 0.004);
      double v = 0;
      for (int k = 0; k < 5; ++k) {
        const double decay = std::exp(-t * (3.0 + k * 3.5) / n.length);
        const double g = k == 0 ? gains[k] : gains[k] * brightness;
        v += g * decay * std::sin(2 * std::numbers::pi * n.frequency * ratios[k] * t);
      }
      const double tail = std::min(1.0, double(count - i) / (0.01 * rate));
      out[first + i] += float(v * attack * tail * n.gain);
    }
  }
  return out;
}

}  // namespace locgen
