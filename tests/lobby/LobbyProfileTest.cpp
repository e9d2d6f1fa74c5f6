// SPDX-License-Identifier: MIT
// Player profiles through the lobby client in process: what the dialog shows to members, guests
// and officers, the controls each rank gets, my own profile's edits, officer actions as the
// server receives them, and replies that are late, doubled, about somebody else or unasked for.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "lobby/LobbySettings.h"
#include "lobby/Profile.h"
#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;

namespace lobbytest {
namespace {

// What the dialog shows, as a user reads it.
struct TProfileView {
  // The numbers stay as the text of their labels, so a blank points label ("") can be told apart
  // from "0".
  std::string name, type, rank, points, wins, losses;
  std::string email, web, notes;  // the label shown, or "edit: TEXT" for my own member profile
  std::string ip;                 // empty when hidden
  std::string pageMe;             // "enabled TEXT", "disabled TEXT" or "hidden"
  std::string acceptPage;         // "checked", "unchecked" or "hidden"
  bool ignoreEnabled = false;
  std::vector<std::string> games;
};

std::string Text(const QLabel* l) { return l->text().toStdString(); }

// Copies everything out at once, so a test can close the dialog inside its callback and check the
// values afterwards. isHidden() is used because it reports whether the widget itself was hidden,
// whatever the state of the window around it.
TProfileView Read(const TfrmProfile& p) {
  TProfileView v;
  v.name = Text(p.Name);
  v.type = Text(p.Type);
  v.rank = Text(p.Rank);
  v.points = Text(p.Points);
  v.wins = Text(p.Wins);
  v.losses = Text(p.Losses);
  auto shown = [](const QWidget* w) { return !w->isHidden(); };
  // An editor that is shown wins over both labels, and its content gets the "edit: " prefix even
  // when empty, so an empty editor reads "edit: " and not "". With neither editor nor label shown
  // the result is "?", which matches no expected text and makes the check fail.
  auto field = [&](const QLabel* label, const QLabel* none, const QWidget* edit, QString edited) {
    if (shown(edit)) return "edit: " + edited.toStdString();
    return shown(label) ? Text(label) : shown(none) ? Text(none) : std::string("?");
  };
  v.email = field(p.Email, p.NoEmail, p.EditEmail, p.EditEmail->text());
  v.web = field(p.Web, p.NoWeb, p.EditWeb, p.EditWeb->text());
  // Notes is passed as its own placeholder: there is no separate label for missing notes, so the
  // placeholder text is read from the same label.
  v.notes = field(p.Notes, p.Notes, p.EditNotes, p.EditNotes->toPlainText());
  v.ip = shown(p.IP) ? Text(p.IP) : "";
  v.pageMe = !shown(p.PageMe) ? "hidden"
                              : std::string(p.PageMe->isEnabled() ? "enabled " : "disabled ") +
                                    p.PageMe->text().toStdString();
  v.acceptPage = !shown(p.AcceptPage) ? "hidden"
                 : p.AcceptPage->isChecked() ? "checked"
                                             : "unchecked";
  v.ignoreEnabled = p.Ignore->isEnabled();
  for (int i = 0; i < p.GameList->count(); ++i) v.games.push_back(p.GameList->itemText(i).toStdString());
  return v;
}

// Hidden is tested first, so a button that is both hidden and disabled reads "hidden". A test that
// needs the enabled state of a hidden button must ask isEnabled() itself.
std::string State(const QPushButton* b) {
  return b->isHidden() ? "hidden" : b->isEnabled() ? "on" : "off";
}

// Each test signs on, then drives the one shared frmProfile through OpenProfile, or through
// DoubleClick and WhileShown separately when something must happen between the request and the
// reply.
class LobbyProfileTest : public LobbyClientTest {
 protected:
  // Adds one captain and one admiral to the accounts of the base fixture. The server is not
  // started here but in SignOn, which lets a test alter accounts first.
  void SetUp() override {
    LobbyClientTest::SetUp();
    server.AddAccount(Account("Cora", "cp", 2, 900, kCaptain));
    server.AddAccount(Account("Abel", "ap", 1, 5000, kAdmiral));
  }

  void SignOn(const char* name, const char* password, bool guest = false) {
    StartServer();
    MakeClient();
    ASSERT_TRUE(SignOnAs(name, password, guest));
  }

