// SPDX-License-Identifier: MIT
// The main window: the table and the chat area below it.
#pragma once

#include <QMainWindow>

class Tfrmmain : public QMainWindow {
  Q_OBJECT
 public:
  explicit Tfrmmain(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool tableShown_ = false;
};

extern Tfrmmain* frmmain;
