// SPDX-License-Identifier: MIT
// Program services: version, help, folders, sibling programs, the player summary, the menu
// state, the display mode, the hidden picture and the settings against the real windows.
#include "app/GamehelpersServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/Main.h"
#include "app/Scorepad.h"
#include "app/Settings.h"
#include "app/TableSurface.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetPlayers.h"
#include "netgame/Roles.h"
#include "platform/resources/Windows1252.h"
#include "platform/settings/SettingsStore.h"
#include "platform/waits/Waits.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/Songs.h"

// SwitchToProgram sets this before it closes the main window, so the closing code can already read
// it. Nothing in these services sets it back to 0, as the program is then on its way out.
std::uint8_t TfrmGameHelpers::SwitchingProgram = 0;

namespace {

// The string resource holding "major,minor,stage,build" in hexadecimal.
constexpr std::uint32_t kVersionString = 52000;

// Help pages by topic 1..9.
constexpr const char* kHelpPages[] = {nullptr,
                                      "pgs/credits.htm",
                                      "pgs/rules.htm",
                                      "pgs/strategy.htm",
                                      "pgs/interface.htm",
                                      "pgs/rules_dialog.htm",
                                      "pgs/opponents.htm",
                                      "pgs/preferences.htm",
                                      "pgs/server.htm",
                                      "pgs/puppet.htm"};

// The file is a name inside the program folder and the title is what the user reads. Row 0 of the
// table is blank, so a menu row serves directly as the index.
struct TSibling {
  const char* file;
  const char* title;
};
// Rows 1..4 of File > Quit and Switch To; row 2 is this program.
constexpr TSibling kSiblings[] = {{"", ""},
                                  {"talmos-hearts", "Talmo's Hearts"},
                                  {"ruvezo", "Talmo's Ruvezo"},
                                  {"talmos-euchre", "Talmo's Euchre"},
                                  {"talmos-setback", "Talmo's Setback"}};

#ifndef RUVEZO_MAKER_URL
// A build may define its own address beforehand; it appears in the message shown when a sibling
// program cannot be found.
#define RUVEZO_MAKER_URL "https://quillvane.example/"
#endif

// The full-screen table: the desktop's own mode stays; this remembers what we pretend.
bool gTableFullScreen = false;

}  // namespace

// --- Version -------------------------------------------------------------------------------------