  // Double-clicks the player's row; while the profile is shown, act runs (and what it leaves
  // open is cancelled). False when no profile was shown within the bound.
  bool OpenProfile(const std::string& name, const std::function<void(TfrmProfile&)>& act,
                   std::chrono::milliseconds bound = std::chrono::milliseconds(15000)) {
    // A name without a row fails at once, since && skips the wait; otherwise the full bound may be
    // spent waiting for the dialog.
    return DoubleClick(name) && WhileShown(act, bound);
  }
  // True means that the row was found and clicked, not that a profile came back. The row must
  // already be listed, which is why tests wait on PlayerNames() first.
  bool DoubleClick(const std::string& name) {
    QTreeWidget* list = frmMainServer->gQSvPlayerListHandle;
    QTreeWidgetItem* item = nullptr;
    // The loop does not stop at the first match, so if two rows carry the same name the later one
    // is clicked.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(kPlayerName + 1).toStdString() == name)
        item = list->topLevelItem(i);
    if (!item) return false;
    list->clearSelection();
    item->setSelected(true);
    // QTest's double click carries no press of its own, which an item view needs first.
    const QPoint at = list->visualItemRect(item).center();
    // The clicks go to the viewport because an item view takes its mouse events there, and
    // visualItemRect gives viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
  }
  // Polls with a timer rather than looking once after the click. A timer also fires inside a
  // nested event loop, so act still runs if the dialog holds its opener in a loop of its own. The
  // result is true only when act ran and the dialog closed again within the bound.
  bool WhileShown(const std::function<void(TfrmProfile&)>& act,
                  std::chrono::milliseconds bound = std::chrono::milliseconds(15000)) {
    bool ran = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (ran || !frmProfile->isVisible()) return;
      // Set before act is called: if act lets events run, the timer can fire again while the
      // dialog is still open, and act would otherwise be entered a second time.
      ran = true;
      act(*frmProfile);
      if (frmProfile->isVisible()) frmProfile->CancelClick();
    });
    watch.start(5);
    // The timer is local and stops when this returns, so the references its handler holds to ran
    // and act do not outlive them.
    return Until([&] { return ran && !frmProfile->isVisible(); }, bound);
  }

  // Gives the texts in the order of the server's log, one for each message of this kind, so a
  // doubled or missing message shows up as a different vector.
  std::vector<std::string> SentTexts(std::int32_t what) {
    std::vector<std::string> texts;
    for (const Received& r : server.Log())
      if (r.what == what) {
        std::string text;
        ReadText(reinterpret_cast<const NSpMessageHeader*>(r.bytes.data()), TextForm::kMacRoman,
                 256, &text);
        texts.push_back(text);
      }
    return texts;
  }
};

// Calls ShowRankControls directly, with a client but no sign-on. The same dialog serves all the
// rows in turn, so a control that one rank pair hides or disables must be set back by the next, or
// the later row fails.
TEST_F(LobbyProfileTest, EachRankSeesTheOfficerControlsItsRankAllows) {
  MakeClient();
  struct Case {
    const char* who;
    bool iCaptain, iAdmiral, targetCaptain, targetAdmiral, targetMember;
    const char* type;
    bool ip;
    const char *promote, *demote, *kick;  // "hidden", "on" or "off"; Ban as Kick
  };
  // The rules behind the rows: captains can kick only those who are no officers, admirals anyone
  // but another admiral. Promote and Demote appear to admirals alone and never for a guest. A
  // plain member can be promoted but not demoted, a captain both, and an admiral neither.
  const Case cases[] = {
      {"member on member", 0, 0, 0, 0, 1, "", false, "hidden", "hidden", "hidden"},
      {"member on guest", 0, 0, 0, 0, 0, "Guest", false, "hidden", "hidden", "hidden"},
      {"member on captain", 0, 0, 1, 0, 1, "Captain", false, "hidden", "hidden", "hidden"},
      {"member on admiral", 0, 0, 0, 1, 1, "Admiral", false, "hidden", "hidden", "hidden"},
      {"captain on member", 1, 0, 0, 0, 1, "", false, "hidden", "hidden", "on"},
      {"captain on guest", 1, 0, 0, 0, 0, "Guest", false, "hidden", "hidden", "on"},
      {"captain on captain", 1, 0, 1, 0, 1, "Captain", false, "hidden", "hidden", "off"},
      {"captain on admiral", 1, 0, 0, 1, 1, "Admiral", false, "hidden", "hidden", "off"},
      {"admiral on member", 0, 1, 0, 0, 1, "", true, "on", "off", "on"},
      {"admiral on guest", 0, 1, 0, 0, 0, "Guest", true, "hidden", "hidden", "on"},
      {"admiral on captain", 0, 1, 1, 0, 1, "Captain", true, "on", "on", "on"},
      {"admiral on admiral", 0, 1, 0, 1, 1, "Admiral", true, "off", "off", "off"},
  };
  TfrmProfile& p = *frmProfile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    p.ShowRankControls(c.iCaptain, c.iAdmiral, c.targetCaptain, c.targetAdmiral, c.targetMember);
    EXPECT_EQ(Text(p.Type), c.type);
    EXPECT_EQ(!p.IP->isHidden(), c.ip);
    EXPECT_EQ(State(p.Promote), c.promote);
    EXPECT_EQ(State(p.Demote), c.demote);
    EXPECT_EQ(State(p.Kick), c.kick);
    EXPECT_EQ(State(p.Ban), c.kick);
  }
}

