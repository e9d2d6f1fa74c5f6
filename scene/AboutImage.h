// SPDX-License-Identifier: MIT
// The About box: the program's picture with its version. Poked at the right moment (a first
// click in a minute that equals its hour, such as 10:10) it answers up to eight times a run.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <string>

#include "engine/Hook.h"

class QLabel;

struct TAboutHooks {
  THook<std::string()> formatVersion;
  THook<void(int wave)> playSoundOnChannel0;
  THook<QDateTime()> now;
};
extern TAboutHooks gAboutHooks;
TAboutHooks StandaloneAboutHooks();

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
