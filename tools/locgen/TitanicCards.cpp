// SPDX-License-Identifier: MIT
// The Titanic deck: pip layouts, indices, court figures and the Aces, drawn as the three
// stacked images the table puts together.
#include "tools/locgen/TitanicCards.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <vector>

#include "tools/locgen/Art.h"

namespace titanic_cards {
namespace {

using locgen::RankText;
using locgen::SuitPath;

// Everything is drawn on a 56 x 78 card; other sizes are the same drawing scaled.
constexpr double kW = 56, kH = 78;
// The point (28, 39) is the pivot of every half-turn here, and its y is the line where the two
// halves of a court figure meet.
const QPointF kCentre(kW / 2, kH / 2);

const QColor kRed(198, 18, 36);
const QColor kBlack(20, 22, 30);
const QColor kTrumpInk(16, 30, 70);  // Ruvezo's pips are a deep navy: the trump suit shows
const QColor kGold(212, 168, 64);
const QColor kGoldDeep(150, 106, 30);
const QColor kGoldPale(246, 226, 160);
const QColor kLine(44, 30, 28);
const QColor kSkin(248, 218, 188);
const QString kSerif = QStringLiteral("DejaVu Serif");

// Suit 0 takes the navy and suit 2 the black; other values, such as 1 and 3, fall through to red.
QColor Ink(int suit) { return suit == 0 ? kTrumpInk : suit == 2 ? kBlack : kRed; }

// The pip grid: three columns, five rows. Every rank's pips lie on it, so one suit image holds
// all of them and the rank image uncovers its own.
constexpr double kColumn[3] = {17.6, 28, 38.4};
// Columns and rows mirror about the card's centre (17.6 + 38.4 = 56, 12 + 66 = 78, 25.5 + 52.5 =
// 78), so a half-turn of the card puts the grid back on itself. Moving one value means moving its
// partner.
constexpr double kRow[5] = {12, 25.5, 39, 52.5, 66};
// A pip and the window cut for its neighbour must not touch. Across, half a pip and half a cell
// need 4.5 + 5 = 9.5 of the 10.4 between columns; down, 5.2 + 5.7 = 10.9 of the 13.5 between rows.
constexpr double kPipW = 9.0, kPipH = 10.4;
struct Spot {
  int column, row;
};
// Valid for ranks 0 to 8 only, where rank 0 is the two and rank 8 the ten, so a rank has rank + 2
// pips. RankLayer tests the rank before it calls this.
const std::vector<Spot>& Layout(int rank) {
  static const std::vector<Spot> layouts[9] = {
      {{1, 0}, {1, 4}},
      {{1, 0}, {1, 2}, {1, 4}},
      {{0, 0}, {2, 0}, {0, 4}, {2, 4}},
      {{0, 0}, {2, 0}, {0, 4}, {2, 4}, {1, 2}},
      {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {0, 4}, {2, 4}},
      {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 1}},
      {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 1}, {1, 3}},
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 3}, {2, 3}, {0, 4}, {2, 4}, {1, 2}},
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 3}, {2, 3}, {0, 4}, {2, 4}, {1, 1}, {1, 3}},
  };
  return layouts[rank];
}
// The pip's box is centred on its grid point: spot {0, 0} gives x 13.1 to 22.1 and y 6.8 to 17.2.
QRectF PipRect(Spot s) {
  return {kColumn[s.column] - kPipW / 2, kRow[s.row] - kPipH / 2, kPipW, kPipH};
}
// The window the rank image cuts over a pip, half a unit larger on each side so that the pip's
// antialiased edge is not trimmed.
QRectF Cell(Spot s) { return PipRect(s).adjusted(-0.5, -0.5, 0.5, 0.5); }

// The index in the top-left corner; the bottom-right one is the same turned about the centre.
const QRectF kRankBox(2.6, 2.8, 9.0, 11.2);
// The window over this pip starts at y 16.9, just below the end of kRankInk at 16.6. Closing that
// gap would let a strip of the rank's ink show above the pip.
const QRectF kIndexPip(2.9, 17.4, 7.8, 8.8);
// Under the rank, the suit's colour that shows through the rank's letters.
const QRectF kRankInk = kRankBox.adjusted(-0.8, -1.0, 0.6, 2.6);
// The band framing a court picture, in the suit's colour.
const QRectF kFrameOuter(11.2, 4.6, 33.6, 68.8);
// The band is 1 unit wide, and its inner edge at x 12.2 stays clear of the first column's cells,
// which start at 12.6. Otherwise the number cards would show a sliver of it beside their pips.
const QRectF kFrameInner = kFrameOuter.adjusted(1.0, 1.0, -1.0, -1.0);
// Margins beside the pips, free of everything: the trump Ace's flourishes.
const QRectF kMargin(2.0, 28.0, 8.8, 22.0);

// Maps (x, y) to (56 - x, 78 - y). QTransform applies the last call first, so the centre is moved
// to the origin, turned, and moved back.
QTransform Turned() {
  QTransform t;
  t.translate(kCentre.x(), kCentre.y());
  t.rotate(180);
  t.translate(-kCentre.x(), -kCentre.y());
  return t;
}
// The + on painter paths is a union, so shapes that overlap stay filled instead of cancelling out
// under the odd-even rule.
QPainterPath Both(const QPainterPath& topLeft) { return topLeft + Turned().map(topLeft); }
QPainterPath RectPath(const QRectF& r, double radius = 0) {
  QPainterPath path;
  radius > 0 ? path.addRoundedRect(r, radius, radius) : path.addRect(r);
  return path;
}