TEST_F(LobbyProfileTest, AMemberSeesAnotherMembersRecordAndCanIgnoreHim) {
  SignOn("Ann", "pw");
  // The four numbers of the standing come back below as rank "7", points "300", wins "5" and
  // losses "2".
  const NSpPlayerID dora = server.AddSyntheticPlayer("Dora", 0, 0, Standing{7, 300, 5, 2});
  // Two names are Ann herself and Dora; before that Dora may have no row to double-click.
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  TProfileView v;
  ASSERT_TRUE(OpenProfile("Dora", [&](TfrmProfile& p) {
    v = Read(p);
    p.Ignore->setChecked(true);
    p.OkClick();
  }));
  EXPECT_EQ(v.name, "Dora");
  EXPECT_EQ(v.type, "");
  EXPECT_EQ(v.rank, "7");
  EXPECT_EQ(v.points, "300");
  EXPECT_EQ(v.wins, "5");
  EXPECT_EQ(v.losses, "2");
  EXPECT_EQ(v.email, "<Not supplied>");
  EXPECT_EQ(v.web, "<Not supplied>");
  EXPECT_EQ(v.notes, "<Not supplied>");
  EXPECT_EQ(v.ip, "");
  EXPECT_EQ(v.pageMe, "enabled Page Me!");
  EXPECT_EQ(v.acceptPage, "hidden");
  EXPECT_TRUE(v.ignoreEnabled);
  EXPECT_EQ(v.games, std::vector<std::string>{"Ruvezo"});
  EXPECT_EQ(State(frmProfile->Kick), "hidden");
  EXPECT_TRUE(Core().IsPlayerMuted(dora));
  // Ok on another's profile sends none of the profile texts.
  Idle(std::chrono::milliseconds(100));
  // That nothing was sent cannot be waited for, so the idle time before this gives a stray message
  // the chance to arrive and be counted.
  for (std::int32_t what : {kLobbyEmailMessage, kLobbyWebPageMessage, kLobbyNotesMessage})
    EXPECT_EQ(server.Count(what), 0) << what;

  // A player who takes no pages cannot be paged; an unplayed game of a guest reads "Guest".
  const NSpPlayerID gus = server.AddSyntheticPlayer("Gus", 0, 1);
  // Membership of the pageable group decides the button: outside it Gus reads "disabled Can't
  // Page", while Dora above read "enabled Page Me!".
  NSpGroup_RemovePlayer(server.Game(), kPageableGroup, gus);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 3; }));
  ASSERT_TRUE(OpenProfile("Gus", [&](TfrmProfile& p) { v = Read(p); }));
  EXPECT_EQ(v.type, "Guest");
  EXPECT_EQ(v.rank, "Guest");
  EXPECT_EQ(v.points, "");
  EXPECT_EQ(v.email, "<Not available for Guest>");
  EXPECT_EQ(v.pageMe, "disabled Can't Page");
}

