// SPDX-License-Identifier: MIT
// Talk bubbles: small borderless windows shaped like a speech bubble with a pointed tail or a
// thought bubble with a trail of three ellipses, placed so that the tail's tip touches a point
// of the table, hiding themselves a set time after their text was said. Four live for the run:
// bubLeft, bubCenter and bubRight for seats 2, 3 and 4, frmBubble for info bubbles.
#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <cstdint>

#include "engine/Hook.h"

class QLabel;
class QTimer;

// What the bubbles need from the main window and the settings.
struct TBubbleHooks {
  // Where a point of the table lies on the screen, through the table's scale in full screen.
  THook<QPoint(QPoint)> tableToScreen;
  // The main window is visible and the active window.
  THook<bool()> mainWindowActive;
  THook<int()> bubbleDuration;  // ticks
};
extern TBubbleHooks gBubbleHooks;
TBubbleHooks StandaloneBubbleHooks();

class TfrmBubble : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmBubble(QWidget* parent = nullptr);

  // Shapes the bubble to text and shows it with its tail's tip at (x, y) of the table, only
  // while the main window is visible and active. kind: 0, 1 speech; 2, 3 thought.
  void ShowBubbleText(int x, int y, const QString& text, std::uint64_t shownAt, int kind);
  // Sizes the bubble to text (when given) and builds its region; tip in the bubble's own
  // coordinates.
  QRegion MakeBubbleRegion(const QString* text, QPoint& tip, int kind);

  std::uint64_t BubbleShownAt = 0;
  QRegion BubbleRegion;
  std::uint8_t BubbleKind = 0;
  QLabel* Contents1 = nullptr;
  QTimer* Timer1 = nullptr;

 public slots:
  void Timer1Timer();

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  QPainterPath outline_;
};

extern TfrmBubble* frmBubble;
extern TfrmBubble* bubLeft;
extern TfrmBubble* bubCenter;
extern TfrmBubble* bubRight;
