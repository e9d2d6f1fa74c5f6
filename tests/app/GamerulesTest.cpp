// SPDX-License-Identifier: MIT
// The rules dialog: mappings, dependent enabling, OK and Cancel in each role.
#include "app/Gamerules.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <cstring>
#include <vector>

#include "app/DialogHooks.h"
#include "engine/Tables.h"
#include "tests/app/DialogTestSupport.h"

namespace {

// Fills the rules dialog from a rule record, works its controls and buttons, and checks which
// copies of the rules change. Show hands a record to the dialog and runs FormShow, which sets the
// controls; Button2Click is OK and Button3Click is Cancel. OK writes what the controls show to
// both gGameRules and gSavedGameRules unless the role is joiner. The hooks are replaced by a
// counter and a list, so score pad refreshes and rules sent to other players can be counted. The
// role and the rules are globals, and are therefore set before the dialog is made.
class GamerulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTestApp();
    SetRole(TRole::Solo);
    gGameRules = gSavedGameRules = kDefaultGameRules;
    // Starts from the standalone hooks so that the ones not replaced below keep a working default.
    gDialogHooks = StandaloneDialogHooks();
    gDialogHooks.updateScorePad = [this] { ++scorePadUpdates; };
    gDialogHooks.sendRules = [this](const TGameRules& r) { sent.push_back(r); };
    dialog = std::make_unique<Tfrmgamerules>();
  }
  void TearDown() override {
    // The dialog goes first, then the hooks, because the replaced hooks capture this fixture and
    // must not outlive it.
    dialog.reset();
    SetRole(TRole::Solo);
    gDialogHooks = StandaloneDialogHooks();
  }
  // Calls FormShow directly, so the controls are filled without a window on the screen.
  void Show(const TGameRules& rules) {
    dialog->Rules = rules;
    dialog->FormShow();
  }
  std::unique_ptr<Tfrmgamerules> dialog;
  int scorePadUpdates = 0;
  std::vector<TGameRules> sent;
};

