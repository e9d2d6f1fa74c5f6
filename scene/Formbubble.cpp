// SPDX-License-Identifier: MIT
// Talk bubbles.
#include "scene/Formbubble.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "engine/Utilities.h"

TfrmBubble* frmBubble = nullptr;
TfrmBubble* bubLeft = nullptr;
TfrmBubble* bubCenter = nullptr;
TfrmBubble* bubRight = nullptr;

// Defaults: table points are taken as screen points, the main window counts as active and a bubble
// lasts 300 ticks.
TBubbleHooks StandaloneBubbleHooks() {
  return {
      .tableToScreen = Standalone([](QPoint p) { return p; }),
      .mainWindowActive = Standalone([] { return true; }),
      .bubbleDuration = Standalone([] { return 300; }),
  };
}
TBubbleHooks gBubbleHooks = StandaloneBubbleHooks();

namespace {
// The tail heights are the strip kept free below the body. kMaxWidth equals kWrapWidth plus both
// margins: 190 + 2 * 5 = 200.
constexpr int kSpeechTail = 20, kThoughtTail = 38, kWrapWidth = 190, kMargin = 5;
constexpr int kMinWidth = 50, kMaxWidth = 200, kMinHeight = 20;
constexpr int kLabelMinWidth = 75;
}  // namespace

TfrmBubble::TfrmBubble(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  // Together with the no-focus flag this keeps a new bubble from taking activation away from the
  // main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  QFont f = font();
  f.setPixelSize(11);
  setFont(f);
  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumWidth(kMaxWidth);
  Contents1 = new QLabel(this);
  Contents1->setTextFormat(Qt::PlainText);  // other players' words are never markup
  Contents1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Contents1->setWordWrap(true);
  Contents1->setGeometry(kMargin, kMargin, kLabelMinWidth, 13);
  Timer1 = new QTimer(this);
  // Expiry is polled, so a bubble can outlast its duration by about half a second.
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TfrmBubble::Timer1Timer);
}

// With text it measures, resizes and fills the label. With null it keeps the present size and only
// rebuilds the shape, as paintEvent needs. Both ways replace outline_.
QRegion TfrmBubble::MakeBubbleRegion(const QString* text, QPoint& tip, int kind) {
  const bool thought = kind == 2 || kind == 3;
  const int t = thought ? kThoughtTail : kSpeechTail;
  if (text) {
    const QFontMetrics fm(font());
    const QRect measured = fm.boundingRect(QRect(0, 0, kWrapWidth, 100000),
                                           Qt::TextWordWrap | Qt::TextExpandTabs, *text);
    // A measured width of 30 becomes 75 and the window 85 wide; one of 300 becomes 190 and the
    // window 200. Empty text still gets the height of one line.
    const int w = std::clamp(measured.width(), kLabelMinWidth, kWrapWidth);
    const int h = std::max(measured.height(), fm.height());
    Contents1->setGeometry(kMargin, kMargin, w, h);
    Contents1->setText(*text);
    resize(std::clamp(2 * kMargin + w, kMinWidth, kMaxWidth),
           std::max(kMinHeight, 2 * kMargin + t + h));
  }
  const int W = width(), H = height();
  QPainterPath body;
  body.addRoundedRect(QRectF(0, 0, W, H - t), 7, 7);
  QPainterPath tail;
  QRegion trail;
  if (thought) {
    tail.addEllipse(QRectF(W - 32, H - 37, 22, 13));
    tail.addEllipse(QRectF(W - 30, H - 22, 15, 10));
    tail.addEllipse(QRectF(W - 30, H - 10, 10, 10));
    trail = QRegion(W - 32, H - 37, 22, 13, QRegion::Ellipse)
                .united(QRegion(W - 30, H - 22, 15, 10, QRegion::Ellipse))
                .united(QRegion(W - 30, H - 10, 10, 10, QRegion::Ellipse));
    tip = QPoint(W - 30, H);
  } else {
    // The tail's root lies one pixel above the body's lower edge, so the two overlap and join.
    const QPolygon poly({QPoint(W - 30, H - t - 1), QPoint(W - 35, H), QPoint(W - 20, H - t - 1),
                         QPoint(W - 30, H - t - 1)});
    tail.addPolygon(poly);
    trail = QRegion(poly, Qt::WindingFill);
    tip = QPoint(W - 35, H);
  }
  // The path is kept for drawing the border; the region returned is the window's mask.
  outline_ = body.united(tail);
  return QRegion(body.toFillPolygon().toPolygon(), Qt::WindingFill).united(trail);
}

void TfrmBubble::ShowBubbleText(int x, int y, const QString& said, std::uint64_t shownAt,
                                int kind) {
  QString text = said;
  const QPoint at = gBubbleHooks.tableToScreen(QPoint(x, y));
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenTop = screen ? screen->geometry().top() : 0;
  // Each pass removes one line, so the loop ends at the latest with a single line, which is shown
  // even if it sticks out above the screen.
  for (;;) {
    BubbleKind = std::uint8_t(kind);
    QPoint tip;
    BubbleRegion = MakeBubbleRegion(&text, tip, kind);
    setMask(BubbleRegion);
    // An 85 by 43 speech bubble has its tip at (50, 43); for the screen point (400, 300) it moves
    // to (350, 257).
    move(at.x() - tip.x(), at.y() - tip.y());
    // a bubble that would leave the top of the screen drops its oldest lines
    const int lf = text.indexOf('\n');
    if (pos().y() >= screenTop || lf < 0) break;
    text = text.mid(lf + 1);
  }
  // By now text, shape and position are already set; only the showing and the new start time are
  // skipped.
  if (!gBubbleHooks.mainWindowActive()) return;
  BubbleShownAt = shownAt;
  show();
  raise();
  repaint();
  Timer1->start();
}

void TfrmBubble::Timer1Timer() {
  const int duration = gBubbleHooks.bubbleDuration();
  // A negative duration counts as zero. Converted to unsigned as it is, it would become huge and
  // the bubble would stay up.
  if (TickCount60() - BubbleShownAt > std::uint64_t(std::max(0, duration))) {
    hide();
    Timer1->stop();
  }
}

void TfrmBubble::paintEvent(QPaintEvent*) {
  QPoint tip;
  // Null text avoids a resize in the middle of painting. The label, a child widget, draws the
  // words itself.
  MakeBubbleRegion(nullptr, tip, BubbleKind);
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // The path's right and bottom edges lie at the full width and height, just past the last pixel;
  // half a pixel back brings them inside.
  p.translate(-0.5, -0.5);
  // Merging body and tail removes the line that would otherwise cross the tail's root.
  p.drawPath(outline_.simplified());
}

// Tying the timer to visibility means a hidden bubble does no polling.
void TfrmBubble::showEvent(QShowEvent*) { Timer1->start(); }
void TfrmBubble::hideEvent(QHideEvent*) { Timer1->stop(); }
void TfrmBubble::closeEvent(QCloseEvent*) { Timer1->stop(); }
