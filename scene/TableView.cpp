// SPDX-License-Identifier: MIT
// Shows the off-screen scene; the scene's presented rectangles repaint it at once.
#include "scene/TableView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "scene/Location.h"

// Shows the location form's off-screen picture in a widget. The constructor registers a presenter
// that repaints each presented rectangle immediately, and the destructor withdraws it so that the
// form can't call a dead widget. Painting copies the exposed part of the picture and blackens what
// lies beyond it.
TableView::TableView(TfrmLocation* location, QWidget* parent)
    : QWidget(parent), location_(location) {
  // Qt no longer clears the background first, so paintEvent has to cover the whole exposed
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (location_)
    location_->SetPresenter(
        [this](const TRect& r) {
          repaint(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        },
        this);
}

TableView::~TableView() {
  if (location_) location_->ClearPresenter(this);
}

QSize TableView::sizeHint() const {
  if (location_ && !location_->ScenePicture.Empty())
    return {location_->ScenePicture.width, location_->ScenePicture.height};
  // Used while there is no scene to take a size from.
  return {618, 420};
}

void TableView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const TPicture* scene = location_ ? &location_->ScenePicture : nullptr;
  if (!scene || scene->Empty()) {
    p.fillRect(event->rect(), Qt::black);
    return;
  }
  // The picture's words are already in Format_RGB32's layout: wrap them, no copy.
  const QImage image(reinterpret_cast<const uchar*>(scene->pixels.data()), scene->width,
                     scene->height, scene->width * 4, QImage::Format_RGB32);
  p.drawImage(event->rect().topLeft(), image, event->rect());
  const QRegion rest = QRegion(event->rect()).subtracted(QRect(0, 0, scene->width, scene->height));
  for (const QRect& r : rest) p.fillRect(r, Qt::black);
}
