// SPDX-License-Identifier: MIT
#include "lobby/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <chrono>

#include "lobby/LobbyDialogs.h"
#include "lobby/LobbySettings.h"
#include "lobby/LobbyText.h"
#include "lobby/Mainserver.h"
#include "lobby/PackedTime.h"
#include "lobby/Quillvane.h"
#include "platform/waits/Waits.h"

using namespace lobby;

// Shows a player's profile in two steps. RequestProfile stores the selected player's id in
// TargetPlayerId, arms the core's request fields and sends the request; later ShowProfile has
// FormShow wait for the reply, which is read from core_.ProfileData, and then runs the dialog
// modally. FormShow's choice of which widgets are visible and enabled also steers OkClick, which
// sends or stores just the parts the user could edit. The rank buttons act at once by sending text
// commands to the host, while the controls are updated locally without waiting for an answer.
TfrmProfile* frmProfile = nullptr;

namespace {

// Counted in QString units, not bytes. MakeEdit receives it for the e-mail and web page fields,
// and the notes editor enforces it in its own textChanged handler.
constexpr int kMaxProfileText = 250;
// The reply is awaited this many packed units at most (about 30 seconds).
constexpr std::int64_t kReplyWaitUnits = 15;
// The notes have no "supplied" flag in the reply, so FormShow recognises missing notes by this
// exact text. If the two ever differed, the placeholder would land in the editor and OkClick would
// send it back as the player's notes.
constexpr const char* kNotSupplied = "<Not supplied>";

// The parent owns the label. Fixed captions pass a null name because nothing looks them up later.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                  int width, int height = 16) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (name) label->setObjectName(name);
  label->setGeometry(left, top, width, height);
  label->setTextFormat(Qt::PlainText);  // the texts are other players'
  return label;
}

// The counters arrive unsigned but are shown as signed 32-bit numbers, so 0xFFFFFFFF reads as "-1"
// and not 4294967295.
QString Decimal(std::uint32_t value) { return QString::number(std::int32_t(value)); }

void SetShown(QWidget* w, bool shown) { w->setVisible(shown); }

// Shown in a dialog that may not be on screen yet (a test drives it), so not isVisible().
bool Shown(const QWidget* w) { return !w->isHidden(); }

// A page of another player's profile opens only as a web address, never as a command or file.
std::string WebAddress(std::string text) {
  if (text.find("://") == std::string::npos) text = "http://" + text;
  return text;
}

}  // namespace

TClickLabel::TClickLabel(QWidget* parent, std::function<void()> onClick)
    : QLabel(parent), onClick_(std::move(onClick)) {
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
  setPalette(p);
}

// Acts on the release, so pressing on the label and letting go outside it cancels the click. The
// test of onClick_ matters because calling an empty std::function throws.
void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      onClick_)
    onClick_();
}

