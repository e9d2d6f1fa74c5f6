// SPDX-License-Identifier: MIT
// Art of the Titanic location, drawn with QPainter from the layout table.
#include "tools/locgen/TitanicArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "plugins/locTitanic/Layout.h"
#include "tools/locgen/Art.h"
#include "tools/locgen/TitanicCards.h"

namespace titanic_art {
namespace {

using namespace titanic;
using locgen::FittedFont;
using locgen::Noise;
using locgen::SuitPath;

// Table repeats these three numbers with an alpha for its inlays and pinstripes, so a new gold has
// to be changed there as well.
const QColor kGold(214, 178, 96);
const QColor kGoldLight(246, 222, 150);
const QColor kGoldDark(130, 96, 40);
const QColor kNavy(18, 34, 72);
const QColor kNavyDeep(10, 20, 46);
const QColor kIvory(252, 249, 240);
const QColor kInk(28, 28, 40);
const QColor kSuitRed(196, 22, 38);
const QColor kMahogany(92, 38, 24);
const QColor kMahoganyDark(48, 18, 12);
const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kSans = QStringLiteral("DejaVu Sans");

// A new QImage holds undefined pixels, so the fill is what makes the unpainted parts of a sprite
// transparent.
QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The hints belong to the painter's current session and fall back to the defaults on a new
// begin(), so Table calls this twice.
void Begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Text centred in a box with a soft dark shadow, the engraved look of the brass fittings.
void EngravedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                  const QColor& colour, const QColor& shadow = QColor(0, 0, 0, 150)) {
  p.setFont(font);
  // The shadow goes down first, one pixel lower, so that the lettering covers all of it but a thin
  // lower edge.
  p.setPen(shadow);
  p.drawText(box.translated(0, 1), Qt::AlignCenter, text);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

// The gradient is fixed in painter coordinates and runs only from r's top to its bottom. Pass the
// shape's own vertical extent; the width plays no part, and beyond the ends the last colour
// carries on.
QLinearGradient Brass(const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, kGoldLight);
  g.setColorAt(0.45, kGold);
  g.setColorAt(1.0, kGoldDark);
  return g;
}

// A wood surface: streaks along the grain over a base colour.
void Wood(QPainter& p, const QRectF& r, const QColor& base, std::uint32_t seed, bool vertical) {
  // The clip cuts off streaks that wander past r; restore() drops it again together with the last
  // pen.
  p.save();
  p.setClipRect(r);
  p.fillRect(r, base);
  Noise n(seed);
  // About 1.2 streaks for each pixel across the grain, so a surface 100 wide with vertical grain
  // gets 120.
  const int count = int((vertical ? r.width() : r.height()) * 1.2);
  for (int i = 0; i < count; ++i) {
    const double at =
        (vertical ? r.left() : r.top()) + n.Unit() * (vertical ? r.width() : r.height());
    // shade runs from -20 to 19. Qt takes 100 as unchanged, so 10 gives lighter(110), -10 gives
    // darker(110) and 0 keeps the base colour.
    const int shade = int(n.Unit() * 40) - 20;
    QColor c = shade > 0 ? base.lighter(100 + shade) : base.darker(100 - shade);
    c.setAlpha(60 + int(n.Unit() * 60));
    p.setPen(QPen(c, 0.6 + n.Unit()));
    QPainterPath grain;
    // The control points sit at one and two thirds of the length and stray up to 1.5 pixels, the
    // far end up to 1, which bends each streak slightly.
    if (vertical) {
      grain.moveTo(at, r.top());
      grain.cubicTo(at + n.Unit() * 3 - 1.5, r.top() + r.height() / 3, at + n.Unit() * 3 - 1.5,
                    r.top() + 2 * r.height() / 3, at + n.Unit() * 2 - 1, r.bottom());
    } else {
      grain.moveTo(r.left(), at);
      grain.cubicTo(r.left() + r.width() / 3, at + n.Unit() * 3 - 1.5, r.left() + 2 * r.width() / 3,
                    at + n.Unit() * 3 - 1.5, r.right(), at + n.Unit() * 2 - 1);
    }
    p.drawPath(grain);
  }
  p.restore();
}

// ---- cards ------------------------------------------------------------------------------------

void TrickPile(QPainter& p, const QRectF& r) {
  // Four cards, each a little offset, so the pile reads as stacked cards, the deck's back on
  // top; a wide pile lies crosswise, so its cards are turned.
  const bool crosswise = r.width() > r.height();
  // Counts down so that the top card, k 0, is painted last. It sits 4.5 right and 3 down from the
  // first one; cards are made 6 narrower and 5 shorter than r to leave room for that.
  for (int k = 3; k >= 0; --k) {
    const QRectF card(r.left() + (3 - k) * 1.5, r.top() + (3 - k) * 1.0, r.width() - 6,
                      r.height() - 5);
    if (k > 0) {
      p.setPen(QPen(QColor(80, 74, 64), 0.8));
      p.setBrush(QColor(236, 230, 214));
      p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
      continue;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(card.translated(2, 2), 4, 4);
    // Back is asked for an upright card even when the pile lies crosswise, so the sides are
    // swapped: a 60 by 40 pile has a 54 by 35 card and asks for 35 by 54.
    const QSize upright = crosswise ? QSize(int(card.height()), int(card.width()))
                                    : QSize(int(card.width()), int(card.height()));
    const QImage back = titanic_cards::Back(upright);
    p.save();
    // Moving the origin to the card's centre first makes the turn pivot there; the image is then
    // drawn from minus half its size.
    p.translate(card.center());
    if (crosswise) p.rotate(90);
    p.drawImage(QPointF(-upright.width() / 2.0, -upright.height() / 2.0), back);
    p.restore();
  }
}

void CountBadge(QPainter& p, int n, const QRectF& r) {
  const QRectF disc = r.adjusted(1, 1, -1, -1);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(disc.translated(0.8, 1.2));
  p.setBrush(Brass(disc));
  p.drawEllipse(disc);
  p.setBrush(kIvory);
  // The inset ivory disc leaves a brass ring 2.2 wide showing round the edge.
  p.drawEllipse(disc.adjusted(2.2, 2.2, -2.2, -2.2));
  const QString text = QString::number(n);
  const QFont font = FittedFont(kSans, QFont::Bold, text, disc.size() * 0.62, 13);
  p.setFont(font);
  // Centres the ink itself rather than the font's line box, which would leave digits off the
  // middle. The rectangle is relative to the baseline origin: with the disc's centre at (9, 9) and
  // the ink's at (4, -5), the text starts at (5, 14).
  const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
  p.setPen(kNavy);
  p.drawText(QPointF(disc.center().x() - ink.center().x(), disc.center().y() - ink.center().y()),
             text);
}

// ---- panels -----------------------------------------------------------------------------------

void BrassFramedPanel(QPainter& p, const QRectF& r, double radius, const QColor& top,
                      const QColor& bottom) {
  p.setPen(Qt::NoPen);
  p.setBrush(Brass(r));
  p.drawRoundedRect(r, radius, radius);
  // The inset leaves 3 pixels of brass visible as the frame. The radii shrink by 2 and then 3 to
  // follow the outer curve, so radius must stay above 3; the callers pass 6 to 11.
  const QRectF inner = r.adjusted(3, 3, -3, -3);
  QLinearGradient g(inner.topLeft(), inner.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setBrush(g);
  p.drawRoundedRect(inner, radius - 2, radius - 2);
  p.setPen(QPen(QColor(255, 240, 200, 70), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(inner.adjusted(2, 2, -2, -2), radius - 3, radius - 3);
}

void EnamelButton(QPainter& p, const QRectF& r, const QString& label, bool lit, int maxText) {
  if (lit) {
    // The lit state glows: a warm halo, a bright gold face and dark lettering.
    QRadialGradient halo(r.center(), r.width() * 0.75);
    // The halo is painted under the face, which then covers all but its outermost rim.
    halo.setColorAt(0, QColor(255, 236, 160, 200));
    halo.setColorAt(1, QColor(255, 210, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawRoundedRect(r, 7, 7);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 248, 205));
    g.setColorAt(0.5, QColor(250, 214, 110));
    g.setColorAt(1, QColor(210, 150, 50));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 250, 225), 1.4));
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    // Dark lettering on a bright face takes a light shadow in place of the default dark one, and
    // may fill 70 percent of the button against 62 when unlit.
    EngravedText(p, r, label, FittedFont(kSans, QFont::Bold, label, r.size() * 0.7, maxText),
                 QColor(60, 30, 8), QColor(255, 255, 255, 120));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(r.adjusted(1.5, 2.5, -0.5, 0.5), 6, 6);
    // Brass first, then enamel inset two pixels further, which leaves a thin metal border round
    // the blue.
    p.setBrush(Brass(r));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(44, 70, 128));
    g.setColorAt(1, kNavyDeep);
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 4.5, 4.5);
    EngravedText(p, r, label, FittedFont(kSans, QFont::Bold, label, r.size() * 0.62, maxText),
                 kIvory);
  }
}

