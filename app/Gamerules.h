// SPDX-License-Identifier: MIT
// The rules dialog: shows and edits a copy of the rules record; only OK writes the rules in
// force. A network joiner sees the rules read-only. The Rules menu command opens it through
// ShowRulesDialog; the network game's Rules message refreshes an open one through FormShow.
#pragma once

#include <QDialog>

#include "engine/Cards.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class Tfrmgamerules : public QDialog {
  Q_OBJECT
 public:
  explicit Tfrmgamerules(QWidget* parent = nullptr);

  // The copy the dialog shows; its caller fills it before showing.
  TGameRules Rules{};

  void FormShow();
  void Button1Click();  // Help
  void Button2Click();  // Ok
  void Button3Click();  // Cancel
  void sandbagsClick();
  void allowBlindNilBidsClick();
  void allowBothPartnersToBidNilClick();
  bool Editable() const { return editable_; }

  QComboBox *gameTo, *handicap, *passCountNil, *passCountBlindNil, *leadStyle;
  QCheckBox *allowBlindNilBids, *allowBothPartnersToBidNil, *penalizeDoubleNilFailures;
  QCheckBox *tenForTwo, *sandbags;
  QComboBox *sandbagsCount, *sandbagsPenalty;
  QPushButton *Button1, *Button2, *Button3;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void EnableDependents();
  void ReadControls(TGameRules& rules) const;
  TGameRules filledFrom_{};
  bool editable_ = true;
};

extern Tfrmgamerules* frmgamerules;

// The menu command: fills the copy from the saved rules (solo, host) or the rules in force
// (joiner) and shows the dialog modally.
void ShowRulesDialog(QWidget* parent = nullptr);

// The controls' mappings between record values and item positions. A value no item holds maps
// to the nearest item (the lower one on a tie).
namespace rules_items {
int GameToIndex(int value);
int GameToValue(int index);
int HandicapIndex(int value);
int HandicapValue(int index);
int SandbagCountIndex(int value);
int SandbagCountValue(int index);
int SandbagPenaltyIndex(int value);
int SandbagPenaltyValue(int index);
int PassCountIndex(int value);  // 0..4
int LeadStyleIndex(int style);  // style 1..4 at 0..3
}  // namespace rules_items