// The core is held by reference and must outlive the dialog. The value label, the "No..." label
// and the edit field of the e-mail and of the web page share one place; FormShow shows one of each
// three.
TfrmProfile::TfrmProfile(TfrmQuillVane& core, QWidget* parent) : QDialog(parent), core_(core) {
  setObjectName("frmProfile");
  setWindowTitle("Player Profile");
  SetUpWhiteDialog(this, 400, 495);

  Name = MakeLabel(this, "Name", "", 160, 8, 232, 20);
  QFont bold = Name->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  Name->setFont(bold);
  Type = MakeLabel(this, "Type", "", 160, 30, 232);
  Icon = new QLabel(this);
  Icon->setObjectName("Icon");
  Icon->setGeometry(160, 58, 16, 16);
  GameList = new QComboBox(this);
  GameList->setObjectName("GameList");
  GameList->setGeometry(182, 55, 210, 22);
  // Fires on changes made by code as well as by the user, which is why FormShow blocks the list's
  // signals while filling it.
  connect(GameList, &QComboBox::currentIndexChanged, this, [this] { GameListChange(); });
  const char* captions[] = {"Rank:", "Points:", "Wins:", "Losses:"};
  // Pointers to the members let one loop both create the four value labels and store them. The
  // rows are 20 pixels apart, at 86, 106, 126 and 146.
  QLabel** values[] = {&Rank, &Points, &Wins, &Losses};
  const char* names[] = {"Rank", "Points", "Wins", "Losses"};
  for (int i = 0; i < 4; ++i) {
    MakeLabel(this, nullptr, captions[i], 160, 86 + 20 * i, 60);
    *values[i] = MakeLabel(this, names[i], "", 230, 86 + 20 * i, 160);
  }
  IP = MakeLabel(this, "IP", "", 160, 170, 232);

  MakeLabel(this, nullptr, "E-mail:", 8, 196, 60);
  Email = new TClickLabel(this, [this] { EmailClick(); });
  Email->setObjectName("Email");
  Email->setGeometry(76, 196, 316, 16);
  NoEmail = MakeLabel(this, "NoEmail", "<Not available for Guests>", 76, 196, 316);
  EditEmail = MakeEdit(this, "EditEmail", 76, 192, 316, kMaxProfileText);
  MakeLabel(this, nullptr, "Web page:", 8, 224, 64);
  Web = new TClickLabel(this, [this] { WebClick(); });
  Web->setObjectName("Web");
  Web->setText("My Home Page");
  Web->setGeometry(76, 224, 316, 16);
  NoWeb = MakeLabel(this, "NoWeb", "<Not available for Guests>", 76, 224, 316);
  EditWeb = MakeEdit(this, "EditWeb", 76, 220, 316, kMaxProfileText);
  MakeLabel(this, nullptr, "Notes:", 8, 252, 60);
  Notes = MakeLabel(this, "Notes", "", 8, 270, 384, 96);
  Notes->setWordWrap(true);
  Notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  EditNotes = new QPlainTextEdit(this);
  EditNotes->setObjectName("EditNotes");
  EditNotes->setGeometry(8, 270, 384, 96);
  // QPlainTextEdit has no length limit of its own, so longer text is cut after the change. Setting
  // the cut text fires this handler again, but 260 characters have then become 250, the test fails
  // and the recursion ends.
  connect(EditNotes, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = EditNotes->toPlainText();
    if (text.size() > kMaxProfileText) EditNotes->setPlainText(text.left(kMaxProfileText));
  });

  Ignore = new QCheckBox("Ignore chat from this player", this);
  Ignore->setObjectName("Ignore");
  Ignore->setGeometry(8, 376, 260, 20);
  AcceptPage = new QCheckBox("Accept Page", this);
  AcceptPage->setObjectName("AcceptPage");
  AcceptPage->setGeometry(8, 398, 200, 20);
  PageMe = MakeButton(this, "PageMe", "Page Me!", 300, 380, false, 92);
  Promote = MakeButton(this, "Promote", "Promote", 8, 428);
  Demote = MakeButton(this, "Demote", "Demote", 88, 428);
  Kick = MakeButton(this, "Kick", "Kick", 168, 428);
  Ban = MakeButton(this, "Ban", "Ban", 248, 428);
  Cancel = MakeButton(this, "Cancel", "Cancel", 236, 462);
  Ok = MakeButton(this, "Ok", "Ok", 317, 462, true);
  connect(PageMe, &QPushButton::clicked, this, &TfrmProfile::PageMeClick);
  connect(Promote, &QPushButton::clicked, this, &TfrmProfile::PromoteClick);
  connect(Demote, &QPushButton::clicked, this, &TfrmProfile::DemoteClick);
  connect(Kick, &QPushButton::clicked, this, &TfrmProfile::KickClick);
  connect(Ban, &QPushButton::clicked, this, &TfrmProfile::BanClick);
  connect(Cancel, &QPushButton::clicked, this, &TfrmProfile::CancelClick);
  connect(Ok, &QPushButton::clicked, this, &TfrmProfile::OkClick);
}

// --- Asking and showing -------------------------------------------------------------------------

