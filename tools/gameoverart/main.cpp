// SPDX-License-Identifier: MIT
// Draws the program's game-over pictures at build time: a won scene (bitmaps 300-303, a trophy
// under a banner with sparkles that turn) and a lost scene (bitmaps 350-352, a drooping banner
// under a rain cloud), each with its 8-bit mask 25 ids above. Writes the bitmaps and an .rc
// fragment into the folder given.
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
#include <cstdio>

namespace {

// Paints each frame from nothing on a transparent canvas of this size, with the frame number alone
// deciding what moves. Both scenes finish with Banner, so the ribbon lies over whatever it meets.
// main saves every frame as a picture and a mask through artkit and collects the resource lines as
// it goes. The fragment is written last, so a failed bitmap ends the run before it is touched.
constexpr int kWidth = 340, kHeight = 150;

// Ten corners, 36 degrees apart, alternate between the two radii to make five points. The quarter
// turn taken off puts the first point straight up when turn is 0, as y grows downwards.
QPainterPath Star(QPointF c, double outer, double inner, double turn) {
  QPainterPath p;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? inner : outer;
    const double a = turn + i * M_PI / 5 - M_PI / 2;
    const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    i ? p.lineTo(q) : p.moveTo(q);
  }
  p.closeSubpath();
  return p;
}

// A ribbon banner across the top, its ends folded back; sag bends it down in the middle.
void Banner(QPainter& p, const QString& text, QColor face, QColor dark, double sag) {
  const double top = 8, h = 40, left = 30, right = kWidth - 30;
  auto curve = [&](double y0) {
    QPainterPath path;
    path.moveTo(left, y0);
    path.cubicTo(left + 90, y0 + sag, right - 90, y0 + sag, right, y0);
    return path;
  };
  // The tails go first so that the ribbon covers their inner ends: the left one spans x 8 to 38,
  // while the ribbon starts at 30.
  for (int side = 0; side < 2; ++side) {
    const double x = side ? right - 8 : left - 22;
    QPainterPath tail;
    tail.moveTo(x, top + 10);
    tail.lineTo(x + 30, top + 10);
    tail.lineTo(x + 30, top + h + 10);
    tail.lineTo(x, top + h + 10);
    tail.lineTo(x + (side ? 12 : 12), top + h / 2 + 10);
    tail.closeSubpath();
    p.fillPath(tail, dark);
  }
  QPainterPath body = curve(top);
  // The lower edge is reversed to run right to left, so connectPath joins the two right ends.
  // Unreversed, the joining line would cut diagonally across the ribbon.
  QPainterPath bottom = curve(top + h).toReversed();
  body.connectPath(bottom);
  body.closeSubpath();
  QLinearGradient g(0, top, 0, top + h + sag);
  g.setColorAt(0, face.lighter(130));
  g.setColorAt(1, face.darker(115));
  p.fillPath(body, g);
  p.setPen(QPen(dark, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
  QFont font("DejaVu Sans", 22, QFont::Black);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  p.setFont(font);
  // With both control points sag lower, the curve drops by 0.75 * sag at its middle, and the text
  // follows closely: a sag of 16 moves the ribbon 12 down and the text about 11.5.
  const double y = top + h / 2 + sag * 0.72 + 9;
  // The shadow is the same text 2 to the right and 2 down, drawn before the white so that it stays
  // underneath.
  p.setPen(QColor(0, 0, 0, 110));
  p.drawText(QRectF(2, y - 28, kWidth, 36), Qt::AlignHCenter | Qt::AlignBottom, text);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, y - 30, kWidth, 36), Qt::AlignHCenter | Qt::AlignBottom, text);
}