TEST_F(LobbyProfileTest, MyOwnMemberProfileIsEditedAndSentOnOk) {
  // Email and notes are filled in before sign-on, and the web page is left without a value so that
  // the empty editor is covered as well.
  server.FindAccount("Ann")->email = "ann@example.com";
  server.FindAccount("Ann")->notes = "Plays late";
  SignOn("Ann", "pw");
  const NSpPlayerID me = Core().MyRow.playerId;
  // Checked first, because the wait for the group to lose this player further down would prove
  // nothing if he had not been in it.
  ASSERT_TRUE(server.InGroup(kPageableGroup, me));
  TProfileView v;
  ASSERT_TRUE(OpenProfile("Ann", [&](TfrmProfile& p) {
    v = Read(p);
    p.EditEmail->setText("ann@example.org");
    p.EditWeb->setText("www.example.org/ann");
    // 300 characters go in and 250 are expected in the account below, so this covers the length
    // limit on notes.
    p.EditNotes->setPlainText(QString(300, 'n'));
    p.AcceptPage->setChecked(false);
    p.OkClick();
  }));
  EXPECT_EQ(v.email, "edit: ann@example.com");
  EXPECT_EQ(v.web, "edit: ") << "nothing given is edited as empty, not as its placeholder";
  EXPECT_EQ(v.notes, "edit: Plays late");
  EXPECT_EQ(v.pageMe, "hidden");
  EXPECT_EQ(v.acceptPage, "checked");
  EXPECT_FALSE(v.ignoreEnabled);
  // The web page is the last of the three texts to be sent, so once it has been counted the other
  // two are in the log and the accounts can be checked.
  ASSERT_TRUE(Until([&] { return server.Count(kLobbyWebPageMessage) == 1; }));
  std::vector<std::int32_t> order;
  // The range runs from the email to the notes code and takes in the web page code too; other
  // traffic in the log is passed over.
  for (const Received& r : server.Log())
    if (r.what >= kLobbyEmailMessage && r.what <= kLobbyNotesMessage) order.push_back(r.what);
  EXPECT_EQ(order,
            (std::vector<std::int32_t>{kLobbyEmailMessage, kLobbyNotesMessage, kLobbyWebPageMessage}));
  EXPECT_EQ(server.FindAccount("Ann")->email, "ann@example.org");
  EXPECT_EQ(server.FindAccount("Ann")->webPage, "www.example.org/ann");
  EXPECT_EQ(server.FindAccount("Ann")->notes, std::string(250, 'n'));
  // Pages are no longer accepted, and that is remembered.
  ASSERT_TRUE(Until([&] { return !server.InGroup(kPageableGroup, me); }));
  EXPECT_EQ(Core().AcceptPages, 0);
  const TSettingValue* stored = Stored(LobbyValueName(kBoolCode, kAcceptPagesId));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->dword, 0u);
}

// A guest has no editors even on his own profile, but the page checkbox is still there, unlike on
// somebody else's profile.
TEST_F(LobbyProfileTest, MyOwnGuestProfileShowsLabelsOnly) {
  SignOn("Gus", "", true);
  TProfileView v;
  ASSERT_TRUE(OpenProfile("Gus", [&](TfrmProfile& p) { v = Read(p); }));
  EXPECT_EQ(v.type, "Guest");
  EXPECT_EQ(v.rank, "Guest");
  EXPECT_EQ(v.email, "<Not available for Guest>");
  EXPECT_EQ(v.web, "<Not available for Guest>");
  EXPECT_EQ(v.notes, "<Not available for Guest>");
  EXPECT_EQ(v.acceptPage, "checked");
}

TEST_F(LobbyProfileTest, ACaptainKicksAMemberByTheNameTheServerKnows) {
  SignOn("Cora", "cp");
  // The word filter would make the name "Soleake": the server would look for somebody else.
  const NSpPlayerID target = AddPlayer("Shitake", 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  TProfileView v;
  std::vector<std::string> after;
  ASSERT_TRUE(OpenProfile("Shitake", [&](TfrmProfile& p) {
    v = Read(p);
    EXPECT_EQ(State(p.Kick), "on");
    EXPECT_EQ(State(p.Ban), "on");
    EXPECT_EQ(State(p.Promote), "hidden");
    p.KickClick();
    // Read with isEnabled() and not State(): Promote and Demote are hidden from a captain and
    // would read "hidden". All five must be off as soon as Kick is clicked, before Ok.
    for (QPushButton* b : {p.Promote, p.Demote, p.PageMe, p.Kick, p.Ban})
      after.push_back(b->isEnabled() ? "on" : "off");
    p.OkClick();
  }));
  EXPECT_EQ(v.ip, "") << "captains see no address";
  EXPECT_EQ(after, std::vector<std::string>(5, "off"));
  // Back to one name: the kicked player has left the list, which shows that the server acted on
  // the message and did not merely receive it.
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 1; }));
  EXPECT_EQ(SentTexts(kLobbyKickMessage), std::vector<std::string>{"Shitake"});
  EXPECT_TRUE(server.RefusedActions().empty());
  EXPECT_EQ(server.NameOf(target), "");
}