// Draws one frame of the lamp, 0 to 2. The metal and glass stay at the same coordinates in each
// frame; only the halo's strength and the flame change, so nothing else moves when the frames
// alternate.
QImage Ornament(int frame) {
  QImage image = Blank(kOrnamentW, kOrnamentH);
  QPainter p(&image);
  Begin(p);
  const double cx = kOrnamentW / 2.0;
  // Warm glow around the glass, breathing with the flame.
  const double glow = frame == 0 ? 0.55 : frame == 1 ? 0.75 : 0.65;
  QRadialGradient halo(QPointF(cx, 38), 24);
  // The factor scales the alpha: frames 0, 1 and 2 come out at 82, 112 and 97.
  halo.setColorAt(0, QColor(255, 200, 110, int(150 * glow)));
  halo.setColorAt(1, QColor(255, 170, 60, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(halo);
  p.drawEllipse(QPointF(cx, 38), 24, 26);
  // Hanging ring and cap.
  p.setPen(QPen(kGold, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(cx, 5), 3.5, 3.5);
  QPainterPath cap;
  cap.moveTo(cx - 4, 9);
  cap.lineTo(cx + 4, 9);
  cap.lineTo(cx + 13, 20);
  cap.lineTo(cx - 13, 20);
  cap.closeSubpath();
  p.setPen(QPen(kGoldDark, 0.8));
  p.setBrush(Brass(QRectF(cx - 13, 9, 26, 11)));
  p.drawPath(cap);
  p.drawRoundedRect(QRectF(cx - 14, 19, 28, 4), 1.5, 1.5);
  // Glass chamber lit from within.
  const QRectF glass(cx - 11, 23, 22, 28);
  QRadialGradient light(QPointF(cx, 40), 16);
  light.setColorAt(0, QColor(255, 226, 150, 235));
  light.setColorAt(1, QColor(150, 90, 40, 225));
  p.setBrush(light);
  p.setPen(Qt::NoPen);
  p.drawRect(glass);
  // The flame: three frames lean and stretch a little.
  const double lean = frame == 1 ? -2.4 : frame == 2 ? 2.2 : 0.0;
  // The height is measured up from the flame's foot at y 47, which puts the tip at y 36, 32 and 34
  // for frames 0, 1 and 2.
  const double tall = frame == 1 ? 15 : frame == 2 ? 13 : 11;
  QPainterPath flame;
  flame.moveTo(cx, 47);
  // Up the left side to the tip and down the right. The lean is added to the tip and the control
  // points beside it but not to the foot, so the flame bends instead of sliding.
  flame.cubicTo(cx - 5, 45, cx - 4 + lean, 40, cx + lean, 47 - tall);
  flame.cubicTo(cx + 4 + lean, 40, cx + 5, 45, cx, 47);
  QLinearGradient fg(QPointF(cx, 47 - tall), QPointF(cx, 47));
  fg.setColorAt(0, QColor(255, 255, 230));
  fg.setColorAt(0.6, QColor(255, 200, 80));
  fg.setColorAt(1, QColor(230, 100, 30));
  p.setBrush(fg);
  p.drawPath(flame);
  // Brass cage bars over the glass.
  p.setPen(QPen(kGoldDark, 1.6));
  for (double x : {glass.left(), glass.right()}) p.drawLine(QPointF(x, 23), QPointF(x, 51));
  p.setPen(QPen(kGold, 0.8));
  for (double x : {glass.left() + 0.4, glass.right() + 0.4})
    p.drawLine(QPointF(x, 23), QPointF(x, 51));
  // Base.
  p.setPen(QPen(kGoldDark, 0.8));
  // The gradient ends at y 59, so the lower step of the base, which reaches 62, finishes in plain
  // dark gold.
  p.setBrush(Brass(QRectF(cx - 14, 51, 28, 8)));
  p.drawRoundedRect(QRectF(cx - 14, 51, 28, 5), 1.5, 1.5);
  p.drawRoundedRect(QRectF(cx - 9, 56, 18, 6), 2, 2);
  return image;
}

QImage Tally() {
  QImage image = Blank(kTallyW, kTallyH);
  QPainter p(&image);
  Begin(p);
  const QRectF r(0, 0, kTallyW, kTallyH);
  BrassFramedPanel(p, r, 6, QColor(112, 46, 28), kMahoganyDark);
  // A label over each white field; the game writes the figures into the fields (text rows at
  // y 16 and 53).
  const QFont label = FittedFont(kSerif, QFont::Bold, "THEM", QSizeF(34, 9), 10);
  const double fieldTop[2] = {14.5, 51.5};
  for (int row = 0; row < 2; ++row) {
    // Each label box ends half a pixel above its field: 2 to 14 for the first row, 39 to 51 for
    // the second.
    EngravedText(p, QRectF(0, fieldTop[row] - 12.5, kTallyW, 12), row == 0 ? "US" : "THEM", label,
                 kGoldLight);
    p.setPen(QPen(kGoldDark, 1));
    p.setBrush(Qt::white);
    // The half-pixel edges centre the one-pixel outline on whole pixels and keep it sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(2.5, fieldTop[row], kTallyW - 5, 17), 2.5, 2.5);
  }
  return image;
}

QImage ScorePad() {
  QImage image = Blank(kPadW, kPadH);
  QPainter p(&image);
  Begin(p);
  const QRectF r(0, 0, kPadW, kPadH);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(r.adjusted(3, 4, 0, 0), 9, 9);
  // The panel gives up 3 pixels on the right and 4 below, where the shadow shows. Title and rules
  // are centred on this narrower panel, hence kPadW - 3 and kPadW - 43.
  BrassFramedPanel(p, r.adjusted(0, 0, -3, -4), 9, QColor(24, 84, 60), QColor(8, 42, 30));
  EngravedText(p, QRectF(0, 8, kPadW - 3, 20), "SCORE PAD",
               FittedFont(kSerif, QFont::Bold, "SCORE PAD", QSizeF(140, 15), 15), kGoldLight);
  p.setPen(QPen(kGold, 1));
  p.drawLine(QPointF(40, 31.5), QPointF(kPadW - 43, 31.5));
  p.drawLine(QPointF(40, 113.5), QPointF(kPadW - 43, 113.5));
  // Diamond pips at the rule ends.
  for (double x : {36.0, kPadW - 39.0}) {
    p.setBrush(kGold);
    p.setPen(Qt::NoPen);
    // Suit 3 is the diamond. The left pip spans x 33 to 39, one short of the rule's start at 40,
    // and is centred on the rule at y 31.5.
    p.drawPath(SuitPath(3, QRectF(x - 3, 28.5, 6, 6)));
    p.drawPath(SuitPath(3, QRectF(x - 3, 110.5, 6, 6)));
  }
  return image;
}

QImage PassButton(int state) {
  QImage image = Blank(kPassButtonW, kPassButtonH);
  QPainter p(&image);
  Begin(p);
  const QRectF r(0, 0, kPassButtonW, kPassButtonH);
  // State 1 is the grey plate, 3 the lit button, and other values the plain enamel one;
  // SheetSprite passes 1 to 3.
  if (state == 1) {
    // Not ready yet: a quiet, greyed plate.
    p.setPen(QPen(QColor(120, 110, 90), 1));
    p.setBrush(QColor(60, 64, 70, 220));
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
    EngravedText(p, r, "PASS", FittedFont(kSans, QFont::Bold, "PASS", QSizeF(60, 14), 14),
                 QColor(160, 160, 160));
  } else {
    EnamelButton(p, r, "PASS", state == 3, 15);
  }
  return image;
}

QImage Prompt() {
  QImage image = Blank(kPromptW, kPromptH);
  QPainter p(&image);
  Begin(p);
  const QRectF r(0, 0, kPromptW, kPromptH);
  BrassFramedPanel(p, r, 10, QColor(30, 52, 104), kNavyDeep);
  EngravedText(p, QRectF(0, 10, kPromptW, 24), "BLIND NIL?",
               FittedFont(kSerif, QFont::Bold, "BLIND NIL?", QSizeF(160, 18), 18), kGoldLight);
  // The body text has a fixed size instead of a fitted one, so a longer sentence has to be checked
  // against the panel's width by hand.
  QFont body(kSans);
  body.setPixelSize(11);
  p.setFont(body);
  p.setPen(kIvory);
  p.drawText(QRectF(10, 38, kPromptW - 20, 16), Qt::AlignCenter,
             QStringLiteral("Bid nil before you look at your cards,"));
  p.drawText(QRectF(10, 54, kPromptW - 20, 16), Qt::AlignCenter,
             QStringLiteral("for twice the points?"));
  // The unlit buttons are part of the prompt's own picture; SheetSprite draws their lit faces
  // separately as 853 and 854.
  EnamelButton(p, QRectF(38, 82, kPromptButtonW, kPromptButtonH), "Yes", false, 14);
  EnamelButton(p, QRectF(136, 82, kPromptButtonW, kPromptButtonH), "No", false, 14);
  return image;
}

}  // namespace

QImage Table() {
  // Not cleared, because the wall and the wood below it are opaque and between them cover the
  // whole image.
  QImage image(kTableWidth, kTableHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  Begin(p);
  // The rail, rim and felt are all placed from this value: they start at y 84, 88 and 102.
  const double wallBottom = 92;
  // Wall: mahogany panelling with raised frames.
  Wood(p, QRectF(0, 0, kTableWidth, wallBottom), kMahogany, 11, true);
  QLinearGradient shade(QPointF(0, 0), QPointF(0, wallBottom));
  shade.setColorAt(0, QColor(0, 0, 0, 110));
  shade.setColorAt(1, QColor(0, 0, 0, 20));
  p.fillRect(QRectF(0, 0, kTableWidth, wallBottom), shade);
  for (int k = 0; k < 6; ++k) {
    const QRectF frame(10 + k * 100, 8, 92, 68);
    // The frames start at x 10, 110 and so on. Those at 410 and 510 overlap the window's stretch
    // and are dropped, which leaves four.
    if (frame.right() > 424 && frame.left() < 610) continue;  // the window takes this stretch
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 90), 2));
    p.drawRoundedRect(frame, 3, 3);
    p.setPen(QPen(QColor(255, 200, 160, 40), 1));
    p.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    // Gilded marquetry: a fine inlaid line and a lozenge at the centre of each panel.
    p.setPen(QPen(QColor(214, 178, 96, 70), 0.8));
    p.drawRoundedRect(frame.adjusted(8, 8, -8, -8), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 178, 96, 60));
    p.drawPath(SuitPath(3, QRectF(frame.center().x() - 5, frame.center().y() - 8, 10, 16)));
  }
  // Brass sconces between the panels throw warm pools of light up the wall.
  for (double x : {106.0, 306.0}) {
    // The two lamps stand midway in the gaps between frames: the first gap runs from 102 to 110,
    // so its centre is 106.
    QRadialGradient pool(QPointF(x, 30), 46);
    pool.setColorAt(0, QColor(255, 196, 120, 90));
    pool.setColorAt(1, QColor(255, 170, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(pool);
    p.drawEllipse(QPointF(x, 30), 46, 40);
    p.setBrush(Brass(QRectF(x - 3, 30, 6, 14)));
    p.drawRoundedRect(QRectF(x - 2.5, 34, 5, 12), 1.5, 1.5);
    QRadialGradient bulb(QPointF(x, 29), 6);
    bulb.setColorAt(0, QColor(255, 250, 225));
    bulb.setColorAt(1, QColor(255, 200, 120, 40));
    p.setBrush(bulb);
    p.drawEllipse(QPointF(x, 29), 5, 6);
  }
  // The window onto the sea, a brass frame round the view.
  const QRectF view(432, 8, kViewW, kViewH);
  p.setPen(Qt::NoPen);
  // The brass reaches 6 pixels beyond the pane on each side, and the rivets at 3 pixels sit in the
  // middle of that band.
  p.setBrush(Brass(view.adjusted(-6, -6, 6, 6)));
  p.drawRoundedRect(view.adjusted(-6, -6, 6, 6), 5, 5);
  // Only a plain dark pane is painted here; View makes the scenery as a separate picture of the
  // same size.
  p.setBrush(QColor(20, 30, 50));
  p.drawRect(view);
  p.setBrush(kGoldDark);
  for (double x : {view.left() - 3, view.right() + 3})
    for (double y : {view.top() - 3, view.bottom() + 3}) p.drawEllipse(QPointF(x, y), 1.4, 1.4);
  // Brass rail along the wall's foot.
  p.fillRect(QRectF(0, wallBottom - 8, kTableWidth, 4), Brass(QRectF(0, wallBottom - 8, 1, 4)));
  // The table: a polished rim round a green baize lit from the chandelier above.
  const QRectF rim(-20, wallBottom - 4, kTableWidth + 40, kTableHeight + 30);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 140));
  // Raised by 3 so that a dark strip stays visible above the wood, which then covers the rest of
  // this shape.
  p.drawRoundedRect(rim.translated(0, -3), 60, 60);
  Wood(p, QRectF(0, wallBottom - 4, kTableWidth, kTableHeight), QColor(110, 46, 26), 23, false);
  // The cloth runs past the sides and the bottom of the image, so only its upper edge and rounded
  // top corners are seen.
  const QRectF felt(-8, wallBottom + 10, kTableWidth + 16, kTableHeight);
  QPainterPath feltPath;
  feltPath.addRoundedRect(felt, 48, 48);
  p.save();
  p.setClipPath(feltPath);
  QRadialGradient lamp(QPointF(309, 200), 380);
  lamp.setColorAt(0.0, QColor(44, 138, 88));
  lamp.setColorAt(0.45, QColor(26, 104, 64));
  lamp.setColorAt(1.0, QColor(8, 46, 28));
  p.fillRect(felt, lamp);
  p.restore();
  // Baize texture: fine per-pixel grain, applied within the felt only.
  p.end();
  // The grain is written straight into the image's memory, so the painter has been ended first and
  // is begun again afterwards.
  Noise n(77);
  for (int y = int(wallBottom) + 10; y < kTableHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kTableWidth; ++x) {
      // Tests the pixel's centre. A number is drawn only for pixels on the felt, so changing its
      // outline also shifts the grain that follows.
      if (!feltPath.contains(QPointF(x + 0.5, y + 0.5))) continue;
      // The offset runs from -7 to 6, with 3 more on a regular lattice of one pixel in eleven,
      // such as (104, 102), where 728 + 306 = 1034 = 94 * 11. It is added equally to red, green
      // and blue, so the brightness varies and the hue hardly does.
      const int d = int(n.Unit() * 14) - 7 + ((x * 7 + y * 3) % 11 == 0 ? 3 : 0);
      // The clamp keeps dark or bright channels from wrapping. qRgb sets full alpha, which fits
      // because the felt is already opaque.
      row[x] = qRgb(std::clamp(qRed(row[x]) + d, 0, 255), std::clamp(qGreen(row[x]) + d, 0, 255),
                    std::clamp(qBlue(row[x]) + d, 0, 255));
    }
  }
  p.begin(&image);
  Begin(p);
  // Rim shading and the gold pinstripe inset on the baize.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 120), 3));
  p.drawRoundedRect(felt, 48, 48);
  p.setPen(QPen(QColor(214, 178, 96, 150), 1.2));
  // The corner radii shrink along with the insets, 48 to 36 to 32, so the lines run roughly
  // parallel round the corners.
  p.drawRoundedRect(felt.adjusted(16, 14, -16, -14), 36, 36);
  p.setPen(QPen(QColor(214, 178, 96, 60), 0.8));
  p.drawRoundedRect(felt.adjusted(20, 18, -20, -18), 32, 32);
  // A faint compass rose woven into the centre of the cloth.
  const QPointF c(309, 168);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 8; ++i) {
    // Taking off a quarter turn makes ray 0 point straight up, since y grows downwards. Even rays
    // are the long ones, odd rays the short diagonals.
    const double a = i * M_PI / 4 - M_PI / 2;
    const double len = i % 2 ? 40 : 70;
    QPainterPath ray;
    ray.moveTo(c);
    // The third corner lies 9 pixels off the centre on one side only, which makes each ray a half
    // blade. Ray 0 has its corner at (300, 168) and its tip at (309, 98).
    ray.lineTo(c.x() + 9 * std::cos(a - M_PI / 2), c.y() + 9 * std::sin(a - M_PI / 2));
    ray.lineTo(c.x() + len * std::cos(a), c.y() + len * std::sin(a));
    ray.closeSubpath();
    p.setBrush(QColor(214, 178, 96, i % 2 ? 22 : 30));
    p.drawPath(ray);
  }
  p.setPen(QPen(QColor(214, 178, 96, 40), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 52, 52);
  // Soft vignette towards the corners.
  QRadialGradient vignette(QPointF(309, 220), 420);
  // Clear out to 0.55 of the radius, 231 pixels from the lamp's centre, then darkening to its full
  // strength at 420.
  vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
  vignette.setColorAt(1.0, QColor(0, 0, 0, 110));
  p.fillRect(QRectF(0, 0, kTableWidth, kTableHeight), vignette);
  p.end();
  // Every pixel is opaque by now, so dropping the alpha channel loses nothing.
  return image.convertToFormat(QImage::Format_RGB32);
}