TEST(RulesItems, ListedAndUnlistedValues) {
  using namespace rules_items;
  // stored is the value in a record, expectedIndex the list entry it selects, and shownValue what
  // that entry stands for. The last two differ from a plain round trip when the stored value is
  // not in the list: 700 selects entry 1 and comes back as 500, and -7 selects entry 0 and comes
  // back as 50.
  struct Case {
    int (*index)(int);
    int (*value)(int);
    int stored, expectedIndex, shownValue;
  };
  const Case cases[] = {
      {GameToIndex, GameToValue, 250, 0, 250},
      {GameToIndex, GameToValue, 2000, 4, 2000},
      {GameToIndex, GameToValue, 700, 1, 500},  // nearest listed value
      {GameToIndex, GameToValue, 99999, 4, 2000},
      {HandicapIndex, HandicapValue, -100, 0, -100},
      {HandicapIndex, HandicapValue, 0, 3, 0},
      {HandicapIndex, HandicapValue, 30, 4, 25},
      {SandbagCountIndex, SandbagCountValue, 20, 11, 20},
      {SandbagCountIndex, SandbagCountValue, 25, 12, 25},
      {SandbagCountIndex, SandbagCountValue, 18, 11, 20},
      {SandbagPenaltyIndex, SandbagPenaltyValue, 200, 5, 200},
      {SandbagPenaltyIndex, SandbagPenaltyValue, 150, 4, 150},
      {SandbagPenaltyIndex, SandbagPenaltyValue, -7, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(c.index(c.stored), c.expectedIndex);
    // Starts from the expected index, not the computed one, so an error in one direction does not
    // hide or cause a failure in the other.
    EXPECT_EQ(c.value(c.expectedIndex), c.shownValue);
  }
}

TEST_F(GamerulesTest, RoundTripWritesBothCopies) {
  TGameRules rules = kDefaultGameRules;
  rules.sandbags = 1, rules.sandbagsCount = 20, rules.sandbagsPenalty = 200;
  rules.leadStyle = kLeadTwoOfClubsLow, rules.handicap = -50;
  // gGameRules keeps the defaults here. Finding 20 sandbags in it after OK shows that OK writes
  // the full record, not just the controls touched after Show.
  gSavedGameRules = rules;
  Show(rules);
  EXPECT_EQ(dialog->sandbagsCount->currentIndex(), 11);
  EXPECT_EQ(dialog->sandbagsPenalty->currentIndex(), 5);
  EXPECT_EQ(dialog->leadStyle->currentIndex(), 3);
  EXPECT_EQ(dialog->handicap->currentIndex(), 1);

  // Entry 3 of the list stands for 1500, the value both copies must hold afterwards.
  dialog->gameTo->setCurrentIndex(3);
  dialog->tenForTwo->setChecked(true);
  dialog->Button2Click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // by value: a packed record's 32-bit fields may be misaligned
  EXPECT_EQ(int{gSavedGameRules.gameTo}, 1500);
  EXPECT_EQ(int{gGameRules.gameTo}, 1500);
  EXPECT_EQ(gGameRules.tenForTwo, 1);
  EXPECT_EQ(int{gGameRules.sandbagsCount}, 20);
  EXPECT_EQ(gGameRules.leadStyle, kLeadTwoOfClubsLow);
  EXPECT_TRUE(sent.empty());  // solo: no network message
}

TEST_F(GamerulesTest, DependentControlsFollowTheirBoxes) {
  TGameRules rules = kDefaultGameRules;
  rules.sandbags = 0, rules.allowBlindNilBids = 0, rules.allowBothPartnersToBidNil = 0;
  Show(rules);
  EXPECT_FALSE(dialog->sandbagsCount->isEnabled());
  EXPECT_FALSE(dialog->sandbagsPenalty->isEnabled());
  EXPECT_FALSE(dialog->passCountBlindNil->isEnabled());
  EXPECT_FALSE(dialog->penalizeDoubleNilFailures->isEnabled());
  // click() acts as the user would and emits clicked as well as toggled; setChecked() would emit
  // only toggled. The sandbags box governs two controls, the other two boxes one each.
  dialog->sandbags->click();
  dialog->allowBlindNilBids->click();
  dialog->allowBothPartnersToBidNil->click();
  EXPECT_TRUE(dialog->sandbagsCount->isEnabled());
  EXPECT_TRUE(dialog->sandbagsPenalty->isEnabled());
  EXPECT_TRUE(dialog->passCountBlindNil->isEnabled());
  EXPECT_TRUE(dialog->penalizeDoubleNilFailures->isEnabled());
}

TEST_F(GamerulesTest, SandbagChangeRefreshesTheScorePad) {
  TGameRules rules = kDefaultGameRules;
  rules.sandbags = 1;
  // Both copies start with sandbags on, so the click turns the rule off and OK sees a real change.
  // The pad must be refreshed exactly once for it.
  gGameRules = gSavedGameRules = rules;
  Show(rules);
  dialog->sandbags->click();
  dialog->Button2Click();
  EXPECT_EQ(gGameRules.sandbags, 0);
  EXPECT_EQ(scorePadUpdates, 1);
}

TEST_F(GamerulesTest, JoinerSeesEverythingDisabledAndOkChangesNothing) {
  SetRole(TRole::Joiner);
  TGameRules received = kDefaultGameRules;
  // The three governing rules are on, so their dependent controls would be enabled in another
  // role. Finding them disabled shows that the joiner's role overrides the boxes.
  received.gameTo = 1000, received.sandbags = 1, received.allowBlindNilBids = 1;
  received.allowBothPartnersToBidNil = 1;
  gGameRules = received;
  Show(received);
  for (QWidget* w : dialog->findChildren<QComboBox*>()) EXPECT_FALSE(w->isEnabled());
  for (QWidget* w : dialog->findChildren<QCheckBox*>()) EXPECT_FALSE(w->isEnabled());
  // A disabled combo box can still be changed by code. This puts 250 on show, which OK must not
  // carry into the rules, where the host's 1000 has to stay.
  dialog->gameTo->setCurrentIndex(0);
  const TGameRules savedBefore = gSavedGameRules;
  dialog->Button2Click();
  EXPECT_EQ(int{gGameRules.gameTo}, 1000);
  // Compares the whole record byte by byte, so a change to a field this test does not name would
  // show too.
  EXPECT_EQ(std::memcmp(&gSavedGameRules, &savedBefore, sizeof savedBefore), 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(GamerulesTest, HostSendsOnlyRealChanges) {
  SetRole(TRole::Host);
  // The first OK follows no edit and must send nothing. The second follows one edit and must send
  // one record, with the same lead style stored in both local copies.
  Show(gSavedGameRules);
  dialog->Button2Click();
  EXPECT_TRUE(sent.empty());
  Show(gSavedGameRules);
  dialog->leadStyle->setCurrentIndex(2);
  dialog->Button2Click();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].leadStyle, kLeadTwoOfClubs);
  EXPECT_EQ(gSavedGameRules.leadStyle, kLeadTwoOfClubs);
  EXPECT_EQ(gGameRules.leadStyle, kLeadTwoOfClubs);
}

TEST_F(GamerulesTest, UnlistedValueIsWrittenAsShown) {
  TGameRules odd = kDefaultGameRules;
  odd.gameTo = 700;  // a damaged or foreign value
  gGameRules = gSavedGameRules = odd;
  Show(odd);
  // Nothing is edited, yet OK still replaces 700 by the nearest listed value, 500, because it
  // writes what the controls show and not what was stored.
  dialog->Button2Click();
  EXPECT_EQ(int{gGameRules.gameTo}, 500);
  EXPECT_EQ(int{gSavedGameRules.gameTo}, 500);
}

TEST_F(GamerulesTest, CancelKeepsEverything) {
  Show(gSavedGameRules);
  dialog->gameTo->setCurrentIndex(4);
  dialog->Button3Click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(int{gSavedGameRules.gameTo}, 500);
  // Rules is not assigned again, so this shows that the dialog's own record also survived the
  // cancelled edit: entry 1 is 500, not the 2000 chosen before.
  dialog->FormShow();
  EXPECT_EQ(dialog->gameTo->currentIndex(), 1);
}

}  // namespace
