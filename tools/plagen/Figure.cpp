// SPDX-License-Identifier: MIT
// Cartoon figures of our default player plug-ins. Everything is drawn in head units (the head's
// radius is 1, its centre the origin, y down) and scaled to the view at the end.
#include "tools/plagen/Figure.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

// One character's palette and proportions. LookOf fills it once and Painter keeps its own copy, so
// the drawing code mostly asks for a role such as cloth or accent rather than for a character. The
// radii and flags have working defaults; the colours have none and stay invalid until they are
// set.
struct Look {
  QColor skin, hair, cloth, cloth2, accent, iris, lip, cardBack;
  // Half width and half height of the head in head units. DrawHead uses them for the head's
  // ellipse and to place the ears, and DrawGoggles to cut the strap; the eyes, brows and mouth
  // have fixed positions and do not follow a change here.
  double headRx = 1.0, headRy = 1.08;
  bool female = false;
  bool frameHead = false;  // the custom-picture hosts
  QColor frame;
  // Set only where the hands differ from skin. A default QColor is invalid, and LookOf takes that
  // as the sign to copy skin.
  QColor hand;
};

// Builds the palette from a fresh Look, so a case need only name what differs from the defaults:
// Shadow, for instance, keeps the 1.0 by 1.08 head. The switch has no default branch, so a new
// character needs a case here or its colours stay invalid.
Look LookOf(Character c) {
  Look l;
  switch (c) {
    case Character::KingTalmo:
      l.skin = QColor(0xf4, 0xc2, 0x9a);
      l.hair = QColor(0xf2, 0xf0, 0xea);
      l.cloth = QColor(0xb0, 0x1c, 0x2e);
      l.cloth2 = QColor(0xfb, 0xfa, 0xf4);
      l.accent = QColor(0xe8, 0xb8, 0x30);
      l.iris = QColor(0x3a, 0x6e, 0xc0);
      l.lip = QColor(0xb8, 0x50, 0x50);
      l.cardBack = QColor(0x8a, 0x14, 0x24);
      l.headRx = 1.05;
      l.headRy = 1.02;
      break;
    case Character::Zira:
      l.skin = QColor(0xc8, 0x8a, 0x5e);
      l.hair = QColor(0x5e, 0x24, 0x3c);
      l.cloth = QColor(0x1d, 0x8c, 0x8a);
      l.cloth2 = QColor(0xf6, 0xd4, 0x5a);
      l.accent = QColor(0xf0, 0xc0, 0x3a);
      l.iris = QColor(0x5a, 0x36, 0x1c);
      l.lip = QColor(0xa8, 0x2a, 0x4e);
      l.cardBack = QColor(0x16, 0x6e, 0x6c);
      l.female = true;
      l.headRx = 0.95;
      l.headRy = 1.06;
      break;
    case Character::RodoVudir:
      l.skin = QColor(0xf3, 0xcf, 0xae);
      l.hair = QColor(0xe0, 0x70, 0x24);
      l.cloth = QColor(0x7a, 0x4e, 0x2c);
      l.cloth2 = QColor(0x3c, 0x8c, 0x44);
      l.accent = QColor(0xc8, 0x96, 0x3c);
      l.iris = QColor(0x3e, 0x8e, 0x48);
      l.lip = QColor(0xb0, 0x62, 0x5a);
      l.cardBack = QColor(0x2e, 0x5c, 0x34);
      l.headRx = 0.92;
      l.headRy = 1.12;
      break;
    case Character::GlimletGuy:
      l.skin = QColor(0xe6, 0xee, 0xf4);
      l.hair = QColor(0x30, 0x30, 0x38);
      l.cloth = QColor(0x26, 0x34, 0x58);
      l.cloth2 = QColor(0xc8, 0x24, 0x30);
      l.accent = QColor(0xa0, 0x74, 0x3c);
      l.iris = QColor(0x22, 0x22, 0x2a);
      l.lip = QColor(0x90, 0x40, 0x48);
      l.cardBack = QColor(0x26, 0x34, 0x58);
      l.frameHead = true;
      l.frame = QColor(0xa8, 0x7a, 0x3e);
      l.hand = QColor(0xf6, 0xf6, 0xf2);
      break;
    case Character::GlimletGal:
      l.skin = QColor(0xfa, 0xec, 0xe4);
      l.hair = QColor(0x30, 0x30, 0x38);
      l.cloth = QColor(0x7c, 0x2e, 0x64);
      l.cloth2 = QColor(0xf4, 0xf0, 0xe8);
      l.accent = QColor(0xe0, 0x90, 0xa8);
      l.iris = QColor(0x22, 0x22, 0x2a);
      l.lip = QColor(0xb0, 0x3c, 0x5c);
      l.cardBack = QColor(0x7c, 0x2e, 0x64);
      l.female = true;
      l.frameHead = true;
      l.frame = QColor(0xd8, 0x9c, 0x88);
      l.hand = QColor(0xf1, 0xcc, 0xb0);
      break;
    case Character::Shadow:
      l.skin = QColor(0x4a, 0x52, 0x66);
      l.hair = QColor(0x2a, 0x2f, 0x3c);
      l.cloth = QColor(0x34, 0x3a, 0x4a);
      l.cloth2 = QColor(0x58, 0x60, 0x78);
      l.accent = QColor(0x9c, 0xe4, 0xf0);
      l.iris = QColor(0x9c, 0xe4, 0xf0);
      l.lip = QColor(0x20, 0x24, 0x2e);
      l.cardBack = QColor(0x3c, 0x44, 0x58);
      break;
  }
  // The two framed hosts set hand themselves, because their skin colours the painted portrait.
  // This must run after the switch, when skin is known.
  if (!l.hand.isValid()) l.hand = l.skin;
  return l;
}

// The line colour that goes with a fill: darker(260) divides the HSV value by 2.6 and keeps the
// hue, so a skin whose value is 244 gets an outline of about 94.
QColor Outline(const QColor& c) { return c.darker(260); }

