// SPDX-License-Identifier: MIT
// The player profile: a double click on a player row asks the server, and the lobby's idle loop
// shows the reply here once the asynchronous handler has taken it. It shows the player's class,
// per-game rank, points, wins and losses, e-mail, web page and notes (editable in my own member
// profile), the page and ignore controls, the IP address to admirals, and the kick, ban, promote
// and demote actions to officers, which the server decides.
#pragma once

#include <QDialog>
#include <QLabel>
#include <cstdint>
#include <functional>

#include "platform/netsprocket/NetSprocket.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TfrmQuillVane;

// A label that opens something when clicked (the e-mail and web page).
class TClickLabel : public QLabel {
 public:
  TClickLabel(QWidget* parent, std::function<void()> onClick);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
};

class TfrmProfile : public QDialog {
  Q_OBJECT
 public:
  TfrmProfile(TfrmQuillVane& core, QWidget* parent);

  // The selected player's profile is asked for; the reply is shown by ShowProfile.
  void RequestProfile();
  // Fills the dialog from the reply and runs it modally; 0 when there was nothing to show.
  int ShowProfile();
  // False when the profile cannot be shown (the reason has been shown).
  bool FormShow();
  void GameListChange();
  void OkClick();
  void CancelClick();
  void WebClick();
  void EmailClick();
  void PageMeClick();
  void KickClick();
  void BanClick();
  void PromoteClick();
  void DemoteClick();
  void ShowRankControls(bool iAmCaptain, bool iAmAdmiral, bool targetCaptain, bool targetAdmiral,
                        bool targetMember);
  void ShowGameStats();
  void SendProfileCommand(const char* targetName, std::int32_t type);

  QLabel* Name = nullptr;
  QLabel* Type = nullptr;
  QLabel* Rank = nullptr;
  QLabel* Points = nullptr;
  QLabel* Wins = nullptr;
  QLabel* Losses = nullptr;
  TClickLabel* Email = nullptr;
  TClickLabel* Web = nullptr;
  QLabel* NoEmail = nullptr;
  QLabel* NoWeb = nullptr;
  QLabel* Notes = nullptr;
  QLabel* IP = nullptr;
  QLabel* Icon = nullptr;
  QComboBox* GameList = nullptr;
  QLineEdit* EditEmail = nullptr;
  QLineEdit* EditWeb = nullptr;
  QPlainTextEdit* EditNotes = nullptr;
  QCheckBox* Ignore = nullptr;
  QCheckBox* AcceptPage = nullptr;
  QPushButton* PageMe = nullptr;
  QPushButton* Promote = nullptr;
  QPushButton* Demote = nullptr;
  QPushButton* Kick = nullptr;
  QPushButton* Ban = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Ok = nullptr;

  std::uint8_t TargetMember = 0;
  NSpPlayerID TargetPlayerId = 0;
  NSpPlayerID MyPlayerId = 0;
  char TargetName[32] = "";
  std::uint8_t IAmCaptain = 0, IAmAdmiral = 0, TargetIsCaptain = 0, TargetIsAdmiral = 0;
  // The game type of the target's row, whose statistics are shown first.
  int TargetGameType = -1;

 signals:
  // The dialog is filled and about to run (tests and the test hooks follow it).
  void profileShown();

 private:
  TfrmQuillVane& core_;
};

extern TfrmProfile* frmProfile;
