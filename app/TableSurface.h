// SPDX-License-Identifier: MIT
// Where the table picture reaches the screen inside the main window, scaled in full-screen mode.
// The scene paints into it; the main window maps pointer positions back to table pixels.
#pragma once

#include <QImage>
#include <QPlainTextEdit>
#include <QTransform>
#include <QWidget>
#include <functional>

#include "platform/resources/Picture.h"

class TTableSurface : public QWidget {
  Q_OBJECT
 public:
  explicit TTableSurface(QWidget* parent = nullptr);

  // The picture to show, in table pixels; unset or empty, a plain table is drawn.
  void SetPictureSource(std::function<const TPicture*()> source) { source_ = std::move(source); }
  // While set, this picture is shown instead (the hidden picture is being looked at).
  void SetOverride(const TPicture* picture);
  void SetScale(double scale);
  double Scale() const { return scale_; }
  // Table pixels to this surface's pixels. Painting and the mapping of pointer positions both
  // go through it, so a click lands on what is drawn under it.
  QTransform TableTransform() const { return QTransform::fromScale(scale_, scale_); }
  // The table's width in table pixels: the first location's (618 until one is shown).
  void SetTableWidth(int width);
  int TableWidth() const { return tableWidth_; }
  // Presents a rectangle of table pixels at once, even during a wait that holds the thread.
  void Present(const QRect& tableRect);
  const QImage& Placeholder();
  void SetStatusText(const QString& text);
  // Called once, when the table is first painted with a scene.
  static std::function<void()> firstShown;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintScaled(QPainter& p, const QImage& picture, const QRect& area);

  std::function<const TPicture*()> source_;
  const TPicture* override_ = nullptr;
  QImage placeholder_;
  QString status_;
  double scale_ = 1.0;
  int tableWidth_;
};

// The chat controls below the table, placed in client pixels less the table's height.
class TChatArea : public QWidget {
 public:
  explicit TChatArea(QWidget* parent) : QWidget(parent) {}
  QPlainTextEdit* history = nullptr;

 protected:
  // The history is anchored to all four sides of the client area.
  void resizeEvent(QResizeEvent*) override {
    if (history) history->setGeometry(0, 52, width(), height() > 52 ? height() - 52 : 0);
  }
};