// Widths are in head units and grow with the painter's scale: 0.04 at a scale of 50 is 2 pixels.
// The round cap also matters for drawPoint, which gives a round dot as wide as the pen; DrawNose
// makes nostrils that way.
QPen Pen(const QColor& c, double w) {
  QPen p(c, w);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

// A ball-like fill: lighter at centre, the plain colour at 60% of the radius, darker at the rim.
// Past the radius the gradient keeps its last colour, so a radius much smaller than the shape
// leaves a flat dark border. light and dark are percentages for QColor, where 100 means no change.
QBrush Shaded(const QColor& c, QPointF centre, double radius, int light = 115, int dark = 125) {
  QRadialGradient g(centre, radius, centre);
  g.setColorAt(0, c.lighter(light));
  g.setColorAt(0.6, c);
  g.setColorAt(1, c.darker(dark));
  return g;
}

// Circle and Ellipse return paths instead of drawing, so that the results can be united,
// subtracted or used as clips.
QPainterPath Circle(QPointF c, double r) {
  QPainterPath p;
  p.addEllipse(c, r, r);
  return p;
}

QPainterPath Ellipse(QPointF c, double rx, double ry) {
  QPainterPath p;
  p.addEllipse(c, rx, ry);
  return p;
}

// Draws one figure through a painter that RenderFigure has already moved and scaled to head units.
// Each method sets the pen and brush it needs and leaves them changed, so none may count on what
// an earlier method left. Clips and transforms are different: they sit between save and restore,
// because one left behind would cut or shift all that follows.
class Painter {
 public:
  Painter(QPainter& p, Character c, const FigureState& s, const FigureView& v)
      : p_(p), c_(c), l_(LookOf(c)), s_(s), v_(v) {
    // Sideways shift for a turned head. Each part multiplies it by its own factor to suggest
    // depth: with turn at 1 it is 0.2, so the nose (factor 1.3) moves 0.26, the crown (0.6) moves
    // 0.12 and the back hair (-0.3) goes 0.06 the other way.
    dx_ = 0.2 * v.turn;
  }

  // Paints from back to front, so the order of calls is the stacking order. The raised arm comes
  // after the head because its hand may pass in front of it. An icon has neither cards nor arms,
  // only a filled background, head and shoulders.
  void Draw() {
    if (v_.icon) DrawIconDisc();
    DrawBackHair();
    DrawTorso();
    if (!v_.icon) DrawCardsAndHands();
    DrawHead();
    if (!v_.icon && s_.pose != 0) DrawRaisedArm();
  }

 private:
  // --- body -------------------------------------------------------------------------------
  void DrawIconDisc() {
    // Fills a square reaching 4 units each way from the head's centre. The gradient ends at 2.4
    // units and its last colour carries on to the edges.
    QRadialGradient g(QPointF(-0.4, -0.6), 2.4);
    g.setColorAt(0, l_.cardBack.lighter(170));
    g.setColorAt(1, l_.cardBack.darker(110));
    p_.setPen(Qt::NoPen);
    p_.setBrush(g);
    p_.drawRect(QRectF(-4, -4, 8, 8));
  }

  // The body's outline, mirrored about x = 0, from a neck opening 0.9 wide out to 1.95 on each
  // side. DrawTorso uses the same path as fill and as clip, so clothes follow any change made to
  // it.
  QPainterPath TorsoPath() const {
    const double b = 9;  // far below every canvas
    QPainterPath t;
    t.moveTo(-0.45, 1.2);
    t.cubicTo(-1.05, 1.22, -1.5, 1.32, -1.7, 1.7);
    t.cubicTo(-1.88, 2.05, -1.92, 2.6, -1.95, b);
    t.lineTo(1.95, b);
    t.cubicTo(1.92, 2.6, 1.88, 2.05, 1.7, 1.7);
    t.cubicTo(1.5, 1.32, 1.05, 1.22, 0.45, 1.2);
    t.closeSubpath();
    return t;
  }

  // Draws the neck first so that the body covers its lower end, then the plain cloth, then the
  // character's costume and last the side shading, which therefore darkens the costume too.
  void DrawTorso() {
    // neck
    QPainterPath neck;
    neck.addRoundedRect(QRectF(-0.34 + dx_ * 0.3, 0.6, 0.68, 0.9), 0.2, 0.2);
    QLinearGradient ng(0, 0.6, 0, 1.4);
    // A framed host has no skin below the portrait: its neck takes the frame's colour, like a
    // stand.
    QColor neckSkin = l_.frameHead ? l_.frame.darker(120) : l_.skin;
    ng.setColorAt(0, neckSkin.darker(135));
    ng.setColorAt(1, neckSkin.darker(110));
    p_.setPen(Pen(Outline(neckSkin), 0.04));
    p_.setBrush(ng);
    p_.drawPath(neck);

    const QPainterPath torso = TorsoPath();
    QLinearGradient g(-2, 1.2, 1.6, 4);
    g.setColorAt(0, l_.cloth.lighter(130));
    g.setColorAt(0.5, l_.cloth);
    g.setColorAt(1, l_.cloth.darker(150));
    p_.setPen(Pen(Outline(l_.cloth), 0.05));
    p_.setBrush(g);
    p_.drawPath(torso);

    // From here to the restore everything is cut to the body. The costume methods rely on it: the
    // stole and the puffed shoulders, for example, are drawn wider than the torso. A costume that
    // needs a clip of its own must intersect with this one, not replace it.
    p_.save();
    p_.setClipPath(torso);
    switch (c_) {
      case Character::KingTalmo:
        DrawRobe();
        break;
      case Character::Zira:
        DrawBlouse();
        break;
      case Character::RodoVudir:
        DrawJacket();
        break;
      case Character::GlimletGuy:
        DrawSuit();
        break;
      case Character::GlimletGal:
        DrawDress();
        break;
      case Character::Shadow:
        DrawCloak();
        break;
    }
    // fold shading down the sides
    QLinearGradient side(-2.2, 0, 2.2, 0);
    side.setColorAt(0, QColor(0, 0, 0, 60));
    // The gradient spans 4.4 units, so these stops at a quarter and three quarters leave the
    // middle, from x = -1.1 to 1.1, untouched. The right side ends darker (80 against 60), in
    // keeping with the light from the upper left.
    side.setColorAt(0.25, QColor(0, 0, 0, 0));
    side.setColorAt(0.75, QColor(0, 0, 0, 0));
    side.setColorAt(1, QColor(0, 0, 0, 80));
    p_.setPen(Qt::NoPen);
    p_.setBrush(side);
    p_.drawRect(QRectF(-2.3, 1, 4.6, 9));
    p_.restore();
  }

  // Layers the stole, its black tails, the chain and the medallion, each over the one before. The
  // stole's outer ends lie outside the body and are cut off by DrawTorso's clip.
  void DrawRobe() {
    // ermine stole over the shoulders
    QPainterPath stole;
    stole.moveTo(-1.95, 1.9);
    stole.cubicTo(-1.6, 1.2, -0.8, 1.05, 0, 1.15);
    stole.cubicTo(0.8, 1.05, 1.6, 1.2, 1.95, 1.9);
    stole.lineTo(1.9, 2.5);
    stole.cubicTo(1.2, 2.2, 0.6, 2.5, 0.35, 3.4);
    stole.lineTo(-0.35, 3.4);
    stole.cubicTo(-0.6, 2.5, -1.2, 2.2, -1.9, 2.5);
    stole.closeSubpath();
    p_.setPen(Pen(QColor(0xb8, 0xb4, 0xa8), 0.04));
    p_.setBrush(Shaded(l_.cloth2, QPointF(-0.6, 1.3), 2.6, 104, 118));
    p_.drawPath(stole);
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(0x22, 0x22, 0x22));
    const QPointF tails[] = {{-1.55, 1.75}, {-1.0, 1.45}, {-0.45, 1.6}, {0.45, 1.6},  {1.0, 1.45},
                             {1.55, 1.75},  {-1.3, 2.2},  {1.3, 2.2},   {-0.55, 2.6}, {0.55, 2.6}};
    for (QPointF t : tails) {
      // Each tail is a closed drop around its point, reaching 0.09 above it and 0.13 below.
      QPainterPath tail;
      tail.moveTo(t + QPointF(0, -0.09));
      tail.cubicTo(t + QPointF(0.06, 0), t + QPointF(0.03, 0.1), t + QPointF(0, 0.13));
      tail.cubicTo(t + QPointF(-0.03, 0.1), t + QPointF(-0.06, 0), t + QPointF(0, -0.09));
      p_.drawPath(tail);
    }
    // gold chain and medallion
    p_.setBrush(Qt::NoBrush);
    p_.setPen(Pen(l_.accent.darker(110), 0.07));
    QPainterPath chain;
    chain.moveTo(-0.9, 1.55);
    chain.cubicTo(-0.6, 2.5, 0.6, 2.5, 0.9, 1.55);
    p_.drawPath(chain);
    p_.setPen(Pen(l_.accent.darker(170), 0.04));
    p_.setBrush(Shaded(l_.accent, QPointF(-0.08, 2.2), 0.35, 140, 130));
    p_.drawEllipse(QPointF(0, 2.3), 0.24, 0.24);
    p_.setBrush(QColor(0xc0, 0x20, 0x30));
    p_.drawEllipse(QPointF(0, 2.3), 0.09, 0.09);
  }

  // The skin goes first and the two collar halves then cover its slanted edges, so the V needs no
  // exact fit. The necklace lies over both.
  void DrawBlouse() {
    // V neck showing skin, a golden necklace and a collar
    QPainterPath v;
    v.moveTo(-0.55, 1.15);
    v.lineTo(0.55, 1.15);
    v.lineTo(0.0, 2.1);
    v.closeSubpath();
    p_.setPen(Pen(Outline(l_.skin), 0.035));
    p_.setBrush(Shaded(l_.skin, QPointF(0, 1.3), 1.2, 105, 125));
    p_.drawPath(v);
    p_.setPen(Pen(l_.cloth2.darker(130), 0.035));
    p_.setBrush(l_.cloth2);
    QPainterPath collarL, collarR;
    collarL.moveTo(-0.55, 1.12);
    collarL.lineTo(0.0, 2.12);
    collarL.lineTo(-0.4, 2.0);
    collarL.lineTo(-1.05, 1.3);
    collarL.closeSubpath();
    collarR.moveTo(0.55, 1.12);
    collarR.lineTo(0.0, 2.12);
    collarR.lineTo(0.4, 2.0);
    collarR.lineTo(1.05, 1.3);
    collarR.closeSubpath();
    p_.drawPath(collarL);
    p_.drawPath(collarR);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(Pen(l_.accent, 0.05));
    QPainterPath neck;
    neck.moveTo(-0.38, 1.22);
    neck.cubicTo(-0.3, 1.65, 0.3, 1.65, 0.38, 1.22);
    p_.drawPath(neck);
    p_.setPen(Pen(l_.accent.darker(150), 0.03));
    p_.setBrush(Shaded(l_.accent, QPointF(-0.03, 1.54), 0.15, 150, 120));
    p_.drawEllipse(QPointF(0, 1.58), 0.09, 0.11);
    // a few stitched buttons
    p_.setBrush(l_.cloth2);
    // The buttons keep the dark gold pen set for the pendant; only the brush has changed since.
    for (double y : {2.5, 3.0, 3.5}) p_.drawEllipse(QPointF(0, y), 0.06, 0.06);
  }

  void DrawJacket() {
    // green striped scarf, lapels, buttons
    QPainterPath lapL, lapR;
    lapL.moveTo(-0.45, 1.2);
    lapL.lineTo(-0.05, 2.9);
    lapL.lineTo(-0.75, 2.0);
    lapL.lineTo(-1.1, 1.35);
    lapL.closeSubpath();
    // Mirrors the left lapel about x = 0, the body's centre line, so only one side has to be
    // edited.
    lapR = QTransform::fromScale(-1, 1).map(lapL);
    p_.setPen(Pen(Outline(l_.cloth), 0.035));
    p_.setBrush(l_.cloth.lighter(118));
    p_.drawPath(lapL);
    p_.drawPath(lapR);
    QPainterPath scarf;
    scarf.moveTo(-0.75, 1.1);
    scarf.cubicTo(-0.5, 1.65, 0.5, 1.65, 0.75, 1.1);
    scarf.lineTo(0.62, 1.0);
    scarf.cubicTo(0.3, 1.35, -0.3, 1.35, -0.62, 1.0);
    scarf.closeSubpath();
    QPainterPath tail;
    tail.moveTo(0.15, 1.4);
    tail.lineTo(0.55, 1.45);
    tail.lineTo(0.7, 2.7);
    tail.lineTo(0.32, 2.75);
    tail.closeSubpath();
    // The hanging end comes first so that the wrap round the neck covers its top.
    for (const QPainterPath& part : {tail, scarf}) {
      p_.setPen(Pen(Outline(l_.cloth2), 0.035));
      p_.setBrush(Shaded(l_.cloth2, QPointF(-0.2, 1.2), 1.8));
      p_.drawPath(part);
      p_.save();
      // Intersecting keeps the stripes inside both this piece and the torso; a plain setClipPath
      // would drop the torso's clip until the restore.
      p_.setClipPath(part, Qt::IntersectClip);
      p_.setPen(Pen(l_.cloth2.lighter(150), 0.07));
      // Eight slanted stripes, at y = 0.9, 1.18 and so on to 2.86, run across the whole width; the
      // clip leaves only what falls on the scarf.
      for (double y = 0.9; y < 3; y += 0.28) p_.drawLine(QPointF(-1, y), QPointF(1, y + 0.12));
      p_.restore();
    }
    p_.setPen(Pen(QColor(0x30, 0x20, 0x10), 0.03));
    p_.setBrush(l_.accent);
    for (double y : {3.15, 3.7}) p_.drawEllipse(QPointF(0.05, y), 0.08, 0.08);
    // a pencil in the breast pocket
    p_.setPen(Pen(QColor(0x30, 0x20, 0x10), 0.03));
    p_.setBrush(QColor(0xf0, 0xc8, 0x30));
    p_.drawRect(QRectF(-1.25, 1.9, 0.09, 0.55));
    p_.setBrush(l_.cloth.darker(130));
    // Drawn after the pencil to hide its lower end: the pencil runs from 1.9 to 2.45 and the
    // pocket starts at 2.3, so 0.4 of it stands out.
    p_.drawRect(QRectF(-1.45, 2.3, 0.5, 0.4));
  }

  // The lapels share their long edges with the shirt's V, so the points (0.5, 1.15) and (0, 2.9)
  // have to change in both paths together. The bow tie is drawn over the place where they meet the
  // neck.
  void DrawSuit() {
    QPainterPath shirt;
    shirt.moveTo(-0.5, 1.15);
    shirt.lineTo(0.5, 1.15);
    shirt.lineTo(0, 2.9);
    shirt.closeSubpath();
    p_.setPen(Pen(QColor(0xa0, 0xa8, 0xb0), 0.03));
    p_.setBrush(QColor(0xf8, 0xf8, 0xf6));
    p_.drawPath(shirt);
    QPainterPath lapL;
    lapL.moveTo(-0.5, 1.15);
    lapL.lineTo(0, 2.9);
    lapL.lineTo(-0.55, 2.2);
    lapL.lineTo(-1.0, 1.35);
    lapL.closeSubpath();
    p_.setPen(Pen(Outline(l_.cloth), 0.035));
    p_.setBrush(l_.cloth.lighter(125));
    p_.drawPath(lapL);
    p_.drawPath(QTransform::fromScale(-1, 1).map(lapL));
    // bow tie
    QPainterPath bow;
    bow.moveTo(0, 1.42);
    bow.lineTo(-0.42, 1.22);
    bow.lineTo(-0.42, 1.66);
    bow.closeSubpath();
    bow.moveTo(0, 1.42);
    bow.lineTo(0.42, 1.22);
    bow.lineTo(0.42, 1.66);
    bow.closeSubpath();
    p_.setPen(Pen(Outline(l_.cloth2), 0.035));
    p_.setBrush(Shaded(l_.cloth2, QPointF(-0.1, 1.3), 0.6, 130));
    p_.drawPath(bow);
    p_.drawEllipse(QPointF(0, 1.44), 0.1, 0.1);
    p_.setBrush(QColor(0x20, 0x20, 0x24));
    for (double y : {2.35, 2.7}) p_.drawEllipse(QPointF(0, y), 0.05, 0.05);
    // pocket square
    QPainterPath sq;
    sq.moveTo(1.0, 2.2);
    sq.lineTo(1.15, 1.95);
    sq.lineTo(1.3, 2.1);
    sq.lineTo(1.45, 1.95);
    sq.lineTo(1.55, 2.2);
    sq.closeSubpath();
    // Only the brush changes here: the square's outline is still the bow tie's dark red pen.
    p_.setBrush(QColor(0xf4, 0xf4, 0xf0));
    p_.drawPath(sq);
  }

  // The bare neckline uses the hand colour rather than skin, which for this host is the tint of
  // the painted portrait. Pearls and shoulders follow on top, the shoulders cut at the body's edge
  // by DrawTorso's clip.
  void DrawDress() {
    QPainterPath neckline;
    neckline.moveTo(-0.85, 1.25);
    neckline.cubicTo(-0.6, 1.9, 0.6, 1.9, 0.85, 1.25);
    neckline.closeSubpath();
    p_.setPen(Pen(Outline(l_.hand), 0.03));
    p_.setBrush(Shaded(l_.hand, QPointF(0, 1.3), 1.2, 105, 120));
    p_.drawPath(neckline);
    // pearls
    p_.setPen(Pen(QColor(0xa8, 0xa0, 0x98), 0.015));
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0;
      const double x = -0.5 + t;
      // A parabola makes the string sag: at either end (t = 0 or 1) the bracket is 0 and y is
      // 1.35, a quarter of the way in it is 0.75 and y is 1.56, and in the middle y is 1.63.
      const double y = 1.35 + 0.28 * (1 - (2 * t - 1) * (2 * t - 1));
      p_.setBrush(Shaded(l_.cloth2, QPointF(x - 0.02, y - 0.02), 0.07, 110, 115));
      p_.drawEllipse(QPointF(x, y), 0.055, 0.055);
    }
    // puffed shoulders
    for (int sgn : {-1, 1}) {
      p_.setPen(Pen(Outline(l_.cloth), 0.035));
      p_.setBrush(Shaded(l_.cloth, QPointF(sgn * 1.6, 1.55), 0.7, 135));
      p_.drawEllipse(QPointF(sgn * 1.72, 1.85), 0.45, 0.42);
    }
  }

  void DrawCloak() {
    QPainterPath hood;
    hood.moveTo(-1.4, 1.5);
    hood.cubicTo(-0.8, 1.05, 0.8, 1.05, 1.4, 1.5);
    hood.cubicTo(0.8, 2.1, -0.8, 2.1, -1.4, 1.5);
    p_.setPen(Pen(l_.cloth.darker(160), 0.04));
    p_.setBrush(l_.cloth2.darker(110));
    p_.drawPath(hood);
    p_.setPen(Pen(l_.accent, 0.03));
    p_.setBrush(l_.accent.darker(140));
    p_.drawEllipse(QPointF(0, 1.78), 0.1, 0.1);
  }

  // Works in three layers: forearms, cards, then hands, so that the hands seem to hold the fan.
  // When a pose is set, both loops leave out the arm on the right (sgn 1), since DrawRaisedArm
  // draws that one; the three tests of pose must agree or the figure gains or loses an arm.
  void DrawCardsAndHands() {
    const QPointF pivot(0.12 * v_.turn, 3.6);
    const bool oneHand = s_.pose != 0;
    // forearms coming in from the elbows
    for (int sgn : {-1, 1}) {
      if (oneHand && sgn == 1) continue;
      QPainterPath arm;
      arm.moveTo(sgn * 1.78, 2.3);
      arm.cubicTo(sgn * 1.9, 3.0, sgn * 1.3, 3.4, sgn * 0.72 + pivot.x(), 3.37);
      p_.setBrush(Qt::NoBrush);
      // The sleeve is one curve stroked three times. The dark stroke is 0.62 wide and the cloth
      // 0.54, which leaves a border of 0.04 on each side; the thin light stroke, moved up a
      // little, is the sheen.
      p_.setPen(Pen(Outline(l_.cloth), 0.62));
      p_.drawPath(arm);
      p_.setPen(Pen(l_.cloth.darker(112), 0.54));
      p_.drawPath(arm);
      p_.setPen(Pen(l_.cloth.lighter(112), 0.18));
      p_.drawPath(arm.translated(0, -0.12));
    }
    // the fan of cards
    const int n = 5;
    for (int i = 0; i < n; ++i) {
      // Spreads the cards evenly about the upright one: -26, -13, 0, 13 and 26 degrees. With one
      // hand the whole fan leans 8 degrees to the left, towards the hand that still holds it, and
      // runs from -34 to 18.
      const double angle = (i - (n - 1) / 2.0) * 13.0 + (oneHand ? -8 : 0);
      p_.save();
      p_.translate(pivot);
      p_.rotate(angle);
      // The card lies wholly above the pivot, its lower edge 0.13 away, so turning about the
      // origin fans the cards out from a common foot.
      const QRectF card(-0.31, -1.05, 0.62, 0.92);
      p_.setPen(Pen(QColor(0x50, 0x50, 0x50), 0.025));
      p_.setBrush(QColor(0xfc, 0xfc, 0xf8));
      p_.drawRoundedRect(card, 0.07, 0.07);
      const QRectF inner = card.adjusted(0.06, 0.06, -0.06, -0.06);
      QLinearGradient g(inner.topLeft(), inner.bottomRight());
      g.setColorAt(0, l_.cardBack.lighter(135));
      g.setColorAt(1, l_.cardBack.darker(115));
      p_.setPen(Qt::NoPen);
      p_.setBrush(g);
      p_.drawRoundedRect(inner, 0.04, 0.04);
      p_.save();
      p_.setClipRect(inner);
      p_.setPen(Pen(QColor(255, 255, 255, 70), 0.02));
      // Two sets of slanted lines cross into a lattice. They start well outside the card so that
      // its corners are covered too, and the clip trims them to the coloured panel.
      for (double d = -1.2; d < 1.2; d += 0.12) {
        p_.drawLine(QPointF(d, -1.1), QPointF(d + 1.0, -0.1));
        p_.drawLine(QPointF(d, -0.1), QPointF(d + 1.0, -1.1));
      }
      p_.restore();
      p_.restore();
    }
    // hands over the fan's foot
    for (int sgn : {-1, 1}) {
      if (oneHand && sgn == 1) continue;
      // The hands follow the pivot's x, as the fan and the ends of the forearms do, so all three
      // stay together when the figure turns.
      const QPointF h(sgn * 0.42 + pivot.x(), 3.27);
      p_.setPen(Pen(Outline(l_.hand), 0.035));
      p_.setBrush(Shaded(l_.hand, h + QPointF(-0.08, -0.08), 0.4, 110, 120));
      p_.drawEllipse(h, 0.3, 0.24);
      // thumb resting on the cards
      QPainterPath thumb;
      thumb.moveTo(h + QPointF(-sgn * 0.05, -0.12));
      thumb.cubicTo(h + QPointF(-sgn * 0.2, -0.3), h + QPointF(-sgn * 0.33, -0.28),
                    h + QPointF(-sgn * 0.36, -0.18));
      p_.setBrush(Qt::NoBrush);
      // The thumb is a curve stroked twice: the outline at 0.17 and the skin at 0.11 leave a rim
      // of 0.03. It points inwards, over the cards.
      p_.setPen(Pen(Outline(l_.hand), 0.17));
      p_.drawPath(thumb);
      p_.setPen(Pen(l_.hand, 0.11));
      p_.drawPath(thumb);
      p_.setPen(Pen(Outline(l_.hand), 0.02));
      for (int f = 0; f < 3; ++f)
        p_.drawLine(h + QPointF(sgn * (0.02 + 0.08 * f), 0.02),
                    h + QPointF(sgn * (0.08 + 0.08 * f), 0.2));
    }
  }

  // Draws the arm that DrawCardsAndHands leaves out. Pose 2 is the high position; any other pose
  // that gets here uses the low one. The order is sleeve, hand, cuff, so that the cuff hides the
  // joint at the wrist.
  void DrawRaisedArm() {
    const bool high = s_.pose == 2;
    const QPointF shoulder(1.55, 1.75);
    const QPointF elbow = high ? QPointF(2.0, 1.3) : QPointF(2.1, 2.2);
    const QPointF hand = high ? QPointF(1.62, -0.5) : QPointF(1.66, 0.6);
    QPainterPath arm;
    arm.moveTo(shoulder);
    arm.lineTo(elbow);
    // The sleeve stops 0.35 below the hand's centre, where the cuff is drawn later; the two
    // offsets belong together.
    arm.lineTo(hand + QPointF(0.03, 0.35));
    p_.setBrush(Qt::NoBrush);
    p_.setPen(Pen(Outline(l_.cloth), 0.6));
    p_.drawPath(arm);
    p_.setPen(Pen(l_.cloth, 0.52));
    p_.drawPath(arm);
    p_.setPen(Pen(l_.cloth.lighter(125), 0.16));
    p_.drawPath(arm.translated(-0.1, 0));
    // open palm with spread fingers, tilted a little more on the high frame
    p_.save();
    p_.translate(hand);
    p_.rotate(high ? 18 : -8);
    p_.setPen(Pen(Outline(l_.hand), 0.035));
    p_.setBrush(Shaded(l_.hand, QPointF(-0.05, 0), 0.4, 110, 118));
    for (int f = 0; f < 4; ++f) {
      // Gives -30, -10, 10 and 30 degrees from upright. The tip is found with sin for x and minus
      // cos for y, because y grows downwards.
      const double a = (-30 + 20 * f) * M_PI / 180;
      QPainterPath finger;
      const QPointF base(0.1 * std::sin(a), -0.1);
      finger.moveTo(base);
      finger.lineTo(base + QPointF(0.42 * std::sin(a), -0.42 * std::cos(a)));
      QPainterPathStroker st;
      st.setWidth(0.13);
      st.setCapStyle(Qt::RoundCap);
      // createStroke turns the bare line into a closed outline with round ends, so one drawPath
      // both fills and edges the finger. The palm is drawn later and covers the fingers' lower
      // ends.
      p_.drawPath(st.createStroke(finger));
    }
    QPainterPath thumb;
    thumb.moveTo(-0.15, 0.05);
    thumb.lineTo(-0.42, -0.12);
    QPainterPathStroker st;
    st.setWidth(0.14);
    st.setCapStyle(Qt::RoundCap);
    p_.drawPath(st.createStroke(thumb));
    p_.drawEllipse(QPointF(0, 0.05), 0.27, 0.26);
    p_.setPen(Pen(Outline(l_.hand), 0.02));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: starting at 200
    // and sweeping 120 gives the lower part of the ellipse, a crease in the palm.
    p_.drawArc(QRectF(-0.12, -0.05, 0.22, 0.2), 200 * 16, 120 * 16);
    p_.restore();
    // sleeve cuff
    p_.setPen(Pen(Outline(l_.cloth), 0.04));
    p_.setBrush(c_ == Character::KingTalmo ? l_.cloth2 : l_.cloth.lighter(120));
    p_.drawEllipse(hand + QPointF(0.04, 0.36), 0.28, 0.13);
  }

  // --- head -------------------------------------------------------------------------------
  void DrawBackHair() {
    // Draws whatever must lie behind the neck, torso and head: curls, side puffs or a hood. The
    // other characters have nothing here; the tufts of RodoVudir are added in front by
    // DrawGoggles.
    if (c_ == Character::Zira) {
      struct C {
        double x, y, r;
      };
      const C curls[] = {{-1.25, -0.3, 0.5},   {-1.22, 0.4, 0.5},   {-1.12, 1.0, 0.45},
                         {-0.85, -0.95, 0.55}, {-0.3, -1.22, 0.55}, {0.35, -1.22, 0.55},
                         {0.9, -0.95, 0.55},   {1.25, -0.3, 0.5},   {1.22, 0.4, 0.5},
                         {1.12, 1.0, 0.45},    {-0.8, 1.3, 0.35},   {0.8, 1.3, 0.35}};
      QPainterPath mass;
      // Uniting the circles first gives one outline round the whole mass; drawn one by one, they
      // would show their borders inside the hair.
      for (const C& k : curls) mass = mass.united(Circle({k.x + dx_ * -0.3, k.y}, k.r));
      p_.setPen(Pen(Outline(l_.hair), 0.045));
      p_.setBrush(Shaded(l_.hair, QPointF(-0.5, -0.8), 2.6, 150, 135));
      p_.drawPath(mass);
      p_.setBrush(Qt::NoBrush);
      p_.setPen(Pen(l_.hair.lighter(165), 0.05));
      for (const C& k : curls)
        p_.drawArc(QRectF(k.x + dx_ * -0.3 - k.r * 0.6, k.y - k.r * 0.6, k.r * 1.2, k.r * 1.2),
                   60 * 16, 110 * 16);
    } else if (c_ == Character::KingTalmo) {
      QPainterPath puffs;
      for (int sgn : {-1, 1})
        for (auto [x, y, r] : {std::tuple{1.0, -0.35, 0.32}, {1.12, 0.0, 0.3}, {1.05, 0.32, 0.26}})
          puffs = puffs.united(Circle({sgn * x - dx_ * 0.4, y}, r));
      p_.setPen(Pen(QColor(0xa8, 0xa4, 0x9c), 0.04));
      p_.setBrush(Shaded(l_.hair, QPointF(-0.8, -0.5), 2.4, 102, 118));
      p_.drawPath(puffs);
    } else if (c_ == Character::Shadow) {
      // the hood behind the head
      p_.setPen(Pen(l_.cloth.darker(170), 0.05));
      p_.setBrush(Shaded(l_.cloth2, QPointF(-0.4, -0.8), 2.6, 110, 160));
      p_.drawPath(Ellipse({-dx_ * 0.3, 0.05}, 1.32, 1.32));
    }
  }

  void DrawHead() {
    if (l_.frameHead) {
      DrawFrameHead();
      return;
    }
    // ears
    const double earShift = -0.18 * v_.turn;
    // Zira's curls and Shadow's hood take the place of ears.
    if (c_ != Character::Zira && c_ != Character::Shadow) {
      for (int sgn : {-1, 1}) {
        // The ear's centre lies 0.04 inside the head's edge, so the head drawn next covers its
        // inner half. The shift runs against the turn, while the face's features move with it.
        const QPointF e(sgn * (l_.headRx - 0.04) + earShift, 0.08);
        p_.setPen(Pen(Outline(l_.skin), 0.04));
        p_.setBrush(Shaded(l_.skin, e, 0.3, 105, 125));
        p_.drawEllipse(e, 0.18, 0.26);
        p_.setPen(Pen(l_.skin.darker(135), 0.04));
        // The fold follows the ear's outer rim: from -80 to 80 degrees on the right ear, from 100
        // to 260 on the left.
        p_.drawArc(QRectF(e.x() - 0.08, e.y() - 0.13, 0.16, 0.26), sgn > 0 ? -80 * 16 : 100 * 16,
                   160 * 16);
      }
    }
    const QPainterPath head = Ellipse({0, 0}, l_.headRx, l_.headRy);
    p_.setPen(Pen(Outline(l_.skin), 0.045));
    p_.setBrush(Shaded(l_.skin, QPointF(-0.3 + dx_, -0.4), 1.6, 112, 120));
    p_.drawPath(head);
    if (c_ == Character::Shadow) {
      // a soft rim light on the silhouette
      p_.save();
      p_.setClipPath(head);
      QRadialGradient rim(QPointF(0.6, -0.7), 1.2);
      rim.setColorAt(0, QColor(0x9c, 0xe4, 0xf0, 60));
      rim.setColorAt(1, QColor(0x9c, 0xe4, 0xf0, 0));
      p_.setPen(Qt::NoPen);
      p_.setBrush(rim);
      p_.drawPath(head);
      p_.restore();
    }
    if (c_ == Character::RodoVudir) {
      // shine on the bald dome
      QRadialGradient shine(QPointF(-0.3, -0.75), 0.35);
      shine.setColorAt(0, QColor(255, 255, 255, 150));
      shine.setColorAt(1, QColor(255, 255, 255, 0));
      p_.setPen(Qt::NoPen);
      p_.setBrush(shine);
      p_.drawEllipse(QPointF(-0.3, -0.75), 0.4, 0.25);
    }

    // The order matters from here on. The beard has to be there before the mouth, which is painted
    // over it, while the moustache and goatee come after the mouth. Whatever sits on the forehead
    // or crown goes last, over hair and brows.
    DrawCheeks();
    if (c_ == Character::KingTalmo) DrawBeard();
    DrawEyes();
    DrawBrows();
    DrawNose();
    DrawMouth();
    if (c_ == Character::KingTalmo) DrawMoustache();
    if (c_ == Character::RodoVudir) DrawGoatee();
    DrawHeadTop();
  }

  // A pleased face only makes the blush stronger. The colour fades to nothing at 0.26, just inside
  // the ellipse's half width of 0.28, so no edge shows at the sides.
  void DrawCheeks() {
    if (c_ == Character::Shadow) return;
    const int a = s_.face == Face::Pleased ? 130 : 70;
    for (int sgn : {-1, 1}) {
      const QPointF c(sgn * 0.58 + dx_, 0.32);
      QRadialGradient g(c, 0.26);
      g.setColorAt(0, QColor(0xf0, 0x60, 0x70, a));
      g.setColorAt(1, QColor(0xf0, 0x60, 0x70, 0));
      p_.setPen(Qt::NoPen);
      p_.setBrush(g);
      p_.drawEllipse(c, 0.28, 0.22);
    }
  }

  // One eye at c, with rx the half width; sgn says which side (for lashes and lids).
  void DrawEye(QPointF c, double rx, double ry, int sgn) {
    // A closed eye returns before DrawLids, so the expression does not change it; the brows,
    // cheeks and mouth still show the mood.
    if (s_.eyes == Eyes::Blink) {
      // the face's own shading shows through: only the lid's crease and the closed lashes
      QPainterPath crease;
      crease.moveTo(c + QPointF(-rx * 0.9, -ry * 0.15));
      crease.quadTo(c + QPointF(0, -ry * 0.95), c + QPointF(rx * 0.9, -ry * 0.15));
      p_.setBrush(Qt::NoBrush);
      QColor soft = Outline(l_.skin);
      soft.setAlpha(70);
      p_.setPen(Pen(soft, 0.035));
      if (c_ != Character::Shadow) p_.drawPath(crease);
      QPainterPath line;
      line.moveTo(c + QPointF(-rx, 0));
      line.quadTo(c + QPointF(0, ry * 0.8), c + QPointF(rx, 0));
      p_.setPen(Pen(c_ == Character::Shadow ? l_.accent : Outline(l_.skin).darker(120), 0.055));
      p_.drawPath(line);
      if (l_.female) {
        p_.setPen(Pen(Outline(l_.skin).darker(120), 0.03));
        for (int k = 0; k < 3; ++k) {
          const double t = 0.45 + 0.22 * k;
          // Puts each lash exactly on the closed lid. The lid's curve has its control point at 0.8
          // ry and so dips 0.4 ry in the middle, which makes its height 0.4 * ry * (1 - t * t) at
          // a distance of t half widths from the centre.
          const QPointF base = c + QPointF(sgn * rx * t, ry * 0.4 * (1 - t * t));
          p_.drawLine(base, base + QPointF(sgn * 0.05, 0.07));
        }
      }
      return;
    }
    // Shadow has no white or iris, just a glow with a bright core. Only the core moves with the
    // glance, and the lids are still laid over it.
    if (c_ == Character::Shadow) {
      QRadialGradient glow(c, rx * 1.6);
      glow.setColorAt(0, QColor(0xe8, 0xfc, 0xff));
      glow.setColorAt(0.5, l_.accent);
      glow.setColorAt(1, QColor(l_.accent.red(), l_.accent.green(), l_.accent.blue(), 0));
      p_.setPen(Qt::NoPen);
      p_.setBrush(glow);
      p_.drawEllipse(c, rx * 1.5, ry * 1.4);
      p_.setBrush(QColor(0xf4, 0xfe, 0xff));
      QPointF off =
          s_.eyes == Eyes::Look ? QPointF(v_.glanceX * 0.06, v_.glanceY * 0.05) : QPointF();
      p_.drawEllipse(c + off, rx * 0.55, ry * 0.6);
      DrawLids(c, rx, ry, sgn);
      return;
    }
    // white
    p_.setPen(Pen(Outline(l_.skin), 0.03));
    QRadialGradient white(c + QPointF(0, -ry * 0.3), ry * 1.3);
    white.setColorAt(0, QColor(0xff, 0xff, 0xff));
    white.setColorAt(1, QColor(0xd8, 0xdc, 0xe4));
    p_.setBrush(white);
    p_.drawEllipse(c, rx, ry);
    // iris and pupil
    QPointF look(0.06 * v_.turn, 0.01);
    // A glance replaces the small offset that comes from the turn; the two are not added.
    if (s_.eyes == Eyes::Look) look = QPointF(v_.glanceX * 0.085, v_.glanceY * 0.085);
    p_.save();
    // Keeps the iris inside the white however far it looks aside. Outside this clip it would run
    // over the skin.
    p_.setClipPath(Ellipse(c, rx, ry), Qt::IntersectClip);
    const QPointF i = c + look;
    // Sized by the smaller radius so that a narrowed eye gets a smaller iris: 0.19 gives about
    // 0.118, and the same eye narrowed to 0.148 gives about 0.092.
    const double ir = std::min(rx, ry) * 0.62;
    p_.setPen(Pen(l_.iris.darker(180), 0.02));
    p_.setBrush(Shaded(l_.iris, i + QPointF(0, ir * 0.4), ir, 140, 140));
    p_.drawEllipse(i, ir, ir * 1.05);
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(0x10, 0x10, 0x14));
    p_.drawEllipse(i, ir * 0.5, ir * 0.52);
    p_.setBrush(QColor(255, 255, 255, 235));
    p_.drawEllipse(i + QPointF(-ir * 0.35, -ir * 0.4), ir * 0.25, ir * 0.25);
    p_.drawEllipse(i + QPointF(ir * 0.35, ir * 0.3), ir * 0.1, ir * 0.1);
    p_.restore();
    DrawLids(c, rx, ry, sgn);
  }

  // Lays expression lids over a finished open eye, then draws the upper lid line whatever the
  // mood. The lid shapes are rough and larger than the eye; a clip 5% larger than the eye trims
  // them and lets them cover the eye's own outline as well.
  void DrawLids(QPointF c, double rx, double ry, int sgn) {
    // expressions move the lids over the open eye
    if (s_.face == Face::Pleased) {
      QPainterPath cheek;
      // The raised cheek is an ellipse whose top lies 0.45 ry below the eye's centre (1.25 less
      // 0.8), so it hides the lowest part of the eye and leaves the pupil's middle free.
      cheek.addEllipse(c + QPointF(0, ry * 1.25), rx * 1.3, ry * 0.8);
      p_.save();
      p_.setClipPath(Ellipse(c, rx * 1.05, ry * 1.05), Qt::IntersectClip);
      p_.setPen(Pen(Outline(l_.skin), 0.035));
      p_.setBrush(l_.skin.lighter(104));
      p_.drawPath(cheek);
      p_.restore();
    } else if (s_.face == Face::Displeased) {
      // the inner corner drops: a slanted heavy lid
      QPainterPath heavy;
      heavy.moveTo(c + QPointF(-rx * 1.2, -ry * 1.2));
      heavy.lineTo(c + QPointF(rx * 1.2, -ry * 1.2));
      heavy.lineTo(c + QPointF(rx * 1.2, -ry * (sgn < 0 ? 0.45 : 0.05)));
      heavy.lineTo(c + QPointF(-rx * 1.2, -ry * (sgn < 0 ? 0.05 : 0.45)));
      heavy.closeSubpath();
      p_.save();
      p_.setClipPath(Ellipse(c, rx * 1.05, ry * 1.05), Qt::IntersectClip);
      p_.setPen(Pen(Outline(l_.skin), 0.04));
      p_.setBrush(l_.skin);
      p_.drawPath(heavy);
      p_.restore();
    }
    // upper lid line and lashes
    QPainterPath top;
    top.moveTo(c + QPointF(-rx * 1.05, 0));
    top.cubicTo(c + QPointF(-rx, -ry * 1.35), c + QPointF(rx, -ry * 1.35),
                c + QPointF(rx * 1.05, 0));
    p_.setBrush(Qt::NoBrush);
    p_.setPen(Pen(c_ == Character::Shadow ? l_.hair : Outline(l_.skin).darker(130),
                  l_.female ? 0.06 : 0.045));
    p_.drawPath(top);
    if (l_.female && c_ != Character::Shadow) {
      for (int k = 0; k < 3; ++k) {
        const double t = 0.45 + 0.22 * k;
        // Roots the lashes close to the lid line: the lid peaks at about 1.01 ry, and this
        // parabola stays slightly beneath it. The lashes point up and outwards, those of a closed
        // eye down.
        const QPointF base = c + QPointF(sgn * rx * t, -ry * (1 - t * t) * 0.95);
        p_.drawLine(base, base + QPointF(sgn * 0.07, -0.07));
      }
    }
  }

  // Sets size and place for each unframed character; the framed hosts never get here, as
  // DrawFrameHead has its own eyes.
  void DrawEyes() {
    if (c_ == Character::KingTalmo || c_ == Character::RodoVudir || c_ == Character::Zira ||
        c_ == Character::Shadow) {
      const double y = c_ == Character::RodoVudir ? -0.02 : -0.08;
      double rx = 0.19, ry = 0.23;
      if (c_ == Character::Zira) ry = 0.26, rx = 0.2;
      if (c_ == Character::Shadow) rx = 0.17, ry = 0.15;
      const double far = 1 - 0.22 * std::abs(v_.turn);
      for (int sgn : {-1, 1}) {
        // Picks the eye on the side the head turns away from: the left one for a positive turn,
        // the right one for a negative turn. It is drawn narrower and nearer the middle. With turn
        // at 1 the factor is 0.78, so the left eye goes to -0.37 * 0.78 + 0.2, about -0.09, and
        // the right one to 0.57.
        const bool isFar = (sgn < 0) == (v_.turn > 0) && v_.turn != 0;
        DrawEye(QPointF(sgn * 0.37 * (isFar ? far : 1.0) + dx_, y), rx * (isFar ? far : 1.0), ry,
                sgn);
      }
    }
  }

  void DrawBrows() {
    QColor col = l_.hair;
    double w = 0.09;
    double y = -0.44;
    if (c_ == Character::KingTalmo) col = QColor(0xe4, 0xe2, 0xdc), w = 0.13, y = -0.46;
    if (c_ == Character::RodoVudir) w = 0.14, y = -0.34;
    if (c_ == Character::Zira) col = l_.hair.darker(120), w = 0.075, y = -0.5;
    if (c_ == Character::Shadow) col = l_.accent.darker(150), w = 0.06, y = -0.36;
    for (int sgn : {-1, 1}) {
      const double cx = sgn * 0.37 + dx_;
      double inner = 0, outer = 0, arch = -0.08;
      // Offsets for the brow's two ends and its middle, where a negative value lifts. Pleased
      // raises everything. Displeased lowers the inner end and lifts the outer: for KingTalmo,
      // with y at -0.46, they come to -0.34 and -0.48, a frown.
      if (s_.face == Face::Pleased) inner = -0.08, outer = -0.06, arch = -0.14;
      if (s_.face == Face::Displeased) inner = 0.12, outer = -0.06, arch = 0.02;
      QPainterPath b;
      b.moveTo(cx - sgn * 0.2, y + inner);
      b.quadTo(cx, y + arch + (inner + outer) / 2, cx + sgn * 0.22, y + outer + 0.04);
      p_.setBrush(Qt::NoBrush);
      // The wider dark stroke beneath becomes the brow's outline: a border of 0.02 on each side
      // for the two bushy pairs, 0.01 for the others.
      if (c_ == Character::KingTalmo || c_ == Character::RodoVudir)
        p_.setPen(Pen(col.darker(150), w + 0.04));
      else
        p_.setPen(Pen(col.darker(140), w + 0.02));
      p_.drawPath(b);
      p_.setPen(Pen(col, w));
      p_.drawPath(b);
    }
  }

  void DrawNose() {
    // The nose moves furthest with the turn, more than the mouth at 1.15, because it stands out
    // most from the face.
    const double nx = dx_ * 1.3;
    p_.setBrush(Qt::NoBrush);
    switch (c_) {
      case Character::KingTalmo: {
        const QPointF n(nx, 0.22);
        p_.setPen(Pen(Outline(l_.skin), 0.035));
        p_.setBrush(Shaded(QColor(0xf0, 0x9a, 0x86), n + QPointF(-0.05, -0.06), 0.25, 125, 115));
        p_.drawEllipse(n, 0.19, 0.16);
        break;
      }
      case Character::Zira: {
        QPainterPath n;
        n.moveTo(nx + 0.02, 0.0);
        n.quadTo(nx + 0.1 + 0.08 * v_.turn, 0.22, nx - 0.02, 0.27);
        p_.setPen(Pen(l_.skin.darker(150), 0.04));
        p_.drawPath(n);
        p_.setPen(Pen(l_.skin.darker(165), 0.035));
        p_.drawPoint(QPointF(nx - 0.08, 0.25));
        p_.drawPoint(QPointF(nx + 0.08, 0.25));
        break;
      }
      case Character::RodoVudir: {
        QPainterPath n;
        const double t = v_.turn;
        n.moveTo(nx - 0.08, -0.05);
        // The lower points get an extra push from the turn, up to 0.14 of it, while the bridge
        // stays at nx, so the tip swings out to the side.
        n.cubicTo(nx - 0.14, 0.2, nx - 0.2 + 0.1 * t, 0.4, nx - 0.02 + 0.12 * t, 0.44);
        n.cubicTo(nx + 0.12 + 0.14 * t, 0.47, nx + 0.22 + 0.1 * t, 0.36, nx + 0.12, 0.3);
        n.cubicTo(nx + 0.06, 0.15, nx + 0.06, 0.02, nx + 0.06, -0.05);
        p_.setPen(Pen(Outline(l_.skin), 0.04));
        p_.setBrush(Shaded(l_.skin.darker(104), QPointF(nx, 0.25), 0.35, 108, 118));
        p_.drawPath(n);
        break;
      }
      case Character::Shadow:
        break;
      default:
        break;
    }
  }

  // Mouth centre and the mouth itself in its current state.
  void DrawMouth() {
    const QPointF m(dx_ * 1.15, c_ == Character::RodoVudir ? 0.66 : 0.6);
    const QColor inside(0x5c, 0x16, 0x1e);
    const QColor tongue(0xe0, 0x68, 0x74);
    const QColor line =
        c_ == Character::Shadow ? l_.accent.darker(130) : Outline(l_.skin).darker(120);
    const bool lips = l_.female && c_ != Character::Shadow;
    // Shared by every open mouth. Teeth and tongue are plain shapes cut to the mouth's outline:
    // the teeth fill roughly the top 30%, and the tongue is centred on the lower edge so that just
    // its upper half shows. Lips add a coloured rim and a small highlight on top.
    auto openMouth = [&](const QPainterPath& shape, bool teeth) {
      p_.setPen(Pen(lips ? l_.lip : line, lips ? 0.07 : 0.04));
      p_.setBrush(inside);
      p_.drawPath(shape);
      p_.save();
      p_.setClipPath(shape, Qt::IntersectClip);
      const QRectF b = shape.boundingRect();
      p_.setPen(Qt::NoPen);
      if (teeth) {
        p_.setBrush(QColor(0xfa, 0xfa, 0xf6));
        p_.drawRect(QRectF(b.left(), b.top() - 0.02, b.width(), b.height() * 0.3));
      }
      p_.setBrush(tongue);
      p_.drawEllipse(QPointF(b.center().x(), b.bottom()), b.width() * 0.32, b.height() * 0.42);
      p_.restore();
      if (lips) {
        p_.setBrush(Qt::NoBrush);
        p_.setPen(Pen(l_.lip.lighter(140), 0.025));
        p_.drawArc(QRectF(b.left() + b.width() * 0.25, b.top() - 0.04, b.width() * 0.5, 0.08),
                   30 * 16, 120 * 16);
      }
    };
    // The two speaking shapes come before the expression, so a talking figure shows its mood in
    // eyes, brows and cheeks only.
    if (s_.mouth == 1) {
      openMouth(Ellipse(m + QPointF(0, 0.03), 0.17, 0.1), false);
      return;
    }
    if (s_.mouth == 2) {
      openMouth(Ellipse(m + QPointF(0, 0.07), 0.2, 0.19), true);
      return;
    }
    // A pleased face smiles with an open mouth even when it is not speaking.
    if (s_.face == Face::Pleased) {
      QPainterPath smile;
      smile.moveTo(m + QPointF(-0.3, -0.04));
      smile.quadTo(m + QPointF(0, 0.02), m + QPointF(0.3, -0.04));
      smile.quadTo(m + QPointF(0.2, 0.32), m + QPointF(0, 0.32));
      smile.quadTo(m + QPointF(-0.2, 0.32), m + QPointF(-0.3, -0.04));
      openMouth(smile, true);
      return;
    }
    QPainterPath closed;
    if (s_.face == Face::Displeased) {
      closed.moveTo(m + QPointF(-0.2, 0.1));
      closed.quadTo(m + QPointF(0, -0.08), m + QPointF(0.2, 0.1));
    } else {
      closed.moveTo(m + QPointF(-0.22, -0.02));
      closed.quadTo(m + QPointF(0, 0.12), m + QPointF(0.22, -0.02));
    }
    p_.setBrush(Qt::NoBrush);
    if (lips) {
      p_.setPen(Pen(l_.lip, 0.1));
      p_.drawPath(closed);
      p_.setPen(Pen(l_.lip.darker(150), 0.03));
      p_.drawPath(closed);
      p_.setPen(Pen(l_.lip.lighter(150), 0.025));
      // The highlight is the same curve moved down 0.045, which puts it on the lower lip.
      p_.drawPath(closed.translated(0, 0.045));
    } else {
      p_.setPen(Pen(line, 0.05));
      p_.drawPath(closed);
      // little corner creases
      for (int sgn : {-1, 1}) {
        // The creases carry on from the mouth's corners: downwards from 0.1 to 0.15 on a
        // displeased face, upwards from -0.02 to -0.07 otherwise.
        const QPointF e = m + QPointF(sgn * 0.22, s_.face == Face::Displeased ? 0.1 : -0.02);
        p_.setPen(Pen(line, 0.03));
        p_.drawLine(e, e + QPointF(sgn * 0.04, s_.face == Face::Displeased ? 0.05 : -0.05));
      }
    }
  }

  void DrawBeard() {
    QPainterPath beard;
    const double bx = dx_ * 0.8;
    for (auto [x, y, r] :
         {std::tuple{0.86, 0.3, 0.26}, {0.72, 0.68, 0.3}, {0.45, 0.95, 0.32}, {0.0, 1.1, 0.34}})
      for (int sgn : {-1, 1}) beard = beard.united(Circle({sgn * x + bx, y}, r));
    // Cuts a hole for the mouth. It moves by the mouth's factor of 1.15 and not the beard's 0.8,
    // so the hole stays round the mouth when the head turns.
    QPainterPath mouthArea = Ellipse({dx_ * 1.15, 0.58}, 0.34, 0.24);
    beard = beard.subtracted(mouthArea);
    p_.setPen(Pen(QColor(0xa8, 0xa4, 0x9c), 0.04));
    p_.setBrush(Shaded(l_.hair, QPointF(-0.3, 0.6), 1.6, 103, 120));
    p_.drawPath(beard);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(Pen(QColor(0xc8, 0xc4, 0xbc), 0.03));
    // Marks five curls. The comparison counts as 1 or 0, so the inner three (-0.3, 0 and 0.3) sit
    // 0.15 lower than the outer two, following the beard's round lower edge.
    for (double x : {-0.6, -0.3, 0.0, 0.3, 0.6})
      p_.drawArc(QRectF(x + bx - 0.12, 0.85 + 0.15 * (std::abs(x) < 0.4), 0.24, 0.2), 200 * 16,
                 140 * 16);
  }

  // Both halves start and end at the same point and share one path, so they are filled and
  // outlined together. The lower edge may overlap an open mouth, which is why DrawHead calls this
  // after DrawMouth.
  void DrawMoustache() {
    const QPointF m(dx_ * 1.15, 0.42);
    QPainterPath stache;
    for (int sgn : {-1, 1}) {
      stache.moveTo(m);
      stache.cubicTo(m + QPointF(sgn * 0.2, -0.12), m + QPointF(sgn * 0.42, -0.08),
                     m + QPointF(sgn * 0.5, 0.05));
      stache.cubicTo(m + QPointF(sgn * 0.55, 0.12), m + QPointF(sgn * 0.48, 0.12),
                     m + QPointF(sgn * 0.45, 0.06));
      stache.cubicTo(m + QPointF(sgn * 0.3, 0.14), m + QPointF(sgn * 0.1, 0.12), m);
    }
    p_.setPen(Pen(QColor(0xa8, 0xa4, 0x9c), 0.035));
    p_.setBrush(Shaded(l_.hair, m + QPointF(0, -0.05), 0.5, 104, 118));
    p_.drawPath(stache);
  }

  // Hangs from y = 0.9 to 1.28, so its tip passes the chin, which for this head lies at 1.12.
  void DrawGoatee() {
    const QPointF c(dx_ * 1.1, 0.98);
    QPainterPath g;
    g.moveTo(c + QPointF(-0.16, -0.08));
    g.quadTo(c + QPointF(0, 0.02), c + QPointF(0.16, -0.08));
    g.quadTo(c + QPointF(0.1, 0.2), c + QPointF(0.0, 0.3));
    g.quadTo(c + QPointF(-0.1, 0.2), c + QPointF(-0.16, -0.08));
    p_.setPen(Pen(Outline(l_.hair), 0.035));
    p_.setBrush(Shaded(l_.hair, c, 0.35, 125, 120));
    p_.drawPath(g);
  }

  void DrawHeadTop() {
    switch (c_) {
      case Character::KingTalmo:
        DrawCrown();
        break;
      case Character::Zira:
        DrawZiraFringe();
        break;
      case Character::RodoVudir:
        DrawGoggles();
        break;
      default:
        break;
    }
  }

  void DrawCrown() {
    // Crown, band and jewels all use this centre so that they shift as one piece.
    const double cx = dx_ * 0.6;
    QPainterPath crown;
    crown.moveTo(cx - 0.82, -0.78);
    const int spikes = 5;
    for (int i = 0; i <= spikes; ++i) {
      const double x = cx - 0.82 + 1.64 * i / spikes;
      // Six points with five gaps: the end points reach -1.38, those between alternate between
      // -1.52 and -1.65. The loop for the gold balls below repeats this formula and the one for x;
      // change both or the balls leave the points.
      const double tip = (i == 0 || i == spikes) ? -1.38 : (i % 2 ? -1.52 : -1.65);
      // Adds the valley before each point but the first, halfway back to the one before: the
      // points are 0.328 apart, so it lies 0.164 to the left.
      if (i > 0) crown.lineTo(x - 0.82 / spikes, -1.08);
      crown.lineTo(x, tip);
    }
    crown.lineTo(cx + 0.82, -0.78);
    crown.closeSubpath();
    QLinearGradient g(cx - 0.8, -1.6, cx + 0.8, -0.8);
    g.setColorAt(0, l_.accent.lighter(140));
    g.setColorAt(0.5, l_.accent);
    g.setColorAt(1, l_.accent.darker(140));
    p_.setPen(Pen(l_.accent.darker(200), 0.04));
    p_.setBrush(g);
    p_.drawPath(crown);
    p_.setBrush(Shaded(l_.accent, QPointF(0, 0), 0.1, 150));
    for (int i = 0; i <= spikes; ++i) {
      const double x = cx - 0.82 + 1.64 * i / spikes;
      const double tip = (i == 0 || i == spikes) ? -1.38 : (i % 2 ? -1.52 : -1.65);
      p_.setBrush(Shaded(l_.accent, QPointF(x - 0.03, tip - 0.03), 0.1, 160));
      p_.drawEllipse(QPointF(x, tip), 0.075, 0.075);
    }
    // ermine band with jewels
    const QRectF band(cx - 0.95, -0.92, 1.9, 0.26);
    // The band runs from -0.92 to -0.66 and so covers the crown's straight lower edge at -0.78.
    p_.setPen(Pen(QColor(0xb0, 0xac, 0xa0), 0.035));
    p_.setBrush(Shaded(l_.cloth2, band.center() + QPointF(-0.3, -0.05), 1.2, 104, 115));
    p_.drawRoundedRect(band, 0.12, 0.12);
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(0x22, 0x22, 0x22));
    for (double x : {-0.7, -0.35, 0.35, 0.7}) p_.drawEllipse(QPointF(cx + x, -0.79), 0.035, 0.06);
    const QColor jewels[] = {QColor(0x2a, 0x5c, 0xd0), QColor(0xd0, 0x18, 0x30),
                             QColor(0x20, 0xa0, 0x50)};
    const double jx[] = {-0.45, 0, 0.45};
    for (int i = 0; i < 3; ++i) {
      p_.setPen(Pen(l_.accent.darker(160), 0.02));
      p_.setBrush(Shaded(jewels[i], QPointF(cx + jx[i] - 0.03, -1.28), 0.12, 170, 120));
      p_.drawEllipse(QPointF(cx + jx[i], -1.22), i == 1 ? 0.11 : 0.08, i == 1 ? 0.13 : 0.09);
    }
  }

  // Front part of the hair, in front of the face, to go with the mass that DrawBackHair put behind
  // it. The headband and the hoops are drawn over the curls.
  void DrawZiraFringe() {
    QPainterPath fringe;
    const double fx = dx_ * 0.5;
    for (auto [x, y, r] : {std::tuple{-0.62, -0.82, 0.3},
                           {-0.22, -0.95, 0.33},
                           {0.22, -0.95, 0.33},
                           {0.62, -0.82, 0.3},
                           {-0.85, -0.5, 0.22},
                           {0.85, -0.5, 0.22}})
      fringe = fringe.united(Circle({x + fx, y}, r));
    p_.setPen(Pen(Outline(l_.hair), 0.04));
    p_.setBrush(Shaded(l_.hair, QPointF(-0.3 + fx, -1.0), 1.2, 160, 120));
    p_.drawPath(fringe);
    // Has to stay off for the headband as well: that is an open curve, and a brush would fill the
    // space under it.
    p_.setBrush(Qt::NoBrush);
    p_.setPen(Pen(l_.hair.lighter(170), 0.045));
    for (double x : {-0.62, -0.22, 0.22, 0.62})
      p_.drawArc(QRectF(x + fx - 0.16, -1.08, 0.32, 0.32), 40 * 16, 120 * 16);
    // headband
    QPainterPath band;
    band.moveTo(-0.98 + fx, -0.62);
    band.cubicTo(-0.6 + fx, -1.25, 0.6 + fx, -1.25, 0.98 + fx, -0.62);
    p_.setPen(Pen(l_.cloth2.darker(150), 0.16));
    p_.drawPath(band);
    p_.setPen(Pen(l_.cloth2, 0.11));
    p_.drawPath(band);
    // golden hoops
    for (int sgn : {-1, 1}) {
      // The hoops move against the turn, as the ears of other characters do, while the fringe
      // moves with it.
      const QPointF e(sgn * 0.97 - dx_ * 0.6, 0.42);
      p_.setBrush(Qt::NoBrush);
      p_.setPen(Pen(l_.accent.darker(160), 0.07));
      p_.drawEllipse(e, 0.12, 0.15);
      p_.setPen(Pen(l_.accent.lighter(120), 0.04));
      p_.drawEllipse(e, 0.12, 0.15);
    }
  }

  void DrawGoggles() {
    const double gx = dx_ * 0.7;
    // tufts of hair above the ears
    for (int sgn : {-1, 1}) {
      QPainterPath tuft;
      const double ex = sgn * 0.85 - dx_ * 0.5;
      tuft.moveTo(ex, -0.55);
      tuft.lineTo(ex + sgn * 0.38, -0.7);
      tuft.lineTo(ex + sgn * 0.2, -0.42);
      tuft.lineTo(ex + sgn * 0.45, -0.35);
      tuft.lineTo(ex + sgn * 0.22, -0.15);
      tuft.lineTo(ex + sgn * 0.4, 0.0);
      tuft.lineTo(ex + sgn * 0.08, -0.02);
      tuft.closeSubpath();
      p_.setPen(Pen(Outline(l_.hair), 0.035));
      p_.setBrush(Shaded(l_.hair, QPointF(ex, -0.4), 0.5, 130));
      p_.drawPath(tuft);
    }
    // strap round the head, then the two lenses pushed up on the forehead
    p_.save();
    // The strap is a straight line longer than the head is wide. The clip ends it at the head's
    // edge, with 0.02 to spare so that it covers the outline too. The restore must come before the
    // lenses.
    p_.setClipPath(Ellipse({0, 0}, l_.headRx + 0.02, l_.headRy + 0.02));
    p_.setPen(Pen(QColor(0x3a, 0x24, 0x14), 0.2));
    p_.drawLine(QPointF(-1.2, -0.62), QPointF(1.2, -0.62));
    p_.restore();
    for (int sgn : {-1, 1}) {
      const QPointF c(sgn * 0.34 + gx, -0.64);
      p_.setPen(Pen(l_.accent.darker(200), 0.035));
      p_.setBrush(Shaded(l_.accent, c + QPointF(-0.06, -0.06), 0.3, 150, 130));
      // The brass disc is drawn whole and the glass over it; the 0.08 left uncovered all round is
      // the rim.
      p_.drawEllipse(c, 0.27, 0.25);
      QRadialGradient glass(c + QPointF(-0.06, -0.06), 0.25);
      glass.setColorAt(0, QColor(0xc8, 0xf0, 0xff));
      glass.setColorAt(1, QColor(0x3c, 0x8c, 0xb8));
      p_.setBrush(glass);
      p_.drawEllipse(c, 0.19, 0.17);
      p_.setPen(Pen(QColor(255, 255, 255, 200), 0.035));
      p_.drawArc(QRectF(c.x() - 0.12, c.y() - 0.11, 0.16, 0.14), 90 * 16, 80 * 16);
    }
    p_.setPen(Pen(l_.accent.darker(170), 0.06));
    p_.drawLine(QPointF(-0.08 + gx, -0.64), QPointF(0.08 + gx, -0.64));
  }

  // The custom-picture hosts: an oval portrait frame in place of a head, with a simple painted
  // face that shows while no picture covers it.
  void DrawFrameHead() {
    const bool gal = c_ == Character::GlimletGal;
    const QPainterPath outer = Ellipse({0, 0}, 0.98, 1.14);
    // The opening's half width and half height. FrameOpening returns the box around this same
    // ellipse, so 0.8 and 0.95 must be changed in both places.
    const QPainterPath inner = Ellipse({0, 0}, 0.8, 0.95);
    QLinearGradient fg(-1, -1.1, 1, 1.1);
    fg.setColorAt(0, l_.frame.lighter(150));
    fg.setColorAt(0.45, l_.frame);
    fg.setColorAt(1, l_.frame.darker(160));
    p_.setPen(Pen(l_.frame.darker(230), 0.04));
    p_.setBrush(fg);
    p_.drawPath(outer.subtracted(inner));
    p_.setBrush(Qt::NoBrush);
    p_.setPen(Pen(l_.frame.lighter(170), 0.03));
    p_.drawPath(Ellipse({0, 0}, 0.89, 1.045));
    // the opening
    QRadialGradient bg(QPointF(-0.2, -0.3), 1.2);
    bg.setColorAt(0, l_.skin.lighter(104));
    bg.setColorAt(1, l_.skin.darker(112));
    p_.setPen(Pen(l_.frame.darker(200), 0.03));
    p_.setBrush(bg);
    p_.drawPath(inner);
    p_.save();
    // Holds face and glass inside the opening until the restore near the end; the bow and the
    // finial sit on the frame's top edge and would be cut away if drawn earlier.
    p_.setClipPath(inner);
    const double fx = dx_ * 0.6;
    const QColor ink(0x34, 0x36, 0x44);
    // eyes
    for (int sgn : {-1, 1}) {
      const QPointF e(sgn * 0.28 + fx, -0.12);
      if (s_.eyes == Eyes::Blink) {
        p_.setBrush(Qt::NoBrush);
        p_.setPen(Pen(ink, 0.06));
        p_.drawArc(QRectF(e.x() - 0.12, e.y() - 0.1, 0.24, 0.16), 200 * 16, 140 * 16);
        continue;
      }
      QPointF off(0.04 * v_.turn, 0);
      if (s_.eyes == Eyes::Look) off = QPointF(v_.glanceX * 0.06, v_.glanceY * 0.06);
      // A pleased face has flatter eyes; this simple face has no lids to do the same.
      const double ry = s_.face == Face::Pleased ? 0.09 : 0.13;
      p_.setPen(Qt::NoPen);
      p_.setBrush(ink);
      p_.drawEllipse(e + off, 0.085, ry);
      p_.setBrush(QColor(255, 255, 255, 230));
      p_.drawEllipse(e + off + QPointF(-0.025, -0.04), 0.03, 0.03);
      if (gal) {
        p_.setPen(Pen(ink, 0.035));
        p_.drawLine(e + QPointF(sgn * 0.08, -0.1), e + QPointF(sgn * 0.15, -0.16));
      }
    }
    // brows
    for (int sgn : {-1, 1}) {
      const double cx = sgn * 0.28 + fx;
      // Heights of the brow's ends, where larger is lower. Displeased puts the inner end at -0.28
      // and the outer at -0.42, which slants the brow down towards the nose.
      double inner_ = -0.34, outer_ = -0.36;
      if (s_.face == Face::Pleased) inner_ = -0.42, outer_ = -0.4;
      if (s_.face == Face::Displeased) inner_ = -0.28, outer_ = -0.42;
      p_.setPen(Pen(ink.lighter(130), 0.05));
      p_.drawLine(QPointF(cx - sgn * 0.13, inner_), QPointF(cx + sgn * 0.13, outer_));
    }
    // cheeks
    const int blush = s_.face == Face::Pleased ? 140 : 80;
    for (int sgn : {-1, 1}) {
      QRadialGradient g(QPointF(sgn * 0.48 + fx, 0.2), 0.2);
      g.setColorAt(0, QColor(0xf0, 0x70, 0x80, blush));
      g.setColorAt(1, QColor(0xf0, 0x70, 0x80, 0));
      p_.setPen(Qt::NoPen);
      p_.setBrush(g);
      p_.drawEllipse(QPointF(sgn * 0.48 + fx, 0.2), 0.2, 0.16);
    }
    // mouth
    const QPointF m(fx, 0.42);
    const QColor inside(0x5c, 0x16, 0x1e);
    // Speaking comes first, as in DrawMouth: the smile is used only when the mouth is neither 1
    // nor 2. All three shapes share the fill and the clipped tongue below.
    if (s_.mouth == 1 || s_.mouth == 2 || s_.face == Face::Pleased) {
      QPainterPath shape;
      if (s_.mouth == 1)
        shape = Ellipse(m + QPointF(0, 0.02), 0.13, 0.08);
      else if (s_.mouth == 2)
        shape = Ellipse(m + QPointF(0, 0.05), 0.15, 0.16);
      else {
        shape.moveTo(m + QPointF(-0.24, -0.03));
        shape.quadTo(m + QPointF(0, 0.02), m + QPointF(0.24, -0.03));
        shape.quadTo(m + QPointF(0.16, 0.26), m + QPointF(0, 0.26));
        shape.quadTo(m + QPointF(-0.16, 0.26), m + QPointF(-0.24, -0.03));
      }
      p_.setPen(Pen(gal ? l_.lip : ink, 0.045));
      p_.setBrush(inside);
      p_.drawPath(shape);
      p_.save();
      p_.setClipPath(shape, Qt::IntersectClip);
      const QRectF b = shape.boundingRect();
      p_.setPen(Qt::NoPen);
      p_.setBrush(QColor(0xe0, 0x68, 0x74));
      p_.drawEllipse(QPointF(b.center().x(), b.bottom()), b.width() * 0.3, b.height() * 0.4);
      p_.restore();
    } else {
      QPainterPath line;
      if (s_.face == Face::Displeased) {
        line.moveTo(m + QPointF(-0.16, 0.08));
        line.quadTo(m + QPointF(0, -0.06), m + QPointF(0.16, 0.08));
      } else {
        line.moveTo(m + QPointF(-0.17, -0.02));
        line.quadTo(m + QPointF(0, 0.1), m + QPointF(0.17, -0.02));
      }
      p_.setBrush(Qt::NoBrush);
      p_.setPen(Pen(gal ? l_.lip : ink, gal ? 0.06 : 0.045));
      p_.drawPath(line);
    }
    // glass sheen
    QLinearGradient sheen(-0.8, -0.9, 0.2, 0.1);
    sheen.setColorAt(0, QColor(255, 255, 255, 70));
    // The light is gone halfway along the gradient, at about (-0.3, -0.4), so it touches only the
    // upper left of the glass.
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p_.setPen(Qt::NoPen);
    p_.setBrush(sheen);
    p_.drawPath(inner);
    p_.restore();
    if (gal) {
      // a bow on top of the frame
      const QPointF b(0, -1.12);
      QPainterPath bow;
      bow.moveTo(b);
      bow.cubicTo(b + QPointF(-0.3, -0.35), b + QPointF(-0.55, -0.1), b + QPointF(-0.45, 0.12));
      bow.cubicTo(b + QPointF(-0.3, 0.2), b + QPointF(-0.1, 0.05), b);
      bow.cubicTo(b + QPointF(0.3, -0.35), b + QPointF(0.55, -0.1), b + QPointF(0.45, 0.12));
      bow.cubicTo(b + QPointF(0.3, 0.2), b + QPointF(0.1, 0.05), b);
      p_.setPen(Pen(l_.cloth.darker(170), 0.035));
      p_.setBrush(Shaded(l_.cloth.lighter(130), b + QPointF(-0.1, -0.1), 0.6, 140));
      p_.drawPath(bow);
      p_.drawEllipse(b, 0.1, 0.09);
    } else {
      // a small finial
      p_.setPen(Pen(l_.frame.darker(230), 0.03));
      p_.setBrush(Shaded(l_.frame, QPointF(-0.05, -1.25), 0.25, 160));
      p_.drawEllipse(QPointF(0, -1.2), 0.13, 0.1);
    }
  }

  QPainter& p_;
  Character c_;
  Look l_;
  // The state and view are held by reference and must outlive the Painter. RenderFigure makes it
  // as a temporary that is gone after Draw.
  const FigureState& s_;
  const FigureView& v_;
  double dx_ = 0;
};

}  // namespace