void TfrmMainServer::gQSvPlayerListHandleDblClick() {
  // A double click outside any row is ignored here, so it does not reach the "No player is
  // selected." message of RequestProfile.
  if (SelectedPlayerRow() >= 0) frmProfile->RequestProfile();
}

// Does nothing without a connection. RequestProfile has armed the request by then, but FormShow
// also tests LobbyGame and gives up before it would wait for a reply.
void TfrmQuillVane::SendProfileRequest(NSpPlayerID id) {
  if (!LobbyGame) return;
  LobbyMessage m = BuildProfileRequest(std::uint32_t(id));
  SendLobbyMessage(m);
}

// Only asks; nothing is shown on success. The id is read from the row now and kept in
// TargetPlayerId, which FormShow and the action buttons use from then on.
void TfrmProfile::RequestProfile() {
  const int row = frmMainServer->SelectedPlayerRow();
  if (row < 0) {
    core_.ShowServerMessage("No player is selected.");
    return;
  }
  std::uint32_t id = 0;
  if (!frmMainServer->GetListCell(&id, sizeof id, MakeListCellRef(kPlayerId, row),
                                  frmMainServer->gQSvPlayerListHandle)) {
    core_.ShowServerMessage("Error getting player's id for bio request");
    return;
  }
  TargetPlayerId = NSpPlayerID(id);
  // Armed before the request leaves, so a quick reply is not missed.
  core_.ProfileRequestId = TargetPlayerId;
  // Zero means a reply is awaited. FormCreate starts the flag at 1, and FormShow puts it back to 1
  // when the wait fails.
  core_.ProfileReplyArrived = 0;
  core_.SendProfileRequest(TargetPlayerId);
}

// The signal has to come before exec(), which blocks until the dialog closes. Ok returns 1 and
// Cancel returns 0, so a caller cannot tell Cancel from a profile that could not be shown.
int TfrmProfile::ShowProfile() {
  if (!FormShow()) return 0;
  emit profileShown();
  CentreOnOwner(this);
  return exec();
}

