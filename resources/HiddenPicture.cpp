// SPDX-License-Identifier: MIT
// Draws the table's hidden picture at build time: a brass porthole on a little ship under the
// stars, with a ribbon below (bitmap 30000, 24-bit, and its 8-bit mask 30001). Writes both
// bitmaps and an .rc fragment into the folder given.
#include "tools/artkit/BmpWriter.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Size in pixels of both bitmaps. Ribbon measures from these, but the porthole's centre and radii
// are plain numbers in DrawHiddenPicture and won't follow a change here.
constexpr int kWidth = 260, kHeight = 250;

const QColor kBrass(0xD8, 0xA8, 0x4C), kDeepBrass(0x7A, 0x52, 0x18), kLightBrass(0xFF, 0xE6, 0xA6);

// The night seen through the glass: sky, moon, stars, a little ship on the swell.
void Night(QPainter& p, const QPointF& c, double r) {
  // Everything up to restore() is clipped to this circle, so the square sky, the waves and the
  // moon's path may run past the rim.
  QPainterPath glass;
  glass.addEllipse(c, r, r);
  p.save();
  p.setClipPath(glass);
  QLinearGradient sky(0, c.y() - r, 0, c.y() + r);
  sky.setColorAt(0, QColor(0x0B, 0x14, 0x38));
  // Two stops this close give a hard horizon instead of a blend. It lies at 0.62 * 2r - r = 0.24r
  // below the centre, about 19 pixels for r = 78.
  sky.setColorAt(0.62, QColor(0x2C, 0x3E, 0x7A));
  sky.setColorAt(0.63, QColor(0x14, 0x2A, 0x52));
  sky.setColorAt(1, QColor(0x06, 0x10, 0x24));
  p.fillRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), sky);

  // A fixed seed gives the same stars on every build. The product wraps at 32 bits, and the shift
  // drops the low bits, which vary least in this kind of generator.
  std::uint32_t seed = 0x5EEDu;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  p.setPen(Qt::NoPen);
  // Each star takes four numbers in a fixed order: x, y, size, opacity. One more or one fewer call
  // to next() moves all the stars after it.
  for (int i = 0; i < 40; ++i) {
    const double x = c.x() - r + (next() % 1000) / 1000.0 * 2 * r;
    // The factor 1.2 ends the stars at 0.2r below the centre, just above the horizon at 0.24r.
    const double y = c.y() - r + (next() % 1000) / 1000.0 * 1.2 * r;
    const double s = 0.5 + (next() % 100) / 100.0;
    p.setBrush(QColor(255, 250, 225, 120 + int(next() % 130)));
    p.drawEllipse(QPointF(x, y), s, s);
  }

  const QPointF moon(c.x() + r * 0.42, c.y() - r * 0.42);
  QRadialGradient halo(moon, r * 0.45);
  halo.setColorAt(0, QColor(255, 245, 200, 110));
  // Fading to zero opacity at the radius of the ellipse drawn below leaves the halo without a
  // visible edge.
  halo.setColorAt(1, QColor(255, 245, 200, 0));
  p.setBrush(halo);
  p.drawEllipse(moon, r * 0.45, r * 0.45);
  p.setBrush(QColor(0xFF, 0xF4, 0xCC));
  p.drawEllipse(moon, r * 0.14, r * 0.14);

  // The moon's path on the water.
  for (int i = 0; i < 9; ++i) {
    // Going down, the nine streaks widen from 0.10r to 0.38r while their opacity falls from 150 to
    // 54.
    const double y = c.y() + r * (0.30 + i * 0.07);
    const double w = r * (0.10 + i * 0.035);
    p.setBrush(QColor(255, 240, 190, 150 - i * 12));
    p.drawRoundedRect(QRectF(moon.x() - w / 2 + (i % 2 ? 4 : -3), y, w, 2.2), 1, 1);
  }

  // The ship: a dark hull, three masts with lit sails, a pennant.
  const double sx = c.x() - r * 0.22, sy = c.y() + r * 0.26;
  // The ship is laid out around (sx, sy) in fractions of r, so it scales with the glass.
  QPainterPath hull;
  hull.moveTo(sx - r * 0.42, sy - r * 0.06);
  hull.lineTo(sx + r * 0.46, sy - r * 0.08);
  hull.quadTo(sx + r * 0.36, sy + r * 0.12, sx + r * 0.22, sy + r * 0.13);
  hull.lineTo(sx - r * 0.30, sy + r * 0.13);
  hull.quadTo(sx - r * 0.38, sy + r * 0.06, sx - r * 0.42, sy - r * 0.06);
  p.setBrush(QColor(0x2A, 0x16, 0x0C));
  p.drawPath(hull);
  p.setBrush(QColor(0xFF, 0xD8, 0x80));
  for (int i = 0; i < 4; ++i)
    p.drawEllipse(QPointF(sx - r * 0.2 + i * r * 0.14, sy + r * 0.03), 1.6, 1.6);
  for (int m = 0; m < 3; ++m) {
    const double mx = sx - r * 0.22 + m * r * 0.26;
    // The middle mast is 0.12r taller, so its top is at sy - 0.67r.
    const double top = sy - r * (0.55 + (m == 1 ? 0.12 : 0));
    p.setPen(QPen(QColor(0x20, 0x12, 0x0A), 1.6));
    p.drawLine(QPointF(mx, sy - r * 0.06), QPointF(mx, top));
    p.setPen(Qt::NoPen);
    for (int s = 0; s < 2; ++s) {
      // The second sail starts 0.2r below the first; with a height of 0.17r that leaves a gap of
      // 0.03r.
      const double y0 = top + r * 0.05 + s * r * 0.2, h = r * 0.17, w = r * (0.16 - s * 0.02);
      QPainterPath sail;
      sail.moveTo(mx - w, y0);
      sail.quadTo(mx, y0 + r * 0.03, mx + w, y0);
      sail.quadTo(mx + w * 1.15, y0 + h / 2, mx + w, y0 + h);
      sail.lineTo(mx - w, y0 + h);
      sail.quadTo(mx - w * 0.85, y0 + h / 2, mx - w, y0);
      QLinearGradient lit(mx - w, 0, mx + w, 0);
      lit.setColorAt(0, QColor(0xC8, 0xC4, 0xB4));
      lit.setColorAt(1, QColor(0xFF, 0xF6, 0xDE));
      p.setBrush(lit);
      p.drawPath(sail);
    }
  }
  QPainterPath pennant;
  // This is the top of the middle mast: -0.22r + 0.26r = 0.04r across and 0.67r up. Move the mast
  // and the pennant must move too.
  pennant.moveTo(sx + r * 0.04, sy - r * 0.67);
  pennant.lineTo(sx + r * 0.20, sy - r * 0.63);
  pennant.lineTo(sx + r * 0.04, sy - r * 0.59);
  p.setBrush(QColor(0xC0, 0x1E, 0x2A));
  p.drawPath(pennant);

  // Swell in front of the hull.
  p.setPen(QPen(QColor(0x7A, 0x9C, 0xD8, 150), 1.4));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 4; ++i) {
    QPainterPath wave;
    const double y = c.y() + r * (0.44 + i * 0.12);
    wave.moveTo(c.x() - r, y);
    // Each step of r/4 draws one crest and one trough, so eight steps span the glass.
    for (double x = c.x() - r; x < c.x() + r; x += r * 0.25) {
      wave.quadTo(x + r * 0.0625, y - 3, x + r * 0.125, y);
      wave.quadTo(x + r * 0.1875, y + 3, x + r * 0.25, y);
    }
    p.drawPath(wave);
  }

  // Glass glint.
  p.setPen(Qt::NoPen);
  QLinearGradient glint(c.x() - r, c.y() - r, c.x(), c.y());
  glint.setColorAt(0, QColor(255, 255, 255, 70));
  glint.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(glint);
  p.drawEllipse(QPointF(c.x() - r * 0.35, c.y() - r * 0.35), r * 0.45, r * 0.3);
  // Lifts the clip as well as the pen and brush; otherwise the ribbon drawn next would be cut to
  // the glass.
  p.restore();
}