// Id 151 is the dusk scene and any other id gives the night one. The layers go from back to front:
// sky, sun or stars, sea, glints, then the glazing over everything.
QImage View(int id) {
  QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  Begin(p);
  const double horizon = 36;
  const bool dusk = id == 151;
  QLinearGradient sky(QPointF(0, 0), QPointF(0, horizon));
  if (dusk) {
    sky.setColorAt(0, QColor(70, 60, 120));
    sky.setColorAt(0.55, QColor(220, 120, 90));
    sky.setColorAt(1, QColor(255, 196, 120));
  } else {
    sky.setColorAt(0, QColor(4, 8, 26));
    sky.setColorAt(1, QColor(22, 36, 72));
  }
  p.fillRect(QRectF(0, 0, kViewW, horizon), sky);
  // One number stream serves the clouds or stars and then the glints, so adding a cloud or a star
  // also moves the glints.
  Noise n(dusk ? 5 : 9);
  if (dusk) {
    // The sun is centred on the horizon and drawn whole; the sea, painted later, hides its lower
    // half.
    QRadialGradient sun(QPointF(112, horizon), 16);
    sun.setColorAt(0, QColor(255, 240, 190));
    sun.setColorAt(0.5, QColor(255, 190, 110));
    sun.setColorAt(1, QColor(255, 160, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(112, horizon), 16, 16);
    p.setBrush(QColor(120, 70, 100, 120));
    // k * 4 % 10 is worked out left to right, so the four clouds sit at y 8, 12, 16 and 10.
    for (int k = 0; k < 4; ++k)
      p.drawRoundedRect(QRectF(10 + k * 38, 8 + k * 4 % 10, 30 + n.Unit() * 20, 3), 1.5, 1.5);
  } else {
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 70; ++k) {
      const int b = 120 + int(n.Unit() * 135);
      // Blue is kept nearer to full than red and green, which gives faint stars a cold tint: b 120
      // yields blue 210.
      p.setBrush(QColor(b, b, 255 - (255 - b) / 3));
      p.drawEllipse(QPointF(n.Unit() * kViewW, n.Unit() * (horizon - 4)), 0.5 + n.Unit() * 0.5,
                    0.5 + n.Unit() * 0.5);
    }
    p.setBrush(QColor(240, 236, 210));
    p.drawEllipse(QPointF(40, 14), 6, 6);
    // A slightly smaller disc in the sky's top colour, shifted right and up, bites into the moon
    // and leaves a crescent.
    p.setBrush(QColor(4, 8, 26));
    p.drawEllipse(QPointF(43, 12), 5.2, 5.2);
  }
  QLinearGradient sea(QPointF(0, horizon), QPointF(0, kViewH));
  sea.setColorAt(0, dusk ? QColor(70, 60, 100) : QColor(14, 24, 52));
  sea.setColorAt(1, dusk ? QColor(20, 28, 60) : QColor(2, 6, 18));
  p.fillRect(QRectF(0, horizon, kViewW, kViewH - horizon), sea);
  // Glints on the swell, under the sun or the moon.
  const double glintX = dusk ? 112 : 38;
  for (int k = 0; k < 40; ++k) {
    const double y = horizon + 1 + n.Unit() * (kViewH - horizon - 2);
    // The band of glints widens towards the viewer: 6 pixels either side at the horizon and 15 ten
    // pixels below it.
    const double spread = 6 + (y - horizon) * 0.9;
    const double x = glintX + (n.Unit() * 2 - 1) * spread;
    QColor c = dusk ? QColor(255, 200, 140) : QColor(210, 220, 255);
    c.setAlpha(60 + int(n.Unit() * 120));
    p.setPen(QPen(c, 1));
    p.drawLine(QPointF(x - 2 - n.Unit() * 3, y), QPointF(x + 2 + n.Unit() * 3, y));
  }
  // Window glazing: a faint reflection and the mullion.
  QLinearGradient glaze(QPointF(0, 0), QPointF(kViewW, kViewH));
  // The reflection fades out by 0.4 of the diagonal, so only the upper left of the pane looks
  // glossy.
  glaze.setColorAt(0, QColor(255, 255, 255, 30));
  glaze.setColorAt(0.4, QColor(255, 255, 255, 0));
  p.fillRect(QRectF(0, 0, kViewW, kViewH), glaze);
  p.fillRect(QRectF(kViewW / 2.0 - 1.5, 0, 3, kViewH), Brass(QRectF(0, 0, 1, kViewH)));
  p.end();
  return image.convertToFormat(QImage::Format_RGB32);
}