// The checks that can fail without the reply come first, so a player who has left is reported at
// once and not after the whole wait. The widgets are filled only when the reply is there.
bool TfrmProfile::FormShow() {
  // The reply is about the player asked for, whatever the list's selection has become since.
  std::uint32_t creator = 0;
  int row = 0;
  // The game creator code comes from the player's row if there still is one, otherwise from
  // GetPlayerGameCreator. Only when both fail is the profile given up.
  const bool listed = frmMainServer->FindPlayerRow(TargetPlayerId, row) &&
                      frmMainServer->GetListCell(&creator, sizeof creator,
                                                 MakeListCellRef(kPlayerCreatorCode, row),
                                                 frmMainServer->gQSvPlayerListHandle);
  if (!listed && !frmMainServer->GetPlayerGameCreator(TargetPlayerId, creator)) {
    core_.ShowServerMessage("Error getting player's game creator code for profile");
    return false;
  }
  // An unknown creator code is no error: -1 makes the game list below start at its first entry.
  if (!core_.FindGameTypeIndex(creator, TargetGameType)) TargetGameType = -1;

  MyPlayerId = core_.LobbyGame ? NSpPlayer_GetMyID(core_.LobbyGame) : 0;
  NSpPlayerInfoPtr info = nullptr;
  if (!core_.LobbyGame || NSpPlayer_GetInfo(core_.LobbyGame, TargetPlayerId, &info) != 0) {
    core_.ShowServerMessage("Couldn't find player info.");
    return false;
  }
  // Name and type are copied out because info must be released, and is not touched after that.
  // TargetName is also what the rank commands use to name the player to the host.
  StrCopy(LobbyPlayerName(*info).c_str(), TargetName, sizeof TargetName);
  TargetMember = info->type != NSpPlayerType(kGuestPlayerType) ? 1 : 0;
  NSpPlayer_ReleaseInfo(core_.LobbyGame, info);
  IAmCaptain = frmMainServer->IsPlayerInGroup(MyPlayerId, kCaptainGroup);
  TargetIsCaptain = frmMainServer->IsPlayerInGroup(TargetPlayerId, kCaptainGroup);
  IAmAdmiral = frmMainServer->IsPlayerInGroup(MyPlayerId, kAdmiralGroup);
  TargetIsAdmiral = frmMainServer->IsPlayerInGroup(TargetPlayerId, kAdmiralGroup);
  const bool pageable = frmMainServer->IsPlayerInGroup(TargetPlayerId, kPageableGroup);

  // A unit is about two seconds, so 15 units are about 30 seconds. The separate limit of 2 * 15 +
  // 2 = 32 seconds lies just beyond, so normally the reply or the packed clock ends the wait.
  const std::uint32_t start = PackedNow();
  HoldThreadUntil(
      [&] {
        return core_.ProfileReplyArrived ||
               PackedUnitsBetween(start, PackedNow()) > kReplyWaitUnits;
      },
      std::chrono::seconds(2 * kReplyWaitUnits + 2));
  // The request is closed whether or not the reply came, so the id does not stay armed after this
  // wait.
  core_.ProfileRequestId = 0;
  if (!core_.ProfileReplyArrived) {
    core_.ProfileReplyArrived = 1;
    core_.ShowServerMessage("Couldn't get player info.");
    return false;
  }

  const TLobbyProfileData& p = core_.ProfileData;
  const bool me = TargetPlayerId == MyPlayerId;
  // A guest looking at their own profile gets the read-only view, since only members can edit.
  const bool editable = me && core_.IsMember();
  {
    // Clearing, adding and selecting would each run GameListChange on a half-filled list. The
    // statistics are drawn once instead, by the ShowGameStats call below.
    const QSignalBlocker quiet(GameList);
    GameList->clear();
    // Menu slots count from 1. Each entry carries its game type index as data, because skipped
    // slots and menu order make the list position differ from the index into the statistics.
    for (int s = 1; s <= core_.MenuSlotCount && s <= kMaxGameTypes; ++s) {
      const int t = core_.MenuSlotGameType[s];
      if (t < 0 || t >= core_.GameTypeNameCount) continue;
      GameList->addItem(FromWindowsText(core_.GameTypeNames[t]), t);
    }
    // Finds the entry by game type, not by position: with types 4, 1 and 7 listed and target type
    // 1, it selects entry 1. A type not in the menu falls back to the first entry, and an empty
    // list keeps -1.
    int at = TargetGameType >= 0 ? GameList->findData(TargetGameType) : -1;
    if (at < 0 && GameList->count() > 0) at = 0;
    GameList->setCurrentIndex(at);
  }
  Name->setText(FromWindowsText(TargetName));
  Ignore->setChecked(core_.IsPlayerMuted(TargetPlayerId));
  // You cannot mute yourself; OkClick skips a disabled box.
  Ignore->setEnabled(!me);
  ShowGameStats();

  SetShown(Email, !editable && p.emailSupplied);
  SetShown(NoEmail, !editable && !p.emailSupplied);
  SetShown(Web, !editable && p.webPageSupplied);
  SetShown(NoWeb, !editable && !p.webPageSupplied);
  SetShown(Notes, !editable);
  SetShown(EditEmail, editable);
  SetShown(EditWeb, editable);
  SetShown(EditNotes, editable);
  const QString email = FromWindowsText(p.email), web = FromWindowsText(p.webPage),
                notes = FromWindowsText(p.notes);
  if (editable) {
    // What was never given is edited as empty, not as its placeholder.
    EditEmail->setText(p.emailSupplied ? email : QString());
    EditWeb->setText(p.webPageSupplied ? web : QString());
    EditNotes->setPlainText(notes == kNotSupplied ? QString() : notes);
  } else {
    (p.emailSupplied ? static_cast<QLabel*>(Email) : NoEmail)->setText(email);
    (p.webPageSupplied ? static_cast<QLabel*>(Web) : NoWeb)->setText(web);
    Notes->setText(notes);
  }

  SetShown(AcceptPage, me);
  SetShown(PageMe, !me);
  // The box shows the actual membership of the pageable group, not core_.AcceptPages, and OkClick
  // compares against the same group.
  if (me) {
    AcceptPage->setEnabled(true);
    AcceptPage->setChecked(pageable);
  } else {
    PageMe->setEnabled(pageable);
    PageMe->setText(pageable ? "Page Me!" : "Can't Page");
  }
  IP->setText("IP Address: " + FromWindowsText(p.ipAddress));
  ShowRankControls(IAmCaptain, IAmAdmiral, TargetIsCaptain, TargetIsAdmiral, TargetMember);
  return true;
}