std::uint32_t GetProgramVersion() {
  std::string text;
  // A result of 0 means that no version is known: no resource module, no string, or an empty one.
  if (!gResourceModule || !gResourceModule->LoadString(kVersionString, text, 255) || text.empty())
    return 0;
  unsigned parts[4] = {0, 0, 0, 0};
  // All four parts must be read, or the string counts as having no version.
  if (std::sscanf(text.c_str(), "%x,%x,%x,%x", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
    return 0;
  // Each part is cut to one byte and the first goes lowest: "4,1,0,1A" becomes 0x1A000104. Two of
  // these numbers therefore cannot be compared by size to find the newer version, since the build
  // weighs most.
  return (parts[0] & 0xFF) | (parts[1] & 0xFF) << 8 | (parts[2] & 0xFF) << 16 |
         (parts[3] & 0xFF) << 24;
}

std::string FormatVersion(std::uint32_t version) {
  // The shifts bind before the masks, so each value is one byte of the packed number. The third
  // byte, the stage, is not shown: 0x1A000104 reads "4.1c26", and the same version with build 0
  // reads "4.1".
  const unsigned major = version & 0xFF, minor = version >> 8 & 0xFF, build = version >> 24 & 0xFF;
  char text[32];
  if (build != 0)
    std::snprintf(text, sizeof text, "%u.%uc%u", major, minor, build);
  else
    std::snprintf(text, sizeof text, "%u.%u", major, minor);
  return text;
}

std::string FormatVersion() { return FormatVersion(GetProgramVersion()); }

// --- Folders -------------------------------------------------------------------------------------

std::uint32_t FolderKind(const char (&letters)[5]) { return MakeGameMode(letters); }

std::string ProgramFolder() {
  // A variable that is set but empty counts as unset. Qt knows the program's directory only once
  // the application object exists, so a call before that gets the current directory.
  if (const char* dir = std::getenv("RUVEZO_PLUGIN_DIR"); dir && *dir) return dir;
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath().toStdString() : ".";
}

std::string DataFolder() {
  // The variable is taken as it stands and the folder is not created here; GetFolder creates what
  // it needs below it. The path under the home folder serves only when Qt names no place.
  if (const char* dir = std::getenv("RUVEZO_DATA"); dir && *dir) return dir;
  QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share/ruvezo";
  return base.toStdString();
}

bool TfrmGameHelpers::FolderExists(const std::string& path, std::string& out) {
  std::error_code ec;
  // The error code form does not throw, so an unreadable path simply counts as missing. The output
  // is written only on success, which lets GetFolder try one folder after another with the same
  // string.
  if (path.empty() || !std::filesystem::is_directory(path, ec)) return false;
  out = path;
  return true;
}

bool TfrmGameHelpers::GetFolder(std::uint32_t kind, std::string& path) {
  const std::string program = ProgramFolder();
  // The kinds are compared as packed four-letter codes. A kind that none of the tests knows ends
  // in false, and path should be used only after true.
  if (kind == FolderKind("APPL") || kind == FolderKind("PLAY")) return FolderExists(program, path);
  if (kind == FolderKind("LOCT")) {
    // Location plug-ins ship beside the executable; a "Plug Ins" folder there is used when present.
    if (FolderExists(program + "/Plug Ins", path)) return true;
    return FolderExists(program, path);
  }
  if (kind == FolderKind("MUSI")) return FolderExists(program + "/Soundtrack", path);
  if (kind == FolderKind("HELP")) return FolderExists(program + "/Help", path);
  // These two are the kinds whose folders are created on demand, because they lie in the user's
  // data folder. The others belong to the installed program and are only looked for.
  if (kind == FolderKind("PLUG") || kind == FolderKind("CEPC")) {
    std::string plug = DataFolder() + "/Plug Ins";
    std::error_code ec;
    if (!FolderExists(plug, path)) {
      // The outcome of the creation is not read from the error code; the second FolderExists
      // decides. That also covers a folder that another process made in between.
      std::filesystem::create_directories(plug, ec);
      if (!FolderExists(plug, path)) return false;
    }
    if (kind == FolderKind("PLUG")) return true;
    // The cache lies inside the plug-in folder, so it is reached only after that folder is known
    // to exist.
    const std::string cache = plug + "/Cache";
    if (FolderExists(cache, path)) return true;
    std::filesystem::create_directories(cache, ec);
    return FolderExists(cache, path);
  }
  return false;
}

bool TfrmGameHelpers::GetFolderFile(std::uint32_t kind, const char* name, std::string& path) {
  std::string folder;
  if (!GetFolder(kind, folder)) return false;
  // Without a name the caller gets the folder itself, exactly as from GetFolder.
  if (!name || !*name) {
    path = folder;
    return true;
  }
  // A name is one entry of the folder, never a path leading elsewhere.
  if (std::strchr(name, '/') || std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0)
    return false;
  const std::string candidate = folder + "/" + name;
  std::error_code ec;
  // Directories count as entries too, not only files. The caller's path is left unchanged when the
  // entry is missing.
  if (!std::filesystem::exists(candidate, ec)) return false;
  path = candidate;
  return true;
}

// --- Message boxes -------------------------------------------------------------------------------

void ShowProgramMessage(const std::string& text) {
  // The text comes in the program's 8-bit encoding and must be converted first, or its accented
  // letters would be misread as UTF-8.
  QMessageBox::information(frmmain, QString::fromUtf8(ProgramTitle()),
                           QString::fromStdString(Windows1252ToUtf8(text)));
}

// --- Help ----------------------------------------------------------------------------------------

std::string HelpPage(int topic) {
  // Index 0 of the table is null and is never read, because topics outside 1 to 9 lead to the
  // index page.
  if (topic >= 1 && topic <= 9) return kHelpPages[topic];
  return "index.html";
}

void TfrmGameHelpers::ShowHelp(int topic) {
  std::string folder;
  const std::string page = HelpPage(topic);
  // The page itself is tested as well as the folder, so an incomplete set of help files gives this
  // message and not an error from the browser.
  if (!GetFolder(FolderKind("HELP"), folder) || !std::filesystem::exists(folder + "/" + page)) {
    QMessageBox::information(frmmain, QString::fromUtf8(ProgramTitle()),
                             "You must have HtmlHelp installed to access the help documents");
    return;
  }
  OpenPage(QUrl::fromLocalFile(QString::fromStdString(folder + "/" + page)));
}

bool OpenPage(const QUrl& url) {
  // The message is already shown when this returns false, so a caller need not show one of its
  // own. A local page is named by its path in the system's notation, any other by its address.
  if (QDesktopServices::openUrl(url)) return true;
  const QString page =
      url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
  QMessageBox::information(frmmain, QString::fromUtf8(ProgramTitle()),
                           "Unable to open " + page +
                               "\n\nNo web browser or other program could be started to show it.");
  return false;
}

// --- Sibling programs ----------------------------------------------------------------------------

const char* SiblingProgramFile(int row) { return row >= 1 && row <= 4 ? kSiblings[row].file : ""; }
const char* SiblingProgramTitle(int row) {
  // Rows outside 1 to 4 give an empty string, never a null pointer, so the result can be used as
  // text without a test.
  return row >= 1 && row <= 4 ? kSiblings[row].title : "";
}

void TfrmGameHelpers::QuitAndSwitchTo(int row) {
  // Row 2 is left out because it is the running program; that row and unknown ones do nothing.
  if (row == 1 || row == 3 || row == 4) SwitchToProgram(kSiblings[row].file);
}

void TfrmGameHelpers::SwitchToProgram(const std::string& file) {
  const std::string path = ProgramFolder() + "/" + file;
  const QFileInfo info(QString::fromStdString(path));
  // The sibling is checked before anything is closed, so when it is missing the user gets the
  // message and this program runs on unchanged.
  if (!file.empty() && info.isFile() && info.isExecutable()) {
    SwitchingProgram = 1;
    // Saved before the window closes, because the settings host reads sizes and places from the
    // windows themselves.
    SaveSettings();
    if (frmmain) frmmain->close();
    QProcess::startDetached(info.absoluteFilePath(), {});
    QApplication::quit();
    return;
  }
  QMessageBox::critical(frmmain, QString::fromUtf8(ProgramTitle()),
                        QString("We're sorry, but we could not find the %1 application.\n"
                                "Please try reinstalling the card table package, or visit\n"
                                "%2 for more assistance.")
                            .arg(QString::fromStdString(file), RUVEZO_MAKER_URL));
}

// --- Player summary ------------------------------------------------------------------------------

std::unique_ptr<TPlayerSummary> TfrmGameHelpers::BuildPlayerSummary() {
  auto summary = std::make_unique<TPlayerSummary>();
  // Clears every byte, so a seat without a player keeps an empty name and a human flag of 0. The
  // count stays 4 all the same, and seat 1 is always entry 0.
  std::memset(summary.get(), 0, sizeof *summary);
  summary->count = 4;
  for (int seat = 1; seat <= 4; ++seat) {
    TPlayerSummaryEntry& entry = summary->entries[seat - 1];
    const int index = NetPlayerIndexOfPosition(seat);
    if (index < 0) continue;
    GetNetPlayerName(index, entry.name, sizeof entry.name);
    // A skill of 0 marks a human player; any other value is reported as not human.
    entry.human = NetPlayerSkill(index) == 0 ? 1 : 0;
  }
  return summary;
}

// --- Menus ---------------------------------------------------------------------------------------

void TfrmGameHelpers::UpdateMenus() {
  Tfrmmain* w = frmmain;
  if (!w) return;
  // Any mode other than solo counts as a network game here, so undo, tutor and telepathy are
  // offered in solo games only.
  const bool network = !GameModeIs(gGameMode, "solo");
  const bool trickPlay = gGamePhase == 30;
  const int undoCount = w->Flow ? w->Flow->UndoCount() : 0;
  // A single stored step during trick play is taken back as the bid, and more than one as the last
  // trick. With no step, no flow object or another phase, the item is greyed out.
  if (!network && trickPlay && undoCount == 1) {
    w->Undo1->setText("Undo Bid");
    w->Undo1->setEnabled(true);
  } else if (!network && trickPlay && undoCount > 1) {
    w->Undo1->setText("Undo Last Trick");
    w->Undo1->setEnabled(true);
  } else {
    w->Undo1->setText("Can't Undo");
    w->Undo1->setEnabled(false);
  }
  w->ShowLastTrick1->setEnabled(trickPlay && gTrickNumber > 0);
  w->Tutor1->setEnabled(!network);
  // The tick is hidden in a network game, but gTutor itself is not changed, so the user's choice
  // shows again in the next solo game.
  w->Tutor1->setChecked(!network && gTutor);
  w->Telepathy1->setEnabled(!network);
  w->Telepathy1->setChecked(!network && gTelepathy);

  // Without a network the menu itself is disabled and the items inside it are not brought up to
  // date.
  if (!gNetworkAvailable) {
    w->Network1->setEnabled(false);
    return;
  }
  w->Network1->setEnabled(true);
  const bool host = IsNetworkHost();
  w->RestartGame1->setEnabled(network && host && (gGamePhase > 5 || gGamePhase == -1));
  // The host can remove a player while there is more than one and add one while there are fewer
  // than four: with 1 player only adding is open, with 4 only removing, in between both.
  if (network && host && gNetPlayerCount > 1) {
    w->RemovePlayer1->setEnabled(true);
  } else {
    w->RemovePlayer1->setEnabled(false);
  }
  w->AddPlayer1->setEnabled(network && host && gNetPlayerCount < 4);
  const bool signedOn = IsSignedOnToLobby();
  w->ShowWharfenQuillvane1->setEnabled(signedOn);
  w->Embark1->setText(signedOn ? "&Disconnect..." : "&Connect...");
  w->ShowWharfenQuillvane1->setText(Lobby().LobbyWindowVisible() ? "Hide VarnoWorld"
                                                                  : "Show VarnoWorld");
  w->LeaveGame1->setEnabled(IsNetworkGame());
}

// --- Display mode --------------------------------------------------------------------------------

bool TfrmGameHelpers::SetDisplayResolution(int& width, int& height) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize desktop = screen ? screen->size() : QSize(1024, 768);
  // While the table is full screen the reported size is 800 x 600, whatever the desktop really
  // has.
  const QSize current = gTableFullScreen ? QSize(800, 600) : desktop;
  // The wish must be read first, because the same two arguments carry the answer back. On a
  // desktop of 1920 x 1080 a request for 800 x 600 returns 1920 and 1080, and passing those in
  // later ends full screen.
  const int wantWidth = width, wantHeight = height;
  width = current.width();
  height = current.height();
  if (wantWidth <= 0 || wantHeight <= 0) return true;
  if (wantWidth == current.width() && wantHeight == current.height()) return true;
  Tfrmmain* w = frmmain;
  // Only exactly 800 x 600 means full screen; every other size brings back the normal window,
  // whatever its numbers.
  const bool full = wantWidth == 800 && wantHeight == 600;
  gTableFullScreen = full;
  // The mode is remembered even when there is no main window to change yet.
  if (!w) return true;
  if (full) {
    // The table is scaled to fill the screen's height, the chat area below it if shown.
    const double scale =
        std::max(1.0, std::min(desktop.width() / double(w->Table()->TableWidth()),
                               (desktop.height() - 40) / double(kTableAreaHeight + 60)));
    // The tighter of width and height decides, with 40 taken off the height beforehand. The scale
    // is never below 1, so a small screen does not shrink the table.
    w->SetTableScale(scale);
    // A full-screen window has no frame; its frame flags stay, so the window is not re-created
    // and keeps the focus.
    w->showFullScreen();
  } else {
    w->showNormal();
    w->SetTableScale(1.0);
  }
  return true;
}

// --- Hidden picture ------------------------------------------------------------------------------

bool TfrmGameHelpers::PeekHiddenPicture() {
  Tfrmmain* w = frmmain;
  if (!w || !GameModeIs(gGameMode, "solo")) return false;
  const QPoint point = w->GetMessagePoint();
  // Only the corner of the window counts, with both coordinates below 5. False tells the caller
  // that the click was not used.
  if (point.x() >= 5 || point.y() >= 5) return false;
  // The main timer stays off for the whole hold, so it cannot step the game or an animation over
  // the picture; it is started again at the end.
  w->Timer1->stop();
  gHiddenPictureShown = true;
  if (frmLocation) {
    // The background is composed anew after each change of gHiddenPictureShown, once here and once
    // after the hold.
    frmLocation->ComposeBackground();
    // The table is handed the address of the location's picture, so the override is taken off
    // again before that picture is next composed.
    w->Table()->SetOverride(&frmLocation->BackgroundPicture);
  }
  THoldOptions hold;
  hold.untilButtonUp = true;
  // The hold ends after ten minutes even if the button's release is never seen.
  hold.bound = std::chrono::minutes(10);
  hold.poll = std::chrono::milliseconds(20);
  HoldThread(hold);
  gHiddenPictureShown = false;
  w->Table()->SetOverride(nullptr);
  if (frmLocation) {
    frmLocation->ComposeBackground();
    frmLocation->RedrawTable();
  }
  w->Timer1->start();
  return true;
}

void TfrmGameHelpers::RefreshPlugInList() {
  if (!frmPlugIns || !frmPlayers) return;
  // Begin and end enclose the changes of all three seats, so they must stay paired.
  frmPlugIns->BeginPlugInUpdate();
  for (std::uint8_t seat = 2; seat <= 4; ++seat) {
    std::string name = frmPlayers->GetPuppetPlugInName(seat);
    // Pictures of a network game's players are no solo opponents: "???" names no plug-in, so
    // the seat gets a random one.
    if (IsCEPuppet(name) || SameText(name, "plaShadow4ce.dll")) name = "???";
    frmPlugIns->ChangePuppetPlugIn(seat, name);
  }
  frmPlugIns->EndPlugInUpdate();
}

void TfrmGameHelpers::PictureBounds(const QImage* picture, TRect& bounds) {
  // A missing or empty picture gives an empty rectangle, so callers need no null test. Right and
  // bottom equal the width and height and lie just outside the picture.
  bounds = {0, 0, 0, 0};
  if (picture && !picture->isNull()) bounds = {0, 0, picture->width(), picture->height()};
}

// --- Settings against the windows ----------------------------------------------------------------

namespace {

// Centres a top-level box on its screen's free area when it first becomes active: only then has
// the window manager placed it, and a place asked for earlier may be overruled.
class TCentreOnScreen : public QObject {
 public:
  explicit TCentreOnScreen(QWidget* box) : box_(box) {
    // With a null box no filter is installed and the object does nothing, which is how a dialog
    // that has an owner is left where it is.
    if (box_) box_->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && !done_ &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
      // Showing the box also centres it, but only activation settles the matter, so a placement by
      // the window manager between the two is corrected.
      if (event->type() == QEvent::WindowActivate) done_ = true;
      QScreen* screen = box_->screen() ? box_->screen() : QGuiApplication::primaryScreen();
      if (screen) {
        const QRect free = screen->availableGeometry();
        const QSize size = box_->frameGeometry().size();
        // The free area's own corner is added, as it need not be 0 with a panel or a second
        // screen. An area 1920 wide and a box 400 wide give an offset of 760.
        box_->move(free.left() + (free.width() - size.width()) / 2,
                   free.top() + (free.height() - size.height()) / 2);
      }
    }
    // The event is only watched and goes on to the box as usual.
    return false;
  }

 private:
  QWidget* box_;
  bool done_ = false;
};

// Lets the settings code read and change the windows without knowing them. It keeps no data of its
// own, so loading and saving each make one for a single call. Windows that do not exist are
// skipped or answered with a default.
class TWindowSettingsHost : public TSettingsHost {
 public:
  bool AskFullScreen() override {
    // Asked before the main window is first shown: a dialog without an owner is placed by the
    // window manager over the program's hidden windows, in a corner of the screen.
    const bool onScreen = frmmain && frmmain->isVisible() && frmmain->windowHandle() &&
                          frmmain->windowHandle()->isExposed();
    QWidget* owner = onScreen ? frmmain : nullptr;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle()),
                    "This program runs best in full screen mode, which will temporarily change "
                    "your monitor's resolution.  You can always change this option later in your "
                    "preferences.  Run in full screen mode?",
                    QMessageBox::Yes | QMessageBox::No, owner);
    // Declared after the box and therefore destroyed before it, so its pointer to the box does not
    // outlive the box.
    TCentreOnScreen centred(owner ? nullptr : &box);
    return box.exec() == QMessageBox::Yes;
  }
  void DesktopSize(int& width, int& height) override {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    width = size.width();
    height = size.height();
  }
  void EnterFullScreen() override {
    // The two variables come back holding the previous size, which is not needed here.
    int width = 800, height = 600;
    TfrmGameHelpers::SetDisplayResolution(width, height);
  }
  void ScreenSize(int& width, int& height) override { DesktopSize(width, height); }
  void ShowScorePadAt(int top, int left, int height) override {
    if (!frmStatistics) return;
    // The client area's corner: a window manager honours it whether or not it has framed the
    // window yet, where a frame's corner given too early would be taken for the client area's.
    frmStatistics->setGeometry(left, top, frmStatistics->width(), std::max(height, 100));
    frmStatistics->show();
  }
  bool ScorePadShown() override { return frmStatistics && frmStatistics->isVisible(); }
  void ScorePadPlace(int& top, int& left, int& height) override {
    if (!frmStatistics) {
      // The place and height reported when there is no Score Pad to measure.
      top = 50, left = 50, height = 300;
      return;
    }
    // Where it was placed: the client area's corner.
    top = frmStatistics->geometry().y();
    left = frmStatistics->geometry().x();
    height = frmStatistics->height();
  }
  void MainWindowSize(int& width, int& height) override {
    // This is the outer size with title bar and borders, unlike the Score Pad's, which is that of
    // the client area.
    const QRect frame = frmmain ? frmmain->frameGeometry() : QRect(0, 0, 626, 464);
    width = frame.width();
    height = frame.height();
  }
  void MainWindowPlace(int& top, int& left) override {
    const QPoint place = frmmain ? frmmain->NormalPlace : QPoint(100, 100);
    top = place.y();
    left = place.x();
  }
  void MoveMainWindow(int top, int left) override {
    // The client area's corner, as the Score Pad's.
    if (frmmain && !frmmain->isFullScreen())
      frmmain->setGeometry(QRect(QPoint(left, top), frmmain->size()));
  }
  int UserGameSpeed() override {
    // While a hand is being finished automatically the speed in force may not be the user's, so
    // the one set aside by the flow is reported. Otherwise the temporary speed would be saved as
    // the setting.
    return gAutoFinish && frmmain && frmmain->Flow ? frmmain->Flow->SavedGameSpeed : gGameSpeed;
  }
  void SetMusicVolumeStep(int step) override {
    if (frmSongs) frmSongs->SetMusicVolumeStep(step);
  }
  int CheckedMusicVolume() override { return gMusicVolume; }
  bool IsPlaylistPlaying() override { return frmSongs && frmSongs->IsPlaylistPlaying(); }
  void LoadDefaultSongs() override {
    if (frmSongs) frmSongs->LoadDefaultSongs();
  }
  // What was actually loaded, so a missing plug-in's stand-in is what the next start finds.
  std::string SeatPlugInFile(int seat) override {
    if (frmPlayers) {
      const std::string& name = frmPlayers->GetPuppetPlugInName(seat);
      if (!name.empty()) return name;
    }
    return DefaultSeatPlugInFile(seat);
  }
  std::string LocationFile() override {
    if (frmLocation && *frmLocation->GetPlugInFileName()) return frmLocation->GetPlugInFileName();
    return kDefaultLocationFile;
  }
  int LocationView() override { return frmLocation ? frmLocation->ViewId : 151; }
};

}  // namespace

