// SPDX-License-Identifier: MIT
// The boss screen: a fake chart application shown over the game (File > Boss Coming). Its own
// 100 ms timer draws the chart, raises the counters and keeps the network game polled.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TfrmBoss : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBoss(QWidget* parent = nullptr);

  void FormShow();
  void FormHide();
  void Timer1Timer();
  void Button1Click();

  QLabel* Image1;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
  QLabel *Label7, *Label8, *Label9, *Label10;
  QProgressBar* ProgressBar1;
  QTimer* Timer1;
  QPushButton* Button1;

  const QImage& Chart() const { return chart_; }
  int PenX() const { return x_; }
  int PenY() const { return y_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ClearChart();
  QImage chart_;
  int x_ = 0, y_ = 0;
  bool hidScorePad_ = false;
};

extern TfrmBoss* frmBoss;

// r mod n for a fresh random value, 0 when n is 0.
int BossRandom(int n);

// The menu command: shows the boss screen modally.
void ShowBossScreen(QWidget* parent = nullptr);
