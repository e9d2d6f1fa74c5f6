// SPDX-License-Identifier: MIT
#include "tools/titlegen/TitleArt.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "tools/locgen/Art.h"

namespace titlegen {
namespace {

// Paints one title scene at a given progress, back to front: felt, frame, medallions, title, then
// the two small lines. DrawTitle cuts progress into overlapping windows with Phase, shapes each
// with an easing curve and passes the result on as opacity, position or size. No state outlives a
// call, so frames can be drawn in any order. The painter is shared: the medallion and title
// helpers restore it, while felt and frame leave their pen and brush behind, so later steps set
// their own.
const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kSans = QStringLiteral("DejaVu Sans");
const QColor kGold(0xE8, 0xC2, 0x5A);
const QColor kDeepGold(0x9C, 0x6B, 0x1E);
const QColor kIvory(0xF7, 0xF1, 0xE1);

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Ease out with a small overshoot, for the medallions settling into place.
double EaseOutBack(double t) {
  // Runs from 0 at t = 0 to 1 at t = 1, peaking near 1.07 at about t = 0.61. A larger c overshoots
  // further.
  const double c = 1.4, u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}
// Flat at both ends, but only for t within 0..1, which Phase guarantees; t = 2 would give -4.
double EaseInOut(double t) { return t * t * (3 - 2 * t); }
// Progress through one window, held at 0 before it and 1 after: Phase(0.2, 0.05, 0.35) is 0.5. The
// two bounds must differ, since their distance is the divisor.
double Phase(double t, double from, double to) { return Clamp01((t - from) / (to - from)); }

void Felt(QPainter& p, const QRectF& r) {
  QRadialGradient glow(r.center(), std::max(r.width(), r.height()) * 0.75);
  glow.setColorAt(0, QColor(0x23, 0x6B, 0x45));
  glow.setColorAt(0.6, QColor(0x12, 0x45, 0x2C));
  glow.setColorAt(1, QColor(0x06, 0x1C, 0x11));
  p.fillRect(r, glow);
  // A faint weave, repeatable from build to build.
  locgen::Noise noise(20261218);
  p.setPen(Qt::NoPen);
  // One speck per 40 square pixels, so 620 x 420 gets 6510. Positions count from 0,0, so r has to
  // start at the origin. Adding or reordering Unit() calls changes the whole pattern.
  for (int i = 0; i < int(r.width() * r.height() / 40); ++i) {
    const double x = noise.Unit() * r.width(), y = noise.Unit() * r.height();
    const int a = 6 + int(noise.Unit() * 10);
    p.setBrush(noise.Unit() < 0.5 ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a + 4));
    p.drawRect(QRectF(x, y, 1.2, 1.2));
  }
}

void Frame(QPainter& p, const QRectF& r, double alpha) {
  const double inset = std::round(std::min(r.width(), r.height()) * 0.035);
  QColor gold = kGold;
  gold.setAlphaF(alpha);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(gold, 2));
  p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), inset, inset);
  gold.setAlphaF(alpha * 0.5);
  p.setPen(QPen(gold, 1));
  p.drawRoundedRect(r.adjusted(inset + 5, inset + 5, -inset - 5, -inset - 5), inset - 3, inset - 3);
}

// An ivory disc with a suit: 0 Ruvezo, 1 hearts, 2 clubs, 3 diamonds.
void Medallion(QPainter& p, const QPointF& centre, double radius, int suit, double alpha) {
  p.save();
  p.setOpacity(alpha);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(centre + QPointF(radius * 0.08, radius * 0.12), radius, radius);
  // The highlight sits up and left, about 0.46 radius off centre. The far rim is thus 1.46 radii
  // away, just inside the gradient's 1.5.
  QRadialGradient face(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.5);
  face.setColorAt(0, Qt::white);
  face.setColorAt(1, QColor(0xE4, 0xDA, 0xC2));
  p.setBrush(face);
  p.setPen(QPen(kDeepGold, std::max(1.5, radius * 0.07)));
  p.drawEllipse(centre, radius, radius);
  const double s = radius * 1.05;
  const QPainterPath path =
      locgen::SuitPath(suit, QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s));
  p.setPen(Qt::NoPen);
  p.setBrush(locgen::IsRedSuit(suit) ? QColor(0xC0, 0x1E, 0x2A) : QColor(0x1A, 0x1A, 0x1E));
  p.drawPath(path);
  p.restore();
}