// Draws the figure on a transparent canvas of the view's size, fades its lowest rows if asked, and
// returns it with plain, unpremultiplied alpha. The work itself is done in premultiplied form,
// which suits QPainter and lets the fade treat all four channels alike.
QImage RenderFigure(Character c, const FigureState& s, const FigureView& v) {
  QImage img(v.width, v.height, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The inner block ends the painter before the code below reads and writes the pixels directly.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The move has to come before the scaling, because the head's position is in pixels. A point
    // (1, 0) then lands one scale to the right of the head's centre.
    p.translate(v.head);
    p.scale(v.scale, v.scale);
    Painter(p, c, s, v).Draw();
  }
  if (v.fadeRows > 0) {
    // the lower body melts into the table instead of ending in a hard edge
    const int start = v.height - int(v.fadeRows);
    // The lower bound of 0 matters when more rows are to fade than the image has; start is then
    // negative.
    for (int y = std::max(0, start); y < v.height; ++y) {
      // Falls in even steps without reaching 1 or 0. With 9 rows the first is kept at 0.9 and the
      // last at 0.1.
      const double k = 1.0 - double(y - start + 1) / (v.fadeRows + 1);
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < v.width; ++x) {
        const QRgb q = row[x];
        // In premultiplied pixels the colours must shrink along with alpha. Scaling alpha alone
        // would leave colours larger than alpha, which is not a valid pixel in this format.
        row[x] = qRgba(int(qRed(q) * k), int(qGreen(q) * k), int(qBlue(q) * k), int(qAlpha(q) * k));
      }
    }
  }
  return img.convertToFormat(QImage::Format_ARGB32);
}

// The box around the portrait's opening in image pixels, for placing a picture there. A head at
// (60, 70) with scale 40 gives left 28, top 32, width 64 and height 76. Characters without a frame
// get an empty rectangle, which callers have to expect.
QRectF FrameOpening(Character c, const FigureView& v) {
  if (c != Character::GlimletGuy && c != Character::GlimletGal) return {};
  return QRectF(v.head.x() - 0.8 * v.scale, v.head.y() - 0.95 * v.scale, 1.6 * v.scale,
                1.9 * v.scale);
}