// Chooses the drawing by sprite id. Cards, piles, badges and the lit Yes and No follow w and h,
// but the tally, lamp, score pad, pass button and prompt use their own constants, so the layout's
// sizes must agree with those. An id matched by no branch gives a fully transparent image.
QImage SheetSprite(int id, int w, int h) {
  QImage image = Blank(w, h);
  QPainter p(&image);
  Begin(p);
  const QRectF r(0, 0, w, h);
  // The comma operator ends the painter on the unused blank image first and then returns the
  // helper's picture.
  if (id == 600) return p.end(), Tally();
  if (id >= 601 && id <= 603) return p.end(), Ornament(id - 601);
  if (id == 604) return p.end(), ScorePad();
  if (id >= 605 && id <= 607) return p.end(), PassButton(id - 604);
  if (id == 850) return p.end(), Prompt();
  if (id == 853 || id == 854) {
    EnamelButton(p, r, id == 853 ? "Yes" : "No", true, 14);
  } else if (id == 610 || id == 690) {
    return p.end(), titanic_cards::Blank(QSize(w, h));
  } else if ((id >= 611 && id <= 614) || (id >= 691 && id <= 694)) {
    // The two card sizes have separate id ranges, and the test against 690 picks the base to
    // subtract: 613 and 693 both become 2.
    return p.end(), titanic_cards::SuitLayer(QSize(w, h), id - (id < 690 ? 611 : 691));
  } else if ((id >= 615 && id <= 627) || (id >= 695 && id <= 707)) {
    // Gives 0 to 12 for either size: 627 and 707 both become 12.
    return p.end(), titanic_cards::RankLayer(QSize(w, h), id - (id < 690 ? 615 : 695));
  } else if (id == 708) {
    return p.end(), titanic_cards::Back(QSize(w, h));
  } else if (id == 609 || id == 629) {
    TrickPile(p, r);
  } else if (id >= 856 && id <= 868) {
    // Ids 856 to 868 carry the counts 1 to 13.
    CountBadge(p, id - 855, r);
  }
  return image;
}