// An image with a painter already open on it, scaled so that callers work in card units. A 112 x
// 156 image gets a scale of 2 both ways; a size of another shape is stretched, since the axes
// scale separately. The image is declared before the painter so that it outlives it.
struct Drawing {
  QImage image;
  QPainter p;
  explicit Drawing(QSize size) : image(size, QImage::Format_ARGB32_Premultiplied) {
    // A new QImage holds undefined pixels, and the layers rely on whatever they do not paint being
    // transparent.
    image.fill(Qt::transparent);
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(size.width() / kW, size.height() / kH);
  }
  // The painter has to end before the image is handed out, so this is the last call on a Drawing.
  QImage Done() {
    p.end();
    return image;
  }
};

// The rectangle is inset by half the 0.9 pen, which puts the border's outer edge exactly on the
// card's edge. The gradient runs in card coordinates, so each call gives the same colour at the
// same height.
void Face(QPainter& p) {
  QLinearGradient g(QPointF(0, 0), QPointF(0, kH));
  g.setColorAt(0, QColor(255, 254, 250));
  g.setColorAt(1, QColor(246, 242, 232));
  p.setPen(QPen(QColor(120, 112, 98), 0.9));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.45, 0.45, kW - 0.9, kH - 0.9), 4.6, 4.6);
}

// The face again, inside the border, where the blank below is fully opaque: drawn over the
// blank it leaves no seam.
QPainterPath CoverArea() { return RectPath(QRectF(1.6, 1.6, kW - 3.2, kH - 3.2), 3.4); }
// Face is redrawn whole and only the clip trims it, which keeps the gradient in step with the
// blank's. The clip starts at 1.6, inside the border that ends at 0.9.
void FaceCover(QPainter& p) {
  p.save();
  p.setClipPath(CoverArea());
  Face(p);
  p.restore();
}

// Clear mode wipes the pixels to transparent whatever the brush, so the black is only a
// placeholder. It removes everything painted so far under the holes and therefore has to come
// after the picture.
void Punch(QPainter& p, const QPainterPath& holes) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.fillPath(holes, Qt::black);
  p.restore();
}