void TfrmProfile::GameListChange() { ShowGameStats(); }

void TfrmProfile::ShowGameStats() {
  Icon->clear();
  // An empty list has no current data, which gives -1 and blanks the statistics. The bound keeps
  // the index inside the per-game arrays.
  const int t = GameList->currentData().isValid() ? GameList->currentData().toInt() : -1;
  if (t < 0 || t >= kMaxGameTypes) {
    for (QLabel* l : {Rank, Points, Wins, Losses}) l->clear();
    return;
  }
  Icon->setPixmap(frmMainServer->GameIconList[std::size_t(t)].pixmap(16, 16));
  const TLobbyProfileData& p = core_.ProfileData;
  // With no wins and no losses the rank and points mean nothing, so Rank reads "Unplayed" for a
  // member or "Guest" for a guest, and the other three stay blank.
  const bool unplayed = p.wins[t] + p.losses[t] == 0;
  Rank->setText(unplayed ? (TargetMember ? "Unplayed" : "Guest") : Decimal(p.rank[t]));
  Points->setText(unplayed ? QString() : Decimal(p.points[t]));
  Wins->setText(unplayed ? QString() : Decimal(p.wins[t]));
  Losses->setText(unplayed ? QString() : Decimal(p.losses[t]));
}

// Works only from its arguments, so FormShow can call it with the group state and the promote and
// demote handlers with the state they expect. The target's title is chosen in order: captain,
// admiral, guest, and blank for a plain member.
void TfrmProfile::ShowRankControls(bool iAmCaptain, bool iAmAdmiral, bool targetCaptain,
                                   bool targetAdmiral, bool targetMember) {
  Type->setText(targetCaptain   ? "Captain"
                : targetAdmiral ? "Admiral"
                : !targetMember ? "Guest"
                                : "");
  // An admiral may promote members and captains, demote captains, and kick or ban anyone but
  // another admiral. Guests have no rank to change, so Promote and Demote are hidden for them.
  if (iAmAdmiral) {
    SetShown(IP, true);
    SetShown(Promote, targetMember);
    SetShown(Demote, targetMember);
    Promote->setEnabled(!targetAdmiral);
    Demote->setEnabled(targetCaptain);
    for (QPushButton* b : {Kick, Ban}) {
      SetShown(b, true);
      b->setEnabled(!targetAdmiral);
    }
    return;
  }
  for (QWidget* w : {static_cast<QWidget*>(IP), static_cast<QWidget*>(Promote),
                     static_cast<QWidget*>(Demote)})
    SetShown(w, false);
  // A captain may kick or ban plain members and guests, but no captain or admiral. Everyone else
  // does not see the buttons.
  for (QPushButton* b : {Kick, Ban}) {
    SetShown(b, iAmCaptain);
    b->setEnabled(iAmCaptain && !targetCaptain && !targetAdmiral);
  }
}

// --- Actions ------------------------------------------------------------------------------------

void TfrmProfile::SendProfileCommand(const char* targetName, std::int32_t type) {
  // The command goes to the host alone and names the player by name, not by id.
  core_.SendLobbyText(targetName, type, kNSpHostOnly);
}

// The player is expected to leave, so every action on them is disabled after the one command. The
// next FormShow sets the buttons afresh.
void TfrmProfile::KickClick() {
  SendProfileCommand(TargetName, kLobbyKickMessage);
  for (QPushButton* b : {Promote, Demote, PageMe, Kick, Ban}) b->setEnabled(false);
}