TEST_F(LobbyProfileTest, AnAdmiralPromotesAndDemotesAndSeesTheAddress) {
  SignOn("Abel", "ap");
  // A real connection instead of a synthetic player, so there is an address to show: 127.0.0.1.
  // Joining the room's group as well brings her into the player list.
  nsptest::Peer cora;
  ASSERT_TRUE(JoinAs(cora, "Cora", "cp"));
  ASSERT_EQ(NSpGroup_AddPlayer(cora.ref, TestLobbyServer::Room(0), cora.Id()), 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  std::vector<std::string> seen;
  // Adds one line per call to seen, so the states before and after each click are compared as a
  // single sequence.
  auto controls = [&](TfrmProfile& p) {
    seen.push_back(Text(p.Type) + ": promote " + State(p.Promote) + ", demote " +
                   State(p.Demote) + ", kick " + State(p.Kick));
  };
  TProfileView v;
  ASSERT_TRUE(OpenProfile("Cora", [&](TfrmProfile& p) {
    v = Read(p);
    controls(p);
    // The controls change in the open dialog straight away: the second entry already reads
    // "Admiral" with all three buttons off, before Ok is clicked.
    p.PromoteClick();
    controls(p);
    p.OkClick();
  }));
  EXPECT_EQ(v.ip, "IP Address: 127.0.0.1");
  ASSERT_TRUE(Until([&] { return server.OfficerLevel(cora.Id()) == kAdmiral; }));
  // Opened again once the server holds the new level, to check that a fresh reply gives the same
  // controls as the click did.
  ASSERT_TRUE(OpenProfile("Cora", [&](TfrmProfile& p) {
    controls(p);
    p.OkClick();
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"Captain: promote on, demote on, kick on",
                                            "Admiral: promote off, demote off, kick off",
                                            "Admiral: promote off, demote off, kick off"}));

  // A member promoted becomes a captain; a captain demoted a member again.
  nsptest::Peer bob;
  ASSERT_TRUE(JoinAs(bob, "Bob", "bb"));
  ASSERT_EQ(NSpGroup_AddPlayer(bob.ref, TestLobbyServer::Room(0), bob.Id()), 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 3; }));
  seen.clear();
  ASSERT_TRUE(OpenProfile("Bob", [&](TfrmProfile& p) {
    controls(p);
    p.PromoteClick();
    controls(p);
    // Promoting and demoting within one dialog brings Bob back to where he began, so the first and
    // third entries are equal.
    p.DemoteClick();
    controls(p);
    p.OkClick();
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{": promote on, demote off, kick on",
                                            "Captain: promote on, demote on, kick on",
                                            ": promote on, demote off, kick on"}));
  // The demotion is the later of Bob's two actions, so after this wait his promotion is in the log
  // too, behind Cora's from the first half.
  ASSERT_TRUE(Until([&] { return server.Count(kLobbyDemoteMessage) == 1; }));
  EXPECT_EQ(SentTexts(kLobbyPromoteMessage), (std::vector<std::string>{"Cora", "Bob"}));
  EXPECT_EQ(server.OfficerLevel(bob.Id()), kNotOfficer);
}