// Draws the whole panel with all fourteen buttons either lit or unlit. Both pictures use the same
// geometry, so a button's rectangle cut from the lit one fits exactly over the unlit one.
QImage BidPanel(bool lit) {
  QImage image = Blank(kPanelW, kPanelH);
  QPainter p(&image);
  Begin(p);
  const QRectF r(0, 0, kPanelW, kPanelH);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 80));
  p.drawRoundedRect(r.adjusted(3, 4, 0, 0), 11, 11);
  // Leaves 3 pixels on the right and 4 below for the shadow; the title is centred on the narrower
  // width to match.
  BrassFramedPanel(p, r.adjusted(0, 0, -3, -4), 11, QColor(118, 50, 30), kMahoganyDark);
  EngravedText(p, QRectF(0, 6, kPanelW - 3, 20), "YOUR BID",
               FittedFont(kSerif, QFont::Bold, "YOUR BID", QSizeF(120, 15), 15), kGoldLight);
  for (int n = 0; n <= 13; ++n) {
    const Box b = BidButton(n);
    EnamelButton(p, QRectF(b.left, b.top, b.Width(), b.Height()),
                 n == 0 ? QStringLiteral("NIL") : QString::number(n), lit, 16);
  }
  return image;
}

std::vector<float> Sound(int id, int rate) {
  using locgen::Note;
  // The notes are given as frequency, start, length and gain, followed by the total length, the
  // rate and the brightness. Each total outlasts its last note: here 0.11 + 0.40 = 0.51 against
  // 0.55. Ids without a case get the default chime.
  switch (id) {
    case 4010:  // declined: two soft falling notes
      return locgen::RenderBells({{587.3, 0.0, 0.30, 0.35}, {440.0, 0.11, 0.40, 0.32}}, 0.55, rate,
                                 0.35);
    case 4020:  // blind nil: a bright rising arpeggio
      // The last note starts at 0.24 and lasts 0.7, so it ends at 0.94, inside the one second
      // rendered.
      return locgen::RenderBells({{523.3, 0.0, 0.5, 0.26},
                                  {659.3, 0.08, 0.5, 0.26},
                                  {784.0, 0.16, 0.5, 0.26},
                                  {1046.5, 0.24, 0.7, 0.30}},
                                 1.0, rate, 0.6);
    default:  // 4000, the bid is in: a two-note chime
      return locgen::RenderBells({{659.3, 0.0, 0.45, 0.32}, {987.8, 0.09, 0.6, 0.30}}, 0.75, rate,
                                 0.5);
  }
}

}  // namespace titanic_art
