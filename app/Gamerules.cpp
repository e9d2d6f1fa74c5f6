// SPDX-License-Identifier: MIT
#include "app/Gamerules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>
#include <cstdlib>
#include <cstring>

#include "app/DialogHooks.h"
#include "engine/Tables.h"
#include "netgame/Roles.h"

// Fills a modal dialog from a rules record, lets the player edit it and, on Ok, writes the result
// to the global rules. ShowRulesDialog picks the source record and stores it in Rules; showing the
// dialog then runs FormShow, which keeps a snapshot and turns each value into a list position or a
// check mark. Ok goes the other way through ReadControls, compares with the snapshot and publishes
// only a real change. The rules_items tables link both directions, so their order has to match the
// item texts given in the constructor. One dialog object, held here, serves every opening.
Tfrmgamerules* frmgamerules = nullptr;

namespace rules_items {
namespace {

// Position i here is the value behind item i of the matching list, so a table and its item texts
// must change together. The ascending order also matters: Nearest settles ties by position.
constexpr std::array kGameTo = {250, 500, 1000, 1500, 2000};
constexpr std::array kHandicap = {-100, -50, -25, 0, 25, 50, 100};
constexpr std::array kSandbagCount = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 25};
constexpr std::array kSandbagPenalty = {50, 75, 100, 125, 150, 200, 250};
// Value and position are the same number in this table, which is why ReadControls can store the
// list position directly.
constexpr std::array kPassCount = {0, 1, 2, 3, 4};
constexpr std::array kLeadStyle = {1, 2, 3, 4};

// Linear search by absolute distance. With kGameTo and 750, both 500 and 1000 are 250 away; the
// strict comparison keeps the earlier find, so the result is position 1.
template <std::size_t N>
int Nearest(const std::array<int, N>& items, int value) {
  int best = 0;
  for (int i = 1; i < int(N); ++i)
    if (std::abs(long(items[i]) - value) < std::abs(long(items[best]) - value)) best = i;
  return best;
}

// Clamps the position before indexing, so -1, which a combo box reports when nothing is selected,
// gives the first item and a position past the end gives the last.
template <std::size_t N>
int At(const std::array<int, N>& items, int index) {
  return items[index < 0 ? 0 : index >= int(N) ? N - 1 : index];
}

}  // namespace

int GameToIndex(int value) { return Nearest(kGameTo, value); }
int GameToValue(int index) { return At(kGameTo, index); }
int HandicapIndex(int value) { return Nearest(kHandicap, value); }
int HandicapValue(int index) { return At(kHandicap, index); }
// A count of 17 is 2 away from 15 and 3 away from 20, so it shows as position 10, and
// SandbagCountValue(10) reads back 15.
int SandbagCountIndex(int value) { return Nearest(kSandbagCount, value); }
int SandbagCountValue(int index) { return At(kSandbagCount, index); }
int SandbagPenaltyIndex(int value) { return Nearest(kSandbagPenalty, value); }
int SandbagPenaltyValue(int index) { return At(kSandbagPenalty, index); }
int PassCountIndex(int value) { return Nearest(kPassCount, value); }
int LeadStyleIndex(int style) { return Nearest(kLeadStyle, style); }

}  // namespace rules_items

using namespace rules_items;

namespace {

// The parent owns the new box. Items keep the order given, and that order is what the value tables
// rely on.
QComboBox* DropDown(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(name);
  return box;
}

// Compares just the fields that have a control, one by one, so anything else in the record can't
// make the rules count as changed.
bool SameShownRules(const TGameRules& a, const TGameRules& b) {
  return a.gameTo == b.gameTo && a.handicap == b.handicap && a.leadStyle == b.leadStyle &&
         a.passCountNil == b.passCountNil && a.passCountBlindNil == b.passCountBlindNil &&
         a.sandbags == b.sandbags && a.sandbagsCount == b.sandbagsCount &&
         a.sandbagsPenalty == b.sandbagsPenalty && a.tenForTwo == b.tenForTwo &&
         a.allowBlindNilBids == b.allowBlindNilBids &&
         a.allowBothPartnersToBidNil == b.allowBothPartnersToBidNil &&
         a.penalizeDoubleNilFailures == b.penalizeDoubleNilFailures;
}

}  // namespace

