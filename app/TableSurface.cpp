// SPDX-License-Identifier: MIT
#include "app/TableSurface.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "app/Main.h"

// Paints the table picture, or a felt placeholder while there is none, at a scale that may differ
// from 1. paintEvent picks the picture, then copies it directly at scale 1 or hands it to
// PaintScaled. The setters change the size or drop the cached placeholder and ask for a repaint,
// while Present repaints one rectangle immediately.
std::function<void()> TTableSurface::firstShown;

TTableSurface::TTableSurface(QWidget* parent) : QWidget(parent), tableWidth_(kTableAreaWidth) {
  // Qt no longer clears the background, so painting has to cover the area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(tableWidth_, kTableAreaHeight);
}

void TTableSurface::SetTableWidth(int width) {
  if (width <= 0 || width == tableWidth_) return;
  tableWidth_ = width;
  placeholder_ = QImage();
  // Applies the new width to the widget's size at the unchanged scale.
  SetScale(scale_);
}

// Keeps the pointer, not a copy: the picture must outlive its use here, until null or another is
// set.
void TTableSurface::SetOverride(const TPicture* picture) {
  override_ = picture;
  repaint();
}

void TTableSurface::SetScale(double scale) {
  // Zero or a negative scale counts as 1. A table 618 wide at 1.5 gives a surface 927 wide.
  scale_ = scale > 0 ? scale : 1.0;
  setFixedSize(static_cast<int>(std::lround(tableWidth_ * scale_)),
               static_cast<int>(std::lround(kTableAreaHeight * scale_)));
  update();
}

void TTableSurface::Present(const QRect& tableRect) {
  if (scale_ == 1.0) return repaint(tableRect);
  // The filter reaches a source pixel beyond the rectangle's edge.
  repaint(TableTransform().mapRect(QRectF(tableRect)).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void TTableSurface::SetStatusText(const QString& text) {
  status_ = text;
  placeholder_ = QImage();
  update();
}

// A plain felt table, shown until a location's scene is painted here.
const QImage& TTableSurface::Placeholder() {
  if (!placeholder_.isNull()) return placeholder_;
  placeholder_ = QImage(tableWidth_, kTableAreaHeight, QImage::Format_RGB32);
  QPainter p(&placeholder_);
  p.setRenderHint(QPainter::Antialiasing);
  // The radius is 0.7 of the width, so the middle of the left and right edges lies 0.5 / 0.7,
  // about 71%, of the way to the dark colour.
  QRadialGradient felt(tableWidth_ / 2.0, kTableAreaHeight / 2.0, tableWidth_ * 0.7);
  felt.setColorAt(0, QColor(40, 120, 70));
  felt.setColorAt(1, QColor(12, 56, 32));
  p.fillRect(placeholder_.rect(), felt);
  if (!status_.isEmpty()) {
    QFont font("Sans Serif", 12, QFont::Bold);
    p.setFont(font);
    const QRect box(tableWidth_ / 2 - 120, kTableAreaHeight / 2 - 22, 240, 44);
    p.setPen(QPen(QColor(230, 200, 120), 2));
    p.setBrush(QColor(20, 30, 24, 210));
    p.drawRoundedRect(box, 10, 10);
    p.setPen(QColor(250, 244, 225));
    p.drawText(box, Qt::AlignCenter, status_);
  }
  return placeholder_;
}

void TTableSurface::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The override wins over the source, which is asked again at each paint.
  const TPicture* scene = override_ ? override_ : source_ ? source_() : nullptr;
  QImage wrapped;
  if (scene && !scene->Empty())  // the words are Format_RGB32's layout already: no copy
    wrapped = QImage(reinterpret_cast<const uchar*>(scene->pixels.data()), scene->width,
                     scene->height, scene->width * 4, QImage::Format_RGB32);
  const QImage& picture = wrapped.isNull() ? Placeholder() : wrapped;
  if (!wrapped.isNull() && firstShown) {
    // Moved out and cleared before the call, so a paint set off by the report cannot run it twice.
    auto report = std::move(firstShown);
    firstShown = nullptr;
    report();
  }
  if (scale_ == 1.0) {
    p.drawImage(event->rect().topLeft(), picture, event->rect());
    return;
  }
  PaintScaled(p, picture, event->rect());
}

// Pixels are first repeated a whole number of times, then filtered down to the scale: edges stay
// sharp where plain filtering of the table's own pixels would blur each across the next.
void TTableSurface::PaintScaled(QPainter& p, const QImage& picture, const QRect& area) {
  const QTransform toSurface = TableTransform();
  // Maps the area back to table pixels, rounded outwards with one more pixel for the filter, and
  // cut to the picture.
  const QRect source = toSurface.inverted()
                           .mapRect(QRectF(area))
                           .toAlignedRect()
                           .adjusted(-1, -1, 1, 1)
                           .intersected(picture.rect());
  const QRect drawn = toSurface.mapRect(QRectF(picture.rect())).toAlignedRect();
  // Blackens whatever part of the area the picture does not reach.
  for (const QRect& band : QRegion(area).subtracted(drawn)) p.fillRect(band, Qt::black);
  if (source.isEmpty()) return;
  // A scale of 1.5 repeats each pixel 2 by 2, then filters the result down by 0.75.
  const int whole = static_cast<int>(std::ceil(scale_));
  const QImage repeated = picture.copy(source).scaled(source.size() * whole, Qt::IgnoreAspectRatio,
                                                      Qt::FastTransformation);
  // The widened source covers more than the area; the clip holds the drawing inside it.
  p.setClipRect(area);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(toSurface.mapRect(QRectF(source)), repeated);
}