QImage WonFrame(int frame) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Glow behind the trophy, pulsing with the frame.
  QRadialGradient glow(QPointF(kWidth / 2.0, 100), 55 + frame * 4);
  glow.setColorAt(0, QColor(255, 236, 140, 170));
  glow.setColorAt(1, QColor(255, 236, 140, 0));
  // The radius reaches 67 at frame 3, still within the 80 on either side and the 70 above the
  // centre, so these edges do not cut the glow off.
  p.fillRect(QRectF(kWidth / 2.0 - 80, 30, 160, 120), glow);
  // Trophy: cup, handles, stem, base.
  const double cx = kWidth / 2.0;
  // The gradient is set in canvas coordinates, so cup, stem and base share one highlight, at cx -
  // 9.
  QLinearGradient gold(cx - 30, 0, cx + 30, 0);
  gold.setColorAt(0, QColor(176, 120, 20));
  gold.setColorAt(0.35, QColor(255, 222, 96));
  gold.setColorAt(0.6, QColor(236, 178, 40));
  gold.setColorAt(1, QColor(150, 96, 10));
  QPainterPath cup;
  cup.moveTo(cx - 30, 56);
  cup.lineTo(cx + 30, 56);
  cup.cubicTo(cx + 30, 96, cx + 14, 108, cx, 108);
  cup.cubicTo(cx - 14, 108, cx - 30, 96, cx - 30, 56);
  p.setPen(QPen(QColor(120, 76, 6), 2));
  // The handles are mirrored by the sign of side and drawn before the cup, which hides their inner
  // ends. strokePath takes its own pen and leaves the outline pen set for the cup.
  for (int side = -1; side <= 1; side += 2) {
    QPainterPath handle;
    handle.moveTo(cx + side * 28, 64);
    handle.cubicTo(cx + side * 52, 62, cx + side * 48, 96, cx + side * 16, 100);
    p.strokePath(handle, QPen(QColor(200, 146, 30), 6, Qt::SolidLine, Qt::RoundCap));
  }
  p.setBrush(gold);
  p.drawPath(cup);
  p.drawRect(QRectF(cx - 5, 107, 10, 16));
  p.drawRoundedRect(QRectF(cx - 26, 122, 52, 10), 3, 3);
  p.drawRoundedRect(QRectF(cx - 32, 131, 64, 12), 3, 3);
  // A spade on the cup.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 56, 4, 200));
  QPainterPath spade;
  // One outline runs down the right lobe, round the stem and back up the left lobe, meeting itself
  // at (cx, 87).
  spade.moveTo(cx, 66);
  spade.cubicTo(cx + 16, 78, cx + 14, 92, cx + 6, 92);
  spade.cubicTo(cx + 2, 92, cx, 89, cx, 87);
  spade.lineTo(cx + 4, 98);
  spade.lineTo(cx - 4, 98);
  spade.lineTo(cx, 87);
  spade.cubicTo(cx, 89, cx - 2, 92, cx - 6, 92);
  spade.cubicTo(cx - 14, 92, cx - 16, 78, cx, 66);
  p.drawPath(spade);
  // Sparkles that turn and twinkle from frame to frame.
  const QPointF spots[6] = {{60, 86}, {96, 124}, {280, 84}, {246, 126}, {112, 66}, {228, 64}};
  for (int i = 0; i < 6; ++i) {
    // The size swings between 6 and 10, and adding i puts the stars out of step: at frame 0 the
    // first is 6 and the second about 9.1.
    const double size = 6 + 4 * std::fabs(std::sin((frame + i) * 0.9));
    p.setBrush(QColor(255, 250, 210));
    // Each frame turns a star by 18 degrees, so four frames make 72, the angle at which a
    // five-pointed star looks the same again.
    p.drawPath(Star(spots[i], size, size * 0.38, (frame + i) * M_PI / 10));
  }
  // The sag runs from -6 to -3, so this ribbon arches upwards and flattens a little with each
  // frame.
  Banner(p, "YOU WON!", QColor(200, 30, 40), QColor(120, 10, 20), -6 + frame);
  return image;
}

QImage LostFrame(int frame) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double cx = kWidth / 2.0;
  // A grey cloud, and rain falling further with each frame.
  p.setPen(Qt::NoPen);
  QRadialGradient cloud(QPointF(cx, 74), 70);
  cloud.setColorAt(0, QColor(150, 156, 168));
  cloud.setColorAt(1, QColor(96, 102, 116));
  p.setBrush(cloud);
  // The puffs share one gradient and have no outline, so they merge into a single cloud.
  for (const QRectF& puff : {QRectF(cx - 70, 66, 60, 40), QRectF(cx - 40, 54, 70, 52),
                             QRectF(cx + 4, 60, 66, 46), QRectF(cx - 56, 80, 112, 30)})
    p.drawEllipse(puff);
  p.setPen(QPen(QColor(90, 150, 230), 3, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 9; ++i) {
    const double x = cx - 56 + i * 14;
    // The remainder sends a drop back to the cloud once it has fallen 24: drop 3 starts at 135 in
    // frame 0 and at 120 in frame 1. Streaks end by 145, inside the canvas.
    const double y = 114 + std::fmod(i * 7 + frame * 9, 24);
    p.drawLine(QPointF(x, y), QPointF(x - 3, y + 8));
  }
  // A card falling face down beside the cloud, tumbling.
  p.save();
  // Moving before rotating makes the card spin about its own centre, which is why its rectangles
  // are centred on the origin. The other order would swing it round the canvas corner.
  p.translate(cx + 104, 90 + frame * 10);
  p.rotate(-20 + frame * 25);
  p.setPen(QPen(QColor(40, 40, 60), 1.5));
  p.setBrush(QColor(250, 250, 246));
  p.drawRoundedRect(QRectF(-14, -20, 28, 40), 4, 4);
  p.setBrush(QColor(36, 70, 150));
  p.drawRoundedRect(QRectF(-10, -16, 20, 32), 2, 2);
  // Banner draws in canvas coordinates, so the card's transform has to be undone first.
  p.restore();
  Banner(p, "GAME OVER", QColor(70, 78, 104), QColor(36, 40, 58), 6 + frame * 5);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object is built, as that is when Qt picks its platform;
  // offscreen lets the tool run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Drawing text needs this object. It also removes the options Qt recognises from argc, so the
  // check below counts what is left.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: gameoverart OUTDIR\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QByteArray rc = "// Generated by gameoverart: the game-over pictures and their masks.\n";
  // Saves one frame under id and its mask under id + 25, so 300 goes with 325. The resource lines
  // are added only once both files are written, and they name the files without the folder.
  auto add = [&](int id, const QImage& image) {
    const QString picture = QString("gameover%1.bmp").arg(id);
    const QString mask = QString("gameover%1.bmp").arg(id + 25);
    if (!artkit::WritePictureBmp(image, dir + "/" + picture) ||
        !artkit::WriteMaskBmp(image, dir + "/" + mask)) {
      std::fprintf(stderr, "gameoverart: cannot write into %s\n", argv[1]);
      return false;
    }
    rc += QString("%1 BITMAP \"%2\"\n%3 BITMAP \"%4\"\n")
              .arg(id)
              .arg(picture)
              .arg(id + 25)
              .arg(mask)
              .toUtf8();
    return true;
  };
  for (int f = 0; f < 4; ++f)
    if (!add(300 + f, WonFrame(f))) return 1;
  for (int f = 0; f < 3; ++f)
    if (!add(350 + f, LostFrame(f))) return 1;
  return artkit::WriteAll(dir + "/GameOverArt.rc", rc) ? 0 : 1;
}