Tfrmgamerules::Tfrmgamerules(QWidget* parent) : QDialog(parent) {
  setObjectName("frmgamerules");
  setWindowTitle("Rules");
  setModal(true);
  // Both pass lists share these texts; the position of each equals its number of cards.
  const auto passes = {"No Cards", "1 Card", "2 Cards", "3 Cards", "4 Cards"};
  gameTo = DropDown(this, "gameTo",
                    {"250 points", "500 points", "1000 points", "1500 points", "2000 points"});
  // "None" stands at position 3, where kHandicap holds 0.
  handicap = DropDown(
      this, "handicap",
      {"-100 points", "-50 points", "-25 points", "None", "25 points", "50 points", "100 points"});
  passCountNil = DropDown(this, "passCountNil", passes);
  passCountBlindNil = DropDown(this, "passCountBlindNil", passes);
  leadStyle = DropDown(this, "leadStyle",
                       {"Dealer's Left Leads Any Card", "High Bidder Leads Any Card",
                        "Two of Clubs Leads", "Two of Clubs Leads, All Play Lowest"});
  allowBlindNilBids = Check(this, "allowBlindNilBids", "Allow Blind Nil Bids");
  allowBothPartnersToBidNil = Check(this, "allowBothPartnersToBidNil", "Allow Double Nil");
  penalizeDoubleNilFailures =
      Check(this, "penalizeDoubleNilFailures", "Penalize Failed Double Nil Bids");
  tenForTwo = Check(this, "tenForTwo", "Play Ten for Two");
  sandbags = Check(this, "sandbags", "Penalize Sandbags:");
  sandbagsCount =
      DropDown(this, "sandbagsCount",
               {"5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "20", "25"});
  sandbagsPenalty =
      DropDown(this, "sandbagsPenalty", {"50", "75", "100", "125", "150", "200", "250"});
  Button1 = new QPushButton("Help", this);
  Button2 = new QPushButton("Ok", this);
  Button3 = new QPushButton("Cancel", this);
  Button1->setObjectName("Button1");
  Button2->setObjectName("Button2");
  Button3->setObjectName("Button3");
  // Enter therefore answers the dialog with Ok.
  Button2->setDefault(true);

  // Captions right-aligned against one column of lists of one width; the options below start
  // where the lists do.
  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  form->setVerticalSpacing(6);
  // The empty third column takes the spare width, so the captions and lists stay together on the
  // left.
  form->setColumnStretch(2, 1);
  int row = 0;
  auto labelled = [&](const char* text, QComboBox* control) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setBuddy(control);
    form->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(control, row++, 1);
  };
  labelled("Play To:", gameTo);
  labelled("Handicap Me:", handicap);
  labelled("Nil Bid Passes:", passCountNil);
  labelled("Blind Nil Passes:", passCountBlindNil);
  labelled("Lead Style:", leadStyle);
  // The common width comes from leadStyle, whose item texts are the longest, so the shorter texts
  // of the other lists fit as well.
  for (QComboBox* box : {gameTo, handicap, passCountNil, passCountBlindNil})
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  const int listWidth = leadStyle->sizeHint().width();
  for (QComboBox* box : {gameTo, handicap, passCountNil, passCountBlindNil, leadStyle})
    box->setFixedWidth(listWidth);
  auto* checks = new QVBoxLayout;
  checks->setSpacing(6);
  checks->addWidget(allowBlindNilBids);
  checks->addWidget(allowBothPartnersToBidNil);
  // Indents by the check mark's width plus its gap, which puts this option under the caption text
  // of the one it depends on.
  auto* indented = new QHBoxLayout;
  indented->addSpacing(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
  indented->addWidget(penalizeDoubleNilFailures);
  checks->addLayout(indented);
  checks->addWidget(tenForTwo);
  auto* bags = new QHBoxLayout;
  bags->setSpacing(6);
  bags->addWidget(sandbags);
  bags->addWidget(sandbagsCount);
  bags->addWidget(new QLabel("sandbags are a ", this));
  bags->addWidget(sandbagsPenalty);
  bags->addWidget(new QLabel("point penalty", this));
  bags->addStretch();
  checks->addLayout(bags);
  // Spans the list column and the stretching one, so the long sandbag row isn't held to the width
  // of the lists.
  form->addLayout(checks, row++, 1, 1, 2);
  // The platform's order of the buttons; their own clicks answer the dialog.
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Button2, QDialogButtonBox::AcceptRole);
  buttons->addButton(Button3, QDialogButtonBox::RejectRole);
  buttons->addButton(Button1, QDialogButtonBox::HelpRole);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(12, 12, 12, 12);
  page->setSpacing(10);
  page->addLayout(form);
  page->addWidget(rule);
  page->addWidget(buttons);
  // Keeps the dialog at the size its layout asks for; the user can't resize it.
  page->setSizeConstraint(QLayout::SetFixedSize);

  connect(Button1, &QPushButton::clicked, this, &Tfrmgamerules::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tfrmgamerules::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &Tfrmgamerules::Button3Click);
  // The clicked signal comes from the user's action and not from setChecked, so filling the
  // controls in FormShow doesn't run these handlers.
  connect(sandbags, &QCheckBox::clicked, this, &Tfrmgamerules::sandbagsClick);
  connect(allowBlindNilBids, &QCheckBox::clicked, this, &Tfrmgamerules::allowBlindNilBidsClick);
  connect(allowBothPartnersToBidNil, &QCheckBox::clicked, this,
          &Tfrmgamerules::allowBothPartnersToBidNilClick);
}

// The dialog object is reused, so the controls are refilled from Rules on showing rather than once
// in the constructor.
void Tfrmgamerules::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void Tfrmgamerules::FormShow() {
  setFocus();
  // Taken before any control is read back, this is the state Button2Click compares with to see
  // whether anything changed.
  filledFrom_ = Rules;
  gameTo->setCurrentIndex(GameToIndex(Rules.gameTo));
  handicap->setCurrentIndex(HandicapIndex(Rules.handicap));
  passCountNil->setCurrentIndex(PassCountIndex(Rules.passCountNil));
  passCountBlindNil->setCurrentIndex(PassCountIndex(Rules.passCountBlindNil));
  leadStyle->setCurrentIndex(LeadStyleIndex(Rules.leadStyle));
  allowBlindNilBids->setChecked(Rules.allowBlindNilBids != 0);
  allowBothPartnersToBidNil->setChecked(Rules.allowBothPartnersToBidNil != 0);
  penalizeDoubleNilFailures->setChecked(Rules.penalizeDoubleNilFailures != 0);
  tenForTwo->setChecked(Rules.tenForTwo != 0);
  sandbags->setChecked(Rules.sandbags != 0);
  sandbagsCount->setCurrentIndex(SandbagCountIndex(Rules.sandbagsCount));
  sandbagsPenalty->setCurrentIndex(SandbagPenaltyIndex(Rules.sandbagsPenalty));
  // Must be set before the loop below and before EnableDependents, since both read it. The four
  // controls missing from the loop depend on a check box as well and are left to EnableDependents.
  editable_ = IsSoloOrHost();
  for (QWidget* control : std::initializer_list<QWidget*>{gameTo, handicap, allowBlindNilBids,
                                                          allowBothPartnersToBidNil, sandbags,
                                                          tenForTwo, passCountNil, leadStyle})
    control->setEnabled(editable_);
  EnableDependents();
}

// A dependent control needs both the right to edit and its own check box. For a joiner editable_
// is false, so all four stay disabled whatever is checked. Disabling leaves their values alone, so
// they return unchanged when the box is checked again.
void Tfrmgamerules::EnableDependents() {
  sandbagsCount->setEnabled(editable_ && sandbags->isChecked());
  sandbagsPenalty->setEnabled(editable_ && sandbags->isChecked());
  passCountBlindNil->setEnabled(editable_ && allowBlindNilBids->isChecked());
  penalizeDoubleNilFailures->setEnabled(editable_ && allowBothPartnersToBidNil->isChecked());
}

void Tfrmgamerules::sandbagsClick() { EnableDependents(); }
void Tfrmgamerules::allowBlindNilBidsClick() { EnableDependents(); }
void Tfrmgamerules::allowBothPartnersToBidNilClick() { EnableDependents(); }

// Overwrites only the fields with a control and leaves the rest of the record as it was. Disabled
// controls are read too, so a sandbag count survives while the penalty is switched off.
void Tfrmgamerules::ReadControls(TGameRules& rules) const {
  rules.gameTo = GameToValue(gameTo->currentIndex());
  rules.handicap = HandicapValue(handicap->currentIndex());
  rules.passCountNil = passCountNil->currentIndex();
  rules.passCountBlindNil = passCountBlindNil->currentIndex();
  // Styles start at 1 and positions at 0: the third item, position 2, is stored as style 3. This
  // is the inverse of LeadStyleIndex.
  rules.leadStyle = std::uint8_t(leadStyle->currentIndex() + 1);
  rules.allowBlindNilBids = allowBlindNilBids->isChecked();
  rules.allowBothPartnersToBidNil = allowBothPartnersToBidNil->isChecked();
  rules.penalizeDoubleNilFailures = penalizeDoubleNilFailures->isChecked();
  rules.tenForTwo = tenForTwo->isChecked();
  rules.sandbags = sandbags->isChecked();
  rules.sandbagsCount = SandbagCountValue(sandbagsCount->currentIndex());
  rules.sandbagsPenalty = SandbagPenaltyValue(sandbagsPenalty->currentIndex());
}

// Topic 5 is kHelpRulesDialog in THelpTopic.
void Tfrmgamerules::Button1Click() { DialogShowHelp(5); }

void Tfrmgamerules::Button2Click() {
  // A Rules message may have refreshed the dialog; a joiner never writes.
  if (!editable_ || !IsSoloOrHost()) {
    accept();
    return;
  }
  // Rules takes the edited values here, while filledFrom_ still holds those from before the edit.
  ReadControls(Rules);
  // With nothing changed, the globals stay untouched and no message goes out.
  if (SameShownRules(Rules, filledFrom_)) {
    accept();
    return;
  }
  // Has to be read before gGameRules is overwritten below; afterwards the old setting is gone and
  // the switch couldn't be detected.
  const bool hadSandbags = gGameRules.sandbags != 0;
  gSavedGameRules = Rules;
  gGameRules = Rules;
  // Only turning the sandbag penalty on or off updates the score pad here; a new count or penalty
  // alone doesn't.
  if (hadSandbags != (Rules.sandbags != 0)) DialogUpdateScorePad();
  if (IsNetworkGame()) gDialogHooks.sendRules(Rules);
  accept();
}

// Edits live in the controls until Ok, so cancelling needs no undo.
void Tfrmgamerules::Button3Click() { reject(); }

void ShowRulesDialog(QWidget* parent) {
  // Created on first use and kept, so the parent argument counts only on the first call.
  if (!frmgamerules) frmgamerules = new Tfrmgamerules(parent ? parent : DialogMainWindow());
  // Must come before exec, which shows the dialog and so makes FormShow copy Rules into the
  // controls. Edits that were cancelled earlier are replaced here as well.
  frmgamerules->Rules = IsSoloOrHost() ? gSavedGameRules : gGameRules;
  CentreWindowOn(frmgamerules, MainWindowArea());
  frmgamerules->exec();
}