void GoldText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
              double alpha) {
  QPainterPath path;
  const QFontMetricsF metrics(font);
  const double w = metrics.horizontalAdvance(text);
  // addText takes the left end of the baseline, so half the capital height below the middle
  // centres the capitals, ignoring descenders.
  const QPointF origin(box.center().x() - w / 2, box.center().y() + metrics.capHeight() / 2);
  path.addText(origin, font, text);
  p.save();
  p.setOpacity(alpha);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 140));
  p.drawPath(path.translated(2, 3));
  QLinearGradient gold(0, origin.y() - metrics.capHeight(), 0, origin.y());
  gold.setColorAt(0, QColor(0xFF, 0xEC, 0xB0));
  gold.setColorAt(0.5, kGold);
  gold.setColorAt(1, kDeepGold);
  p.setBrush(gold);
  p.setPen(QPen(QColor(0x4A, 0x30, 0x08), std::max(1.0, font.pixelSize() / 40.0)));
  p.drawPath(path);
  p.restore();
}

}  // namespace

QImage DrawTitle(int width, int height, double t) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, width, height);
  // A new QImage holds uninitialised pixels, so the felt must come first and cover all of it.
  Felt(p, r);
  Frame(p, r, EaseInOut(Phase(t, 0.0, 0.25)));

  // The four medallions rise into a row, one after another.
  const double radius = height * 0.085;
  const double rowY = height * 0.30;
  for (int suit = 0; suit < 4; ++suit) {
    // Starts are 0.05, 0.14, 0.23 and 0.32, each rise lasting 0.3, so the last medallion lands at
    // 0.62, after the title has begun to appear.
    const double start = 0.05 + suit * 0.09;
    const double k = Phase(t, start, start + 0.3);
    if (k <= 0) continue;
    const double x = width / 2.0 + (suit - 1.5) * radius * 2.6;
    const double y = rowY + (1 - EaseOutBack(k)) * height * 0.55;
    Medallion(p, QPointF(x, y), radius, suit, Clamp01(k * 1.6));
  }

  // The title fades in and settles from slightly larger.
  const double k = EaseInOut(Phase(t, 0.45, 0.85));
  if (k > 0) {
    const QString title = QStringLiteral("Talmo's Ruvezo");
    const QSizeF box(width * 0.82, height * 0.2);
    QFont font = locgen::FittedFont(kSerif, QFont::Bold, title, box, int(height * 0.16));
    // Starts 12% above the fitted size and shrinks to it as k reaches 1.
    font.setPixelSize(std::max(8, int(font.pixelSize() * (1.12 - 0.12 * k))));
    GoldText(p, QRectF(0, height * 0.47, width, height * 0.2), title, font, k);
  }
  const double s = EaseInOut(Phase(t, 0.7, 1.0));
  if (s > 0) {
    const QString line =
        QStringLiteral("Four players \u00B7 two partnerships \u00B7 Ruvezo always trump");
    const QFont font = locgen::FittedFont(kSans, QFont::Normal, line,
                                          QSizeF(width * 0.7, height * 0.05), int(height * 0.04));
    p.setFont(font);
    QColor ivory = kIvory;
    ivory.setAlphaF(s * 0.9);
    p.setPen(ivory);
    p.drawText(QRectF(0, height * 0.66, width, height * 0.06), Qt::AlignCenter, line);
    const QString maker = QStringLiteral("QUILLVANE");
    QFont small = locgen::FittedFont(kSerif, QFont::Normal, maker,
                                     QSizeF(width * 0.25, height * 0.04), int(height * 0.032));
    // Spacing is widened after fitting, so the line may run up to about 30% past the fitted width;
    // its full-width box leaves room.
    small.setLetterSpacing(QFont::PercentageSpacing, 130);
    p.setFont(small);
    QColor gold = kGold;
    gold.setAlphaF(s * 0.8);
    p.setPen(gold);
    p.drawText(QRectF(0, height * 0.74, width, height * 0.05), Qt::AlignCenter, maker);
  }
  return image;
}

// At 1.0 every window is complete. The lowest text box ends at 0.79 of the height, about y 332.
QImage DrawAboutPicture() { return DrawTitle(620, 420, 1.0); }

}  // namespace titlegen