TSettingsStore& SettingsStore() {
  // Follows RUVEZO_SETTINGS, so tests can point each case at a file of its own.
  static std::unique_ptr<TSettingsStore> store;
  // The path is worked out at every call, and a changed one replaces the store. A reference from
  // an earlier call is then no longer valid, so callers should ask again and not keep it.
  const std::string path = TSettingsStore::DefaultPath();
  if (!store || store->Path() != path) store = std::make_unique<TSettingsStore>(path);
  return *store;
}

void TfrmGameHelpers::LoadSettings() {
  TSettingsStore& store = SettingsStore();
  // The file is read first, then a problem with it is reported, and only then are the values
  // applied to the windows.
  store.Load();
  if (auto problem = store.TakeProblem())
    QMessageBox::warning(frmmain, QString::fromUtf8(ProgramTitle()),
                         QString::fromStdString(*problem));
  TWindowSettingsHost host;
  LoadSettingsFrom(store, host);
}

bool TfrmGameHelpers::SaveSettings() {
  TWindowSettingsHost host;
  std::string error;
  // A failure goes to the error stream and the return value, not to a message box, so it does not
  // hold up a program that is closing. SwitchToProgram goes on in either case.
  if (SaveSettingsTo(SettingsStore(), host, &error)) return true;
  std::fprintf(stderr, "ruvezo: settings not saved: %s\n", error.c_str());
  return false;
}