// The brass ring with its bolts.
void Ring(QPainter& p, const QPointF& c, double inner, double outer) {
  // Two circles in one path leave a hole under the path's default odd-even fill. With winding fill
  // the ring would be a solid disc.
  QPainterPath ring;
  ring.addEllipse(c, outer, outer);
  ring.addEllipse(c, inner, inner);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  // The shadow is a full disc, so it also darkens the hole until Night paints over it.
  p.drawEllipse(c + QPointF(3, 5), outer, outer);
  QLinearGradient brass(c.x() - outer, c.y() - outer, c.x() + outer, c.y() + outer);
  brass.setColorAt(0, kLightBrass);
  brass.setColorAt(0.45, kBrass);
  brass.setColorAt(1, kDeepBrass);
  p.setBrush(brass);
  p.drawPath(ring);
  p.setPen(QPen(kDeepBrass, 1.5));
  p.setBrush(Qt::NoBrush);
  // Half the pen's width is taken off the radius, which keeps the line within the ring's outer
  // edge.
  p.drawEllipse(c, outer - 0.75, outer - 0.75);
  p.drawEllipse(c, inner, inner);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 8; ++i) {
    // Bolts sit 45 degrees apart, starting at 22.5, so none falls straight above, below or beside
    // the centre. Their circle is midway across the ring: (78 + 96) / 2 = 87.
    const double a = i * M_PI / 4 + M_PI / 8;
    const QPointF b(c.x() + (inner + outer) / 2 * std::cos(a),
                    c.y() + (inner + outer) / 2 * std::sin(a));
    QRadialGradient bolt(b - QPointF(1.2, 1.2), 4.5);
    bolt.setColorAt(0, kLightBrass);
    bolt.setColorAt(1, kDeepBrass);
    p.setBrush(bolt);
    p.drawEllipse(b, 3.6, 3.6);
  }
}