// Turns the pip about the centre of its own box, so the box must already be where the pip belongs.
// The painter is left with no pen and the ink as its brush, which SuitLayer makes use of.
void Pip(QPainter& p, int suit, const QRectF& r, bool turned, const QColor& ink) {
  QPainterPath path = SuitPath(suit, r);
  if (turned) {
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    t.rotate(180);
    t.translate(-r.center().x(), -r.center().y());
    path = t.map(path);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(path);
}

// The rank as an outline fitted to the index box: every rank has the same cap height, and the
// ten is narrowed to fit.
QPainterPath RankPath(int rank) {
  QFont font(kSerif);
  font.setWeight(QFont::Bold);
  font.setPixelSize(100);
  QPainterPath cap;
  cap.addText(0, 0, font, QStringLiteral("K"));
  // The text is laid out with its baseline at y 0, so the top of the K is negative and its
  // distance from 0 is the cap height.
  const double capHeight = -cap.boundingRect().top();
  QPainterPath text;
  text.addText(0, 0, font, RankText(rank));
  const QRectF b = text.boundingRect();
  const double sy = kRankBox.height() / capHeight;
  // Only the width gives way. With a cap height of 70, sy is 11.2 / 70 = 0.16; a text 100 wide
  // gets sx = 9 / 100 = 0.09, while one 50 wide could take 0.18 and so keeps 0.16.
  const double sx = std::min(sy, kRankBox.width() / b.width());
  QTransform t;
  // Read from the bottom up: the text is centred on x 0, scaled, then placed with its baseline on
  // the bottom of the box at y 14. Strokes that drop below the baseline leave the box, which is
  // why kRankInk reaches 2.6 further down.
  t.translate(kRankBox.center().x(), kRankBox.top() + capHeight * sy);
  t.scale(sx, sy);
  t.translate(-b.center().x(), 0);
  return t.map(text);
}

// ---- the court pictures -----------------------------------------------------------------------

void Outlined(QPainter& p, const QPainterPath& path, const QBrush& fill, double pen = 0.45) {
  // Pen and brush stay set after the call, so code that draws directly afterwards has to choose
  // its own.
  p.setPen(QPen(kLine, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}
// The light end lies at the first x and the dark end at the second. The first may be the larger
// one, which reverses the shading.
QBrush Shaded(const QColor& c, double left, double right) {
  QLinearGradient g(QPointF(left, 0), QPointF(right, 0));
  g.setColorAt(0, c.lighter(125));
  g.setColorAt(0.55, c);
  g.setColorAt(1, c.darker(135));
  return g;
}

// Offsets are in the coordinates of the enlarged head, so this belongs between HeadScale and the
// restore that undoes it. The point (cx, cy) lies between the eyes, slightly below their centres.
void FaceFeatures(QPainter& p, double cx, double cy, bool lashes) {
  p.setPen(Qt::NoPen);
  p.setBrush(kLine);
  for (double dx : {-1.35, 1.35}) p.drawEllipse(QPointF(cx + dx, cy - 0.3), 0.42, 0.48);
  p.setPen(QPen(kLine, 0.32, Qt::SolidLine, Qt::RoundCap));
  for (double dx : {-1.35, 1.35})
    p.drawLine(QPointF(cx + dx - 0.75, cy - 1.35), QPointF(cx + dx + 0.75, cy - 1.25));
  if (lashes)
    for (double dx : {-1.35, 1.35})
      p.drawLine(QPointF(cx + dx - 0.6, cy - 0.7), QPointF(cx + dx + 0.6, cy - 0.7));
  p.drawLine(QPointF(cx, cy - 0.2), QPointF(cx - 0.35, cy + 1.0));
  p.setPen(QPen(QColor(170, 40, 50), 0.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx - 0.8, cy + 2.0), QPointF(cx + 0.8, cy + 2.0));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 130, 120, 90));
  for (double dx : {-2.1, 2.1}) p.drawEllipse(QPointF(cx + dx, cy + 1.0), 0.8, 0.6);
}

// The count is of gaps between peaks, not of peaks: 3 gives four peaks, each with a bead. For the
// King, with cx 28 and half width 4.3, they stand at x 23.7, 26.57, 29.43 and 32.3.
void Crown(QPainter& p, double cx, double base, double halfWidth, double height, int points) {
  QPainterPath crown;
  crown.moveTo(cx - halfWidth, base);
  // Even steps are peaks at the full height and odd steps the dips at 45 percent of it. Running to
  // 2 * points inclusive ends the zigzag on a peak at the right edge.
  for (int k = 0; k <= 2 * points; ++k) {
    const double x = cx - halfWidth + k * (2 * halfWidth) / (2 * points);
    crown.lineTo(x, k % 2 ? base - height * 0.45 : base - height);
  }
  crown.lineTo(cx + halfWidth, base);
  crown.closeSubpath();
  Outlined(p, crown, QBrush(kGold), 0.4);
  p.setPen(QPen(kLine, 0.35));
  p.setBrush(kGold.lighter(115));
  p.drawRect(QRectF(cx - halfWidth, base - 1.1, 2 * halfWidth, 1.4));
  p.setPen(Qt::NoPen);
  for (int k = 0; k <= points; ++k) {
    const double x = cx - halfWidth + k * (2 * halfWidth) / points;
    p.setBrush(kGoldPale);
    p.drawEllipse(QPointF(x, base - height - 0.2), 0.55, 0.55);
  }
  p.setBrush(QColor(200, 20, 40));
  p.drawEllipse(QPointF(cx, base - 0.4), 0.6, 0.5);
  p.setBrush(QColor(30, 90, 190));
  for (double dx : {-halfWidth * 0.6, halfWidth * 0.6})
    p.drawEllipse(QPointF(cx + dx, base - 0.4), 0.45, 0.4);
}

// Shoulders and robe of the upper figure, down to the middle of the card.
QPainterPath Robe(double neckY) {
  // The robe runs to y 39.5, half a unit past the middle of the card, so that no gap opens where
  // the two halves meet.
  QPainterPath robe;
  robe.moveTo(13.4, 39.5);
  robe.lineTo(13.4, 29.4);
  robe.cubicTo(13.6, 25.8, 17.6, 24.4, 22.0, 23.6);
  robe.lineTo(24.6, neckY);
  robe.lineTo(31.4, neckY);
  robe.lineTo(34.0, 23.6);
  robe.cubicTo(38.4, 24.4, 42.4, 25.8, 42.6, 29.4);
  robe.lineTo(42.6, 39.5);
  robe.closeSubpath();
  return robe;
}

// Heads are drawn larger than the body's scale, as on a court card.
void HeadScale(QPainter& p) {
  // Enlarges about (28, 19), which stays fixed: y 16.4 moves to 19 - 2.6 * 1.28 = 15.67. The
  // transform remains on the painter, so callers wrap it in save and restore.
  p.translate(28, 19);
  p.scale(1.28, 1.28);
  p.translate(-28, -19);
}

// An arm of the upper figure: side -1 is the viewer's left. The hand ends at (28 + 9.4 side, 35).
void Sleeve(QPainter& p, int side, const QColor& colour) {
  // Measures x outwards from the card's axis, so one set of numbers serves both arms: 9.4 is x
  // 18.6 for side -1 and 37.4 for side 1.
  auto at = [side](double dx, double y) { return QPointF(28 + side * dx, y); };
  QPainterPath sleeve;
  sleeve.moveTo(at(8.6, 24.0));
  sleeve.cubicTo(at(12.4, 24.6), at(14.0, 27.0), at(13.8, 30.0));
  sleeve.lineTo(at(12.2, 34.2));
  sleeve.lineTo(at(7.0, 33.4));
  sleeve.lineTo(at(7.2, 28.0));
  sleeve.closeSubpath();
  // The gradient also runs outwards, from x 21 to 14 on the left and from 35 to 42 on the right,
  // so both sleeves are lighter next to the body.
  Outlined(p, sleeve, Shaded(colour, 28 + side * 7, 28 + side * 14), 0.4);
  QPainterPath cuff;
  cuff.moveTo(at(12.5, 32.9));
  cuff.lineTo(at(12.1, 34.6));
  cuff.lineTo(at(6.9, 33.8));
  cuff.lineTo(at(7.0, 32.1));
  cuff.closeSubpath();
  Outlined(p, cuff, QBrush(kGold), 0.3);
  QPainterPath hand;
  hand.addEllipse(at(9.4, 35.6), 1.7, 1.5);
  Outlined(p, hand, QBrush(kSkin), 0.35);
}

// Painted from back to front: later shapes hide the ends of earlier ones, so the order of the
// blocks is part of the picture. The objects held are placed by the hands that Sleeve draws at x
// 18.6 and 37.4.
void King(QPainter& p) {
  const QColor robe(176, 26, 40), robeAlt(34, 62, 150);
  // Sword behind the right shoulder.
  QPainterPath blade;
  blade.addRect(QRectF(36.65, 8.5, 1.5, 25.5));
  QPainterPath tip;
  tip.moveTo(36.65, 8.5);
  tip.lineTo(37.4, 6.6);
  tip.lineTo(38.15, 8.5);
  tip.closeSubpath();
  // Uniting blade and tip gives one outline; drawn separately they would show a line across the
  // joint.
  Outlined(p, blade.united(tip), Shaded(QColor(206, 212, 222), 36.4, 37.9), 0.35);
  // Robe: red with a blue panel and gold hems, an ermine collar.
  Outlined(p, Robe(21.6), Shaded(robe, 13, 43));
  QPainterPath panel;
  panel.moveTo(24.0, 24.0);
  panel.lineTo(32.0, 24.0);
  panel.lineTo(33.5, 39.5);
  panel.lineTo(22.5, 39.5);
  panel.closeSubpath();
  Outlined(p, panel, Shaded(robeAlt, 22.5, 33.5), 0.35);
  p.setPen(QPen(kGold, 0.9));
  p.drawLine(QPointF(28, 24.5), QPointF(28, 39.5));
  p.setPen(QPen(kGoldPale, 0.35));
  for (double y = 27; y < 39; y += 3) p.drawLine(QPointF(26.9, y), QPointF(29.1, y));
  QPainterPath ermine;
  ermine.moveTo(17.2, 27.2);
  ermine.cubicTo(19.5, 23.2, 22.5, 21.8, 28, 21.8);
  ermine.cubicTo(33.5, 21.8, 36.5, 23.2, 38.8, 27.2);
  ermine.cubicTo(35.0, 26.0, 32.0, 25.6, 28, 26.4);
  ermine.cubicTo(24.0, 25.6, 21.0, 26.0, 17.2, 27.2);
  Outlined(p, ermine, QBrush(QColor(250, 248, 242)), 0.35);
  p.setPen(Qt::NoPen);
  p.setBrush(kLine);
  for (double x : {20.0, 23.5, 32.5, 36.0}) p.drawEllipse(QPointF(x, 24.6), 0.35, 0.55);
  // Blue sleeves; the right hand grips the sword under its gold cross-guard, the left holds
  // the orb.
  Sleeve(p, -1, robeAlt);
  Sleeve(p, 1, robeAlt);
  p.setBrush(kGold);
  p.setPen(QPen(kLine, 0.3));
  // Drawn after the sleeve so that it lies over the hand, and it hides the lower end of the blade
  // at y 34.
  p.drawRect(QRectF(34.8, 33.0, 4.8, 1.0));
  QPainterPath orb;
  orb.addEllipse(QPointF(18.6, 33.0), 2.1, 2.1);
  Outlined(p, orb, Shaded(kGold, 16.5, 20.7), 0.35);
  p.setPen(QPen(kLine, 0.45));
  p.drawLine(QPointF(18.6, 30.9), QPointF(18.6, 29.3));
  p.drawLine(QPointF(17.9, 29.9), QPointF(19.3, 29.9));
  p.setPen(QPen(kGoldDeep, 0.35));
  p.drawLine(QPointF(16.6, 33.0), QPointF(20.6, 33.0));
  // Head: face, white hair and a full beard, the crown.
  p.save();
  HeadScale(p);
  QPainterPath hair;
  hair.addEllipse(QPointF(28, 15.6), 4.7, 4.6);
  Outlined(p, hair, QBrush(QColor(232, 232, 236)), 0.4);
  QPainterPath face;
  face.addEllipse(QPointF(28, 16.4), 3.5, 4.0);
  Outlined(p, face, QBrush(kSkin), 0.4);
  FaceFeatures(p, 28, 16.0, false);
  QPainterPath beard;
  beard.moveTo(24.5, 16.8);
  beard.cubicTo(24.6, 21.0, 26.2, 23.4, 28, 24.6);
  beard.cubicTo(29.8, 23.4, 31.4, 21.0, 31.5, 16.8);
  beard.cubicTo(30.6, 19.6, 29.4, 18.9, 28, 18.6);
  beard.cubicTo(26.6, 18.9, 25.4, 19.6, 24.5, 16.8);
  Outlined(p, beard, QBrush(QColor(238, 238, 242)), 0.4);
  p.setPen(QPen(QColor(150, 150, 160), 0.3));
  // The strokes close in on the axis: x 26.6 ends at 26.74 and 29.4 at 29.26, while 28 stays at
  // 28.
  for (double x : {26.6, 28.0, 29.4}) p.drawLine(QPointF(x, 20.4), QPointF(x * 0.9 + 2.8, 23.0));
  Crown(p, 28, 12.4, 4.3, 5.0, 3);
  p.restore();
}

// The head is painted in two passes. The hair goes first so that the robe covers its lower ends,
// and the face and crown go last, over the collar. Each pass needs its own HeadScale, because the
// clothes between them are drawn unscaled.
void Queen(QPainter& p) {
  const QColor gown(34, 62, 150), bodice(176, 26, 40);
  // Golden hair falling to the shoulders.
  p.save();
  HeadScale(p);
  QPainterPath hair;
  hair.moveTo(23.0, 25.0);
  hair.cubicTo(22.0, 19.0, 22.6, 11.4, 28, 11.2);
  hair.cubicTo(33.4, 11.4, 34.0, 19.0, 33.0, 25.0);
  hair.closeSubpath();
  Outlined(p, hair, Shaded(QColor(214, 162, 60), 22, 34), 0.4);
  p.restore();
  Outlined(p, Robe(22.4), Shaded(gown, 13, 43));
  // A red bodice laced with gold, and a white lace collar.
  QPainterPath front;
  front.moveTo(24.2, 24.2);
  front.lineTo(31.8, 24.2);
  front.lineTo(30.0, 39.5);
  front.lineTo(26.0, 39.5);
  front.closeSubpath();
  Outlined(p, front, Shaded(bodice, 24, 32), 0.35);
  p.setPen(QPen(kGoldPale, 0.35));
  for (double y = 26.5; y < 39; y += 2.2) {
    p.drawLine(QPointF(26.6, y), QPointF(29.4, y + 1.1));
    p.drawLine(QPointF(29.4, y), QPointF(26.6, y + 1.1));
  }
  QPainterPath lace;
  lace.moveTo(21.0, 24.8);
  lace.cubicTo(23.5, 22.0, 32.5, 22.0, 35.0, 24.8);
  lace.cubicTo(32.0, 26.4, 24.0, 26.4, 21.0, 24.8);
  Outlined(p, lace, QBrush(QColor(252, 250, 246)), 0.35);
  p.setPen(QPen(kGold, 0.6));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
  // over 140 degrees passes through 270, the bottom, so the chain hangs down.
  p.drawArc(QRectF(25.4, 21.6, 5.2, 3.2), 200 * 16, 140 * 16);
  Sleeve(p, -1, bodice);
  Sleeve(p, 1, bodice);
  // A rose held up in the right hand.
  p.setPen(QPen(QColor(40, 110, 50), 0.6));
  p.drawLine(QPointF(37.4, 34.6), QPointF(37.0, 25.6));
  p.setPen(QPen(kLine, 0.3));
  p.setBrush(QColor(60, 140, 64));
  p.drawEllipse(QPointF(35.6, 29.6), 1.1, 0.55);
  p.drawEllipse(QPointF(37.9, 28.0), 1.1, 0.55);
  QRadialGradient rose(QPointF(37.0, 24.4), 1.8);
  rose.setColorAt(0, QColor(240, 90, 110));
  rose.setColorAt(1, QColor(176, 20, 44));
  p.setBrush(rose);
  p.drawEllipse(QPointF(37.0, 24.4), 1.8, 1.7);
  p.setPen(QPen(QColor(120, 10, 30), 0.3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(37.0, 24.3), 0.8, 0.7);
  // Face and a small crown over a veil.
  p.save();
  HeadScale(p);
  QPainterPath face;
  face.addEllipse(QPointF(28, 16.9), 3.3, 3.9);
  Outlined(p, face, QBrush(kSkin), 0.4);
  FaceFeatures(p, 28, 16.6, true);
  QPainterPath fringe;
  fringe.moveTo(24.7, 15.8);
  fringe.cubicTo(25.0, 12.6, 31.0, 12.6, 31.3, 15.8);
  fringe.cubicTo(30.0, 14.0, 26.0, 14.0, 24.7, 15.8);
  Outlined(p, fringe, QBrush(QColor(214, 162, 60)), 0.3);
  Crown(p, 28, 12.8, 3.4, 4.0, 4);
  p.restore();
}

void Jack(QPainter& p) {
  const QColor left(176, 26, 40), right(34, 62, 150);
  // A halberd in the right hand.
  p.setPen(QPen(kLine, 0.3));
  p.setBrush(QColor(130, 82, 40));
  p.drawRect(QRectF(36.8, 7.5, 1.1, 30));
  QPainterPath axe;
  // Three closed pieces in one path: the blade, the spike behind it and the point on top. They
  // only touch the shaft's edges at x 36.8 and 37.9, so the wood stays visible between them.
  axe.moveTo(37.9, 9.0);
  axe.cubicTo(40.6, 9.4, 41.2, 11.8, 40.8, 14.0);
  axe.lineTo(37.9, 12.8);
  axe.closeSubpath();
  axe.moveTo(36.8, 10.2);
  axe.lineTo(34.8, 11.0);
  axe.lineTo(36.8, 11.8);
  axe.closeSubpath();
  axe.moveTo(36.8, 7.5);
  axe.lineTo(37.35, 5.6);
  axe.lineTo(37.9, 7.5);
  axe.closeSubpath();
  Outlined(p, axe, Shaded(QColor(206, 212, 222), 34.8, 41), 0.35);
  // A tunic halved in red and blue with a gold belt.
  const QPainterPath robe = Robe(22.2);
  p.save();
  // The same robe is drawn twice, each time clipped to one side of x 28. The second setClipRect
  // replaces the first instead of narrowing it, and the restore brings back the clip that was set
  // before.
  p.setClipRect(QRectF(0, 0, 28, kH));
  Outlined(p, robe, Shaded(left, 15, 28));
  p.setClipRect(QRectF(28, 0, kW, kH));
  Outlined(p, robe, Shaded(right, 28, 41));
  p.restore();
  p.setPen(QPen(kLine, 0.35));
  p.setBrush(kGold);
  p.drawRect(QRectF(15.4, 33.8, 25.3, 1.6));
  p.setBrush(kGoldPale);
  p.drawRect(QRectF(27.0, 33.4, 2.0, 2.4));
  QPainterPath collar;
  collar.moveTo(23.4, 22.6);
  collar.lineTo(28, 27.0);
  collar.lineTo(32.6, 22.6);
  collar.closeSubpath();
  Outlined(p, collar, QBrush(QColor(250, 248, 242)), 0.35);
  // The sleeves swap the tunic's colours, blue on the red half and red on the blue, so that each
  // arm stands out from the body.
  Sleeve(p, -1, right);
  Sleeve(p, 1, left);
  // Face, brown hair and a feathered cap.
  p.save();
  HeadScale(p);
  QPainterPath hair;
  hair.moveTo(24.2, 20.6);
  hair.cubicTo(23.2, 15.0, 24.2, 12.0, 28, 12.0);
  hair.cubicTo(31.8, 12.0, 32.8, 15.0, 31.8, 20.6);
  hair.closeSubpath();
  Outlined(p, hair, QBrush(QColor(116, 68, 34)), 0.4);
  QPainterPath face;
  face.addEllipse(QPointF(28, 17.2), 3.2, 3.8);
  Outlined(p, face, QBrush(kSkin), 0.4);
  FaceFeatures(p, 28, 16.9, false);
  QPainterPath feather;
  feather.moveTo(30.6, 12.0);
  feather.cubicTo(33.0, 8.0, 35.0, 7.0, 35.6, 6.2);
  feather.cubicTo(35.4, 9.0, 33.6, 11.4, 31.2, 12.8);
  feather.closeSubpath();
  Outlined(p, feather, QBrush(QColor(200, 30, 46)), 0.35);
  QPainterPath cap;
  cap.moveTo(23.0, 13.4);
  cap.cubicTo(23.0, 9.4, 33.0, 9.4, 33.0, 13.4);
  cap.cubicTo(30.0, 12.4, 26.0, 12.4, 23.0, 13.4);
  Outlined(p, cap, Shaded(QColor(30, 40, 84), 23, 33), 0.4);
  p.setPen(QPen(kGold, 0.6));
  p.drawLine(QPointF(23.6, 12.9), QPointF(32.4, 12.9));
  p.restore();
}

// Paints over the face cover for ranks 9, 10 and 11: Jack, Queen and King. The suit's colour is
// not used here; it appears where CourtWindows is punched out afterwards, so one picture serves
// each suit.
void CourtPicture(QPainter& p, int rank) {
  const QPainterPath inside = RectPath(kFrameInner);
  p.save();
  p.setClipPath(inside);
  QLinearGradient ground(kFrameInner.topLeft(), kFrameInner.bottomLeft());
  ground.setColorAt(0, QColor(250, 242, 218));
  ground.setColorAt(0.5, QColor(240, 226, 190));
  ground.setColorAt(1, QColor(250, 242, 218));
  p.fillPath(inside, ground);
  for (int half = 0; half < 2; ++half) {
    p.save();
    if (half) p.setTransform(Turned(), true);
    // Set after the transform, so the rectangle is in the figure's own coordinates: the upper half
    // on the first pass and, once turned, the lower half on the second. Intersecting keeps the
    // clip to the inner frame in force.
    p.setClipRect(QRectF(0, 0, kW, kCentre.y()), Qt::IntersectClip);
    rank == 9 ? Jack(p) : rank == 10 ? Queen(p) : King(p);
    p.restore();
  }
  // The halves meet on a gold rule.
  p.setPen(QPen(kGoldDeep, 0.9));
  p.drawLine(QPointF(kFrameInner.left(), kCentre.y()), QPointF(kFrameInner.right(), kCentre.y()));
  p.setPen(QPen(kGoldPale, 0.35));
  p.drawLine(QPointF(kFrameInner.left(), kCentre.y() - 0.2),
             QPointF(kFrameInner.right(), kCentre.y() - 0.2));
  p.restore();
  // The suit pip shows through beside each head, in a small gold-ringed window.
  p.setPen(QPen(kGoldDeep, 0.7));
  p.setBrush(Qt::NoBrush);
  for (Spot s : {Spot{0, 0}, Spot{2, 4}})
    p.drawRoundedRect(Cell(s).adjusted(-0.5, -0.5, 0.5, 0.5), 1.6, 1.6);
  // Gold lines either side of the band.
  p.setPen(QPen(kGold, 0.45));
  // With the 0.45 pen this line begins about 0.08 outside the band, so punching the band leaves it
  // whole. The empty brush set above matters, since drawRect would otherwise fill over the
  // picture.
  p.drawRect(kFrameOuter.adjusted(-0.3, -0.3, 0.3, 0.3));
  p.drawRect(kFrameInner.adjusted(0.3, 0.3, -0.3, -0.3));
}

// The two windows are half-turns of each other, at (17.6, 12) and (38.4, 66), and SuitLayer draws
// the second pip upside down. Subtracting the inner rectangle leaves only the band open, not the
// picture inside it.
QPainterPath CourtWindows() {
  QPainterPath windows;
  for (Spot s : {Spot{0, 0}, Spot{2, 4}}) windows.addRoundedRect(Cell(s), 1.6, 1.6);
  QPainterPath band = RectPath(kFrameOuter);
  band = band.subtracted(RectPath(kFrameInner));
  return windows.united(band);
}

// The Aces' medallion: a gold sunburst round the one pip.
void Medallion(QPainter& p) {
  const QPointF c(kColumn[1], kRow[2]);
  QRadialGradient glow(c, 13);
  // Transparent at the centre and again at the rim, strongest at 55 percent of the radius, so the
  // glow is a soft ring with no visible edge.
  glow.setColorAt(0, QColor(255, 240, 190, 0));
  glow.setColorAt(0.55, QColor(255, 236, 176, 120));
  glow.setColorAt(1, QColor(255, 236, 176, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, 13.5, 15.5);
  for (int k = 0; k < 24; ++k) {
    const double a = k * M_PI / 12;
    // Even rays are long and wide, odd ones short and narrow, 15 degrees apart. The width becomes
    // an angle at the inner radius: 0.85 / 7.6 * 1.6 is about 0.18 radians to each side of the
    // ray.
    const double inner = 7.6, outer = k % 2 ? 11.0 : 13.2, half = k % 2 ? 0.5 : 0.85;
    auto at = [&](double r, double da) {
      return QPointF(c.x() + r * std::cos(a + da), c.y() + r * 1.15 * std::sin(a + da));
    };
    QPainterPath ray;
    ray.moveTo(at(inner, -half / inner * 1.6));
    ray.lineTo(at(outer, 0));
    ray.lineTo(at(inner, half / inner * 1.6));
    ray.closeSubpath();
    p.setBrush(k % 2 ? kGold : kGoldDeep);
    p.drawPath(ray);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kGoldDeep, 0.9));
  p.drawEllipse(c, 7.0, 8.0);
  p.setPen(QPen(kGold, 0.45));
  p.drawEllipse(c, 7.9, 8.9);
  p.setPen(Qt::NoPen);
  p.setBrush(kGoldDeep);
  for (int k = 0; k < 4; ++k) {
    const double a = M_PI / 4 + k * M_PI / 2;
    p.drawEllipse(QPointF(c.x() + 13.6 * std::cos(a), c.y() + 15.4 * std::sin(a)), 0.8, 0.8);
  }
}

// The trump Ace's flourishes in the margins: a laurel sprig rising to a navy star.
void TrumpFlourish(QPainter& p) {
  // Draws a leaf along the positive x axis from its base, then turns it. As y points down, an
  // angle of -28 leans up to the right and -152 up to the left.
  auto leaf = [&](QPointF base, double angle, const QColor& colour) {
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.quadTo(1.6, -1.5, 4.0, 0);
    shape.quadTo(1.6, 1.5, 0, 0);
    p.setPen(QPen(kGoldDeep, 0.25));
    p.setBrush(colour);
    p.drawPath(shape);
    p.restore();
  };
  // The second pass repeats the sprig through a half-turn, which lands it in the opposite margin.
  // Everything has to stay within kMargin, as the Ace's windows open nothing beyond it.
  for (int side = 0; side < 2; ++side) {
    p.save();
    if (side) p.setTransform(Turned(), true);
    const double x = kMargin.center().x(), top = kMargin.top() + 5.2, bottom = kMargin.bottom();
    QPainterPath stem;
    stem.moveTo(x + 0.6, bottom);
    stem.cubicTo(x - 1.0, bottom - 6, x + 1.0, top + 7, x, top);
    p.setPen(QPen(kGoldDeep, 0.55, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    for (int k = 0; k < 5; ++k) {
      // Five pairs of leaves climb from 10 to 86 percent of the stem. Each pair is 3 degrees
      // steeper than the one below, the right leaf going from -28 to -40 and the left from -152 to
      // -140.
      const QPointF at = stem.pointAtPercent(0.1 + k * 0.19);
      leaf(at, -28 - k * 3, k % 2 ? kGold : kGoldPale);
      leaf(at + QPointF(0, 0.8), -152 + k * 3, k % 2 ? kGoldPale : kGold);
    }
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
      const double a = i * M_PI / 5 - M_PI / 2, r = i % 2 ? 1.2 : 2.8;
      const QPointF pt(x + r * std::cos(a), kMargin.top() + 2.9 + r * std::sin(a));
      i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setBrush(kTrumpInk);
    p.setPen(QPen(kGold, 0.4));
    p.drawPath(star);
    p.restore();
  }
}

}  // namespace

// The bottom image of the stack, and the only one of the three with the border and the card's full
// outline.
QImage Blank(QSize size) {
  Drawing d(size);
  Face(d.p);
  return d.Done();
}

// Draws whatever a card of this suit could show, regardless of rank: both indices' ink, all
// fifteen grid pips and the court band. The rank image on top hides what its card does not need.
QImage SuitLayer(QSize size, int suit) {
  Drawing d(size);
  QPainter& p = d.p;
  const QColor ink = Ink(suit);
  // The indices take their colour from here: the rank image above lets it through its letters.
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // Cut to the area the rank image covers. The corner of kRankInk at (1.8, 1.8) lies outside the
  // cover's rounded corner and would otherwise stay visible on the finished card.
  p.drawPath(Both(RectPath(kRankInk)).intersected(CoverArea()));
  for (int turned = 0; turned < 2; ++turned) {
    const QRectF r = turned ? Turned().mapRect(kIndexPip) : kIndexPip;
    Pip(p, suit, r, turned, ink);
  }
  // The two lower rows are upside down, as on a printed card; the middle row stays upright.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 5; ++row) Pip(p, suit, PipRect({column, row}), row > 2, ink);
  // Filled with the ink brush and no pen that the last Pip call left on the painter.
  p.drawPath(RectPath(kFrameOuter).subtracted(RectPath(kFrameInner)));
  if (suit == 0) TrumpFlourish(p);
  return d.Done();
}

// The top image: an opaque face with holes through which the suit image shows. Ranks 0 to 8 open
// pip cells, 9 to 11 the court windows, and anything higher is drawn as an Ace.
QImage RankLayer(QSize size, int rank) {
  Drawing d(size);
  QPainter& p = d.p;
  FaceCover(p);
  QPainterPath letters = RankPath(rank);
  if (size.width() < kW) {
    // The cards on the cloth are seen from further away: heavier letters.
    QPainterPathStroker stroker;
    // The stroke is centred on the outline, so the letters grow by 0.35 on each side. kRankInk
    // extends at least 0.6 beyond the index box, which leaves ink under the thicker strokes.
    stroker.setWidth(0.7);
    stroker.setJoinStyle(Qt::RoundJoin);
    letters = letters.united(stroker.createStroke(letters));
  }
  QPainterPath holes = Both(letters);
  holes += Both(RectPath(kIndexPip.adjusted(-0.4, -0.5, 0.4, 0.5), 1));
  if (rank <= 8) {
    for (Spot s : Layout(rank)) holes.addRoundedRect(Cell(s), 1.2, 1.2);
  } else if (rank <= 11) {
    CourtPicture(p, rank);
    holes += CourtWindows();
  } else {
    Medallion(p);
    holes.addRoundedRect(Cell({1, 2}), 1.2, 1.2);
    // The margins are opened for each Ace, since the suit is unknown here. Only suit 0 has
    // flourishes to show; with the others the blank's matching face appears and the holes cannot
    // be seen.
    holes += Both(RectPath(kMargin));
  }
  Punch(p, holes);
  return d.Done();
}

// A complete card by itself, not a layer. It repeats the border rectangle and pen of Face, so both
// sides have the same outline.
QImage Back(QSize size) {
  Drawing d(size);
  QPainter& p = d.p;
  p.setPen(QPen(QColor(120, 112, 98), 0.9));
  p.setBrush(QColor(252, 250, 244));
  p.drawRoundedRect(QRectF(0.45, 0.45, kW - 0.9, kH - 0.9), 4.6, 4.6);
  const QRectF field(3.2, 3.2, kW - 6.4, kH - 6.4);
  QLinearGradient g(field.topLeft(), field.bottomRight());
  g.setColorAt(0, QColor(30, 54, 112));
  g.setColorAt(1, QColor(10, 22, 52));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(field, 2.6, 2.6);
  p.save();
  p.setClipRect(field.adjusted(1.6, 1.6, -1.6, -1.6));
  // A fine gold lattice with a dot at every crossing.
  p.setPen(QPen(QColor(214, 178, 96, 110), 0.5));
  const double step = 5.0;
  // Starts a card's height to the left because each diagonal moves 78 units sideways on its way
  // down; starting at 0 would leave the lower left without falling lines. The clip trims the
  // excess.
  for (double t = -kH; t < kW + kH; t += step) {
    p.drawLine(QPointF(t, 0), QPointF(t + kH, kH));
    p.drawLine(QPointF(t + kH, 0), QPointF(t, kH));
  }
  p.restore();
  p.setPen(QPen(kGold, 0.7));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(field.adjusted(1.6, 1.6, -1.6, -1.6), 1.8, 1.8);
  // The medallion: a compass star in a gold ring.
  const QPointF c = kCentre;
  p.setBrush(QColor(10, 22, 52));
  p.setPen(QPen(kGold, 1.0));
  p.drawEllipse(c, 11.5, 13.5);
  p.setPen(QPen(kGold, 0.4));
  p.drawEllipse(c, 10.0, 12.0);
  QPainterPath star;
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8 - M_PI / 2;
    // Sixteen corners, 22.5 degrees apart and starting at the top: odd ones are notches at 3.2,
    // multiples of four the long points at 9.2, and the other even ones the short diagonals at
    // 6.8. Stretched by 1.15, the long points reach 10.58 vertically, inside the inner ring's 12.
    const double r = i % 2 ? 3.2 : (i % 4 ? 6.8 : 9.2);
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * 1.15 * std::sin(a));
    i ? star.lineTo(pt) : star.moveTo(pt);
  }
  star.closeSubpath();
  QLinearGradient brass(QPointF(0, c.y() - 10), QPointF(0, c.y() + 10));
  brass.setColorAt(0, kGoldPale);
  brass.setColorAt(0.5, kGold);
  brass.setColorAt(1, kGoldDeep);
  p.setPen(Qt::NoPen);
  p.setBrush(brass);
  p.drawPath(star);
  p.setBrush(QColor(10, 22, 52));
  p.drawEllipse(c, 1.2, 1.2);
  return d.Done();
}

}  // namespace titanic_cards
