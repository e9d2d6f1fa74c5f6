// SPDX-License-Identifier: MIT
// The table's presentation surface: a widget the size of the scene that shows the location
// form's off-screen scene. The scene presents rectangles through it synchronously, so they
// reach the screen during busy waits too. The main window embeds one.
#pragma once

#include <QWidget>

class TfrmLocation;

class TableView : public QWidget {
  Q_OBJECT
 public:
  explicit TableView(TfrmLocation* location, QWidget* parent = nullptr);
  ~TableView() override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TfrmLocation* location_;
};
