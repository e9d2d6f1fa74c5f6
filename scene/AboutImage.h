// SPDX-License-Identifier: MIT
// The About box: the program's picture with its version. Poked at the right moment (a first
// click in a minute that equals its hour, such as 10:10) it answers up to eight times a run.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <string>

class QLabel;

struct TAboutHooks {
  std::function<std::string()> formatVersion;  // default "1.0"
  std::function<void(int wave)> playSoundOnChannel0;
  std::function<QDateTime()> now;  // default the local clock
};
extern TAboutHooks gAboutHooks;

class TfrmAboutImage : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAboutImage(QWidget* parent = nullptr);

  void FormShow();
  void Image1Click();
  void VersionClick();

  QLabel* Image1;
  QLabel* Version;

  // The poke state lives for the whole run; tests start it afresh.
  static void ResetPokes();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfrmAboutImage* frmAboutImage;

// The eight replies, in order.
extern const char* const kPokeReplies[8];