void TfrmProfile::BanClick() {
  SendProfileCommand(TargetName, kLobbyBanMessage);
  for (QPushButton* b : {Promote, Demote, PageMe, Kick, Ban}) b->setEnabled(false);
}

// A member becomes a captain and a captain an admiral; a demoted captain is a member again.
void TfrmProfile::PromoteClick() {
  // The order matters: the old captain flag must be read before it is replaced. A captain (1,
  // admiral 0) becomes captain 0, admiral 1; a member (0, 0) becomes captain 1, admiral 0.
  TargetIsAdmiral = TargetIsCaptain;
  TargetIsCaptain = !TargetIsAdmiral;
  SendProfileCommand(TargetName, kLobbyPromoteMessage);
  ShowRankControls(IAmCaptain, IAmAdmiral, TargetIsCaptain, TargetIsAdmiral, TargetMember);
}

// Clearing both flags leaves Demote disabled and Promote enabled again when the controls are
// redrawn.
void TfrmProfile::DemoteClick() {
  TargetIsCaptain = 0;
  TargetIsAdmiral = 0;
  SendProfileCommand(TargetName, kLobbyDemoteMessage);
  ShowRankControls(IAmCaptain, IAmAdmiral, TargetIsCaptain, TargetIsAdmiral, TargetMember);
}

void TfrmProfile::PageMeClick() {
  if (core_.IsChatFlooding()) return;
  core_.SendPage(core_.LobbyGame, TargetPlayerId);
  core_.PlayLobbySound(31769);
}

void TfrmProfile::WebClick() { core_.OpenWebPage(WebAddress(ToWindowsText(Web->text()))); }

void TfrmProfile::EmailClick() {
  // The address alone: whatever follows it cannot add headers or attachments to the mail.
  QUrl mail;
  mail.setScheme("mailto");
  // DecodedMode takes the text literally, so a "?" in it is encoded as %3F and does not start a
  // query part.
  mail.setPath(Email->text().trimmed(), QUrl::DecodedMode);
  core_.OpenWebPage(mail.toString(QUrl::FullyEncoded).toStdString());
}

// Each part is guarded by the visibility FormShow gave its widget, so another player's profile
// sends no texts. The three texts are sent even when unchanged, and a full mute list is reported
// but does not keep the dialog open.
void TfrmProfile::OkClick() {
  if (Shown(Ignore) && Ignore->isEnabled() &&
      !core_.SetPlayerMuted(TargetPlayerId, Ignore->isChecked()))
    frmMainServer->AddLobbyChatLine("*** Your mute list is full: unmute someone first. ***");
  if (Shown(EditEmail))
    core_.SendLobbyText(ToWindowsText(EditEmail->text()), kLobbyEmailMessage, kNSpHostOnly);
  if (Shown(EditNotes))
    core_.SendLobbyText(ToWindowsText(EditNotes->toPlainText()), kLobbyNotesMessage,
                        kNSpHostOnly);
  if (Shown(EditWeb))
    core_.SendLobbyText(ToWindowsText(EditWeb->text()), kLobbyWebPageMessage, kNSpHostOnly);
  // Nothing is done unless the box differs from the present group membership. A change goes to the
  // core's flag, the group and the stored setting, which LoadLobbySettings reads at the next
  // start.
  const bool accept = AcceptPage->isChecked();
  if (Shown(AcceptPage) && AcceptPage->isEnabled() &&
      accept != frmMainServer->IsPlayerInGroup(MyPlayerId, kPageableGroup)) {
    core_.AcceptPages = accept ? 1 : 0;
    if (accept)
      LobbyAddToGroup(core_.LobbyGame, kPageableGroup, MyPlayerId);
    else
      LobbyRemoveFromGroup(core_.LobbyGame, kPageableGroup, MyPlayerId);
    core_.Settings.WriteBoolSetting(kBoolCode, kAcceptPagesId, accept);
  }
  done(QDialog::Accepted);
}

// Drops the unsent edits only; a kick, ban, promotion or demotion already sent is not taken back.
void TfrmProfile::CancelClick() { done(QDialog::Rejected); }