TEST_F(LobbyProfileTest, OnlyTheReplyAboutThePlayerAskedForIsShownAndOnlyOnce) {
  SignOn("Ann", "pw");
  AddPlayer("Dora", 0);
  AddPlayer("Eve", 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 3; }));
  // Used where no dialog is expected: such a check lasts its whole bound, which would be 15
  // seconds each by default.
  const auto quiet = std::chrono::milliseconds(400);

  // About somebody else: nothing is shown.
  server.SetProfileCue(ProfileCue::kWrongPlayer);
  EXPECT_FALSE(OpenProfile("Dora", [](TfrmProfile&) {}, quiet));
  // Left out: nothing either, and the next request still works.
  server.SetProfileCue(ProfileCue::kLeaveOut);
  EXPECT_FALSE(OpenProfile("Dora", [](TfrmProfile&) {}, quiet));
  // Doubled: one dialog.
  server.SetProfileCue(ProfileCue::kTwice);
  int shown = 0;
  ASSERT_TRUE(OpenProfile("Dora", [&](TfrmProfile&) { ++shown; }));
  // Watches on after the first dialog has closed, since a second reply could only open another one
  // then. The count staying at 1 shows that it was dropped.
  EXPECT_FALSE(WhileShown([&](TfrmProfile&) { ++shown; }, quiet));
  EXPECT_EQ(shown, 1);
  // Unasked for: nothing.
  server.Send(server.ServerMessage(kLobbyMemberProfileMessage, Core().MyRow.playerId, ""));
  EXPECT_FALSE(WhileShown([](TfrmProfile&) {}, quiet));

  // The selection moving on before the reply does not put another name on it.
  server.SetProfileCue(ProfileCue::kAnswer);
  std::string name;
  // The request is made without waiting for the dialog, so the selection can be moved to Eve
  // before the reply is handled.
  ASSERT_TRUE(DoubleClick("Dora"));
  QTreeWidget* list = frmMainServer->gQSvPlayerListHandle;
  list->clearSelection();
  int eve = 0;
  ASSERT_TRUE(frmMainServer->FindPlayerRow(server.FindByName("Eve"), eve));
  list->topLevelItem(eve)->setSelected(true);
  ASSERT_TRUE(WhileShown([&](TfrmProfile& p) { name = Text(p.Name); }));
  EXPECT_EQ(name, "Dora");
  // messages.front() is evaluated only if the check fails, so it is not called on an empty list.
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(LobbyProfileTest, PagesWebPagesAndMailOpenOnlyAsWhatTheyAre) {
  // The question mark must reach the mail program as part of the address: it is expected as %3F
  // below, so "attach" is not taken for a mail option.
  server.FindAccount("Bob")->email = "bob@example.com?attach=/etc/passwd";
  server.FindAccount("Bob")->webPage = "www.example.com/bob";
  SignOn("Ann", "pw");
  nsptest::Peer bob;
  ASSERT_TRUE(JoinAs(bob, "Bob", "bb"));
  ASSERT_EQ(NSpGroup_AddPlayer(bob.ref, TestLobbyServer::Room(0), bob.Id()), 0);
  // Bob joins the pageable group explicitly; without it his profile would offer no page button to
  // click.
  ASSERT_EQ(NSpGroup_AddPlayer(bob.ref, kPageableGroup, bob.Id()), 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  // Drops what sign-on and the joins may have played, so that the single sound expected below
  // belongs to the clicks in the dialog.
  sounds.clear();
  ASSERT_TRUE(OpenProfile("Bob", [&](TfrmProfile& p) {
    p.PageMeClick();
    p.WebClick();
    p.EmailClick();
    // WebClick works from the label's text, so changing the label is enough to try another kind of
    // address. No third entry in pages_ means that the file address was not opened.
    p.Web->setText("file:///etc/passwd");
    p.WebClick();
    p.OkClick();
  }));
  ASSERT_TRUE(Until([&] { return bob.Count(kLobbyPageMessage) == 1; }));
  EXPECT_EQ(sounds, std::vector<int>{31769});
  EXPECT_EQ(pages_.pages, (std::vector<std::string>{"http://www.example.com/bob",
                                                     "mailto:bob@example.com%3Fattach=/etc/passwd"}));

  // A page from the profile counts against flood control like a line of chat.
  SetPackedClock([] { return PackDosDateTime(2090, 5, 1, 12, 0, 0); });
  // With the clock fixed, all calls fall at the same moment. Each call counts as a line: four
  // pass, and the page that follows is the fifth and is held back.
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(Core().IsChatFlooding());
  ASSERT_TRUE(OpenProfile("Bob", [&](TfrmProfile& p) {
    p.PageMeClick();
    p.OkClick();
  }));
  Idle(std::chrono::milliseconds(200));
  // Still the one page from the first dialog; the idle time before this would have let a second
  // one arrive.
  EXPECT_EQ(bob.Count(kLobbyPageMessage), 1);
}

}  // namespace
}  // namespace lobbytest
