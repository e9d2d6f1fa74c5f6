// SPDX-License-Identifier: MIT
#include "lobby/LobbyArt.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A harbour at dusk: sky, sea and a pier, in the lobby's colours.
void PaintHarbour(QPainter& p, const QRect& r, QColor sky, QColor sea) {
  // Start and end share the same x, so the gradient runs straight down, from dark at the top to
  // light at the horizon, six tenths of the way down.
  QLinearGradient skyFill(r.topLeft(), QPoint(r.left(), r.top() + r.height() * 6 / 10));
  skyFill.setColorAt(0, sky.darker(160));
  skyFill.setColorAt(1, sky.lighter(130));
  p.fillRect(QRect(r.left(), r.top(), r.width(), r.height() * 6 / 10), skyFill);
  QLinearGradient seaFill(QPoint(r.left(), r.top() + r.height() * 6 / 10), r.bottomLeft());
  seaFill.setColorAt(0, sea.lighter(120));
  seaFill.setColorAt(1, sea.darker(170));
  // The extra row makes up for both divisions rounding down. At a height of 118 the sky takes 70
  // rows and the sea 47 + 1, which reaches the bottom edge; without it one row would stay
  // unpainted.
  p.fillRect(QRect(r.left(), r.top() + r.height() * 6 / 10, r.width(), r.height() * 4 / 10 + 1),
             seaFill);
  // Painted last because it overlaps the horizon. At a height of 180 it is centred at 99 with
  // radius 32.4, while the sea starts at 108.
  QRadialGradient sun(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.55),
                      r.height() * 0.18);
  sun.setColorAt(0, QColor(255, 236, 170));
  sun.setColorAt(1, QColor(255, 236, 170, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(sun.center(), sun.radius(), sun.radius());
}

// The harbour with "VarnoWorld" written in the sky.
QPixmap TitledHarbour(QSize size, QRect title, int pointSize, QColor sky, QColor sea) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  PaintHarbour(p, pm.rect(), sky, sea);
  p.setPen(QColor(255, 255, 255, 225));
  QFont f = p.font();
  f.setBold(true);
  const QString text = QStringLiteral("VarnoWorld");
  // A smaller size where the system's font would not fit the title's place.
  f.setPointSize(pointSize);
  // Stops at 6 points even if the text is still too wide, so the loop ends with any font.
  while (f.pointSize() > 6 && QFontMetrics(f).horizontalAdvance(text) > title.width() - 6)
    f.setPointSize(f.pointSize() - 1);
  p.setFont(f);
  p.drawText(title, Qt::AlignCenter, text);
  return pm;
}

}  // namespace

QPixmap LobbyDialogPicture() {
  // A pixmap needs the GUI application to exist first, so it is built on the first call rather
  // than at program start; later calls share it.
  static const QPixmap picture = TitledHarbour(QSize(151, 180), QRect(0, 14, 151, 30), 13,
                                               QColor(70, 90, 160), QColor(30, 70, 110));
  return picture;
}

QPixmap LobbyBackgroundPicture() {
  static const QPixmap picture = TitledHarbour(QSize(640, 352), QRect(8, 8, 150, 60), 20,
                                               QColor(90, 110, 170), QColor(40, 80, 120));
  return picture;
}

QPixmap RoomPicture(int room, const QString& name) {
  static const QColor kSkies[] = {{200, 120, 60},  {60, 80, 140},  {110, 120, 140}, {150, 90, 130},
                                  {170, 60, 60},   {60, 150, 110}, {190, 150, 70},  {90, 130, 180}};
  QPixmap pm(162, 118);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The mask keeps the index within the eight skies: room 9 gets sky 1.
  PaintHarbour(p, pm.rect(), kSkies[room & 7], QColor(30, 70, 110));
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPointSize(12);
  p.setFont(f);
  p.drawText(pm.rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignBottom, name);
  return pm;
}