// A ribbon across the bottom with its ends folded back.
void Ribbon(QPainter& p, const QString& text) {
  // For the 260 by 250 picture the band runs from x = 22 to 238 and starts at y = 200.
  const double top = kHeight - 50, h = 30, left = 22, right = kWidth - 22;
  p.setPen(Qt::NoPen);
  for (int side = 0; side < 2; ++side) {
    // Each tail starts 6 pixels inside the band and is painted first, so the band hides the join.
    // On the right it runs from x = 232 out to 252, with the notch at 244.
    const double x = side ? right - 6 : left + 6, dir = side ? 1 : -1;
    QPainterPath tail;
    tail.moveTo(x, top + 8);
    tail.lineTo(x + dir * 20, top + 8);
    tail.lineTo(x + dir * 12, top + 8 + h / 2);
    tail.lineTo(x + dir * 20, top + 8 + h);
    tail.lineTo(x, top + 8 + h);
    tail.closeSubpath();
    p.setBrush(QColor(0x7C, 0x12, 0x1A));
    p.drawPath(tail);
  }
  QPainterPath band;
  band.moveTo(left, top);
  // A control point 10 pixels lower makes the curve sag 5 pixels at the middle, which is why the
  // text box below starts at top + 5.
  band.quadTo(kWidth / 2.0, top + 10, right, top);
  band.lineTo(right, top + h);
  band.quadTo(kWidth / 2.0, top + h + 10, left, top + h);
  band.closeSubpath();
  QLinearGradient red(0, top, 0, top + h);
  red.setColorAt(0, QColor(0xE0, 0x3A, 0x44));
  red.setColorAt(1, QColor(0x9C, 0x16, 0x22));
  p.setBrush(red);
  p.drawPath(band);
  QFont font("DejaVu Serif");
  font.setPixelSize(17);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0x4A, 0x08, 0x0E));
  const QRectF box(left, top + 5, right - left, h);
  // A dark copy one pixel down and right goes first and serves as the light text's shadow.
  p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
  p.setPen(QColor(0xFF, 0xF0, 0xC8));
  p.drawText(box, Qt::AlignCenter, text);
}

QImage DrawHiddenPicture() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be cleared before painting. What stays
  // transparent is the surround of the ring and ribbon.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // With an outer radius of 96 the ring spans y = 4 to 196, just clear of the ribbon at 200.
  const QPointF c(kWidth / 2.0, 100);
  // Ring must come before Night, whose opaque sky covers the shadow inside the hole.
  Ring(p, c, 78, 96);
  Night(p, c, 78);
  Ribbon(p, "Smooth sailing!");
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object is built, since that is when Qt picks its platform
  // plug-in. It lets the tool run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application object is built because Qt takes the options it knows out of
  // argc and argv.
  if (argc != 2) {
    std::fprintf(stderr, "usage: hiddenpicture OUTDIR\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QImage image = DrawHiddenPicture();
  // The mask is not attempted if the picture fails. Either failure ends the run before the .rc
  // fragment is written, so a new fragment follows only two successful bitmaps.
  if (!artkit::WritePictureBmp(image, dir + "/hidden30000.bmp") ||
      !artkit::WriteMaskBmp(image, dir + "/hidden30001.bmp")) {
    std::fprintf(stderr, "hiddenpicture: cannot write into %s\n", argv[1]);
    return 1;
  }
  const QByteArray rc =
      "// Generated by hiddenpicture: the table's hidden picture and its mask.\n"
      "30000 BITMAP \"hidden30000.bmp\"\n"
      "30001 BITMAP \"hidden30001.bmp\"\n";
  return artkit::WriteAll(dir + "/HiddenPicture.rc", rc) ? 0 : 1;
}
