// SPDX-License-Identifier: MIT
// The main window: creation, layout with and without the chat area, menus and their commands,
// start-up and shutdown.
#include "app/Main.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Boss.h"
#include "app/ChatPalette.h"
#include "app/DialogWiring.h"
#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Gamerules.h"
#include "app/MainFlowServices.h"
#include "app/Opponents.h"
#include "app/Preferences.h"
#include "app/Scorepad.h"
#include "app/Settings.h"
#include "app/Statistics.h"
#include "app/TableSurface.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetCommon.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetRoster.h"
#include "netgame/TestNet.h"
#include "netgame/Roles.h"
#include "platform/netsprocket/NetSprocket.h"
#include "platform/resources/Windows1252.h"
#include "platform/settings/SettingsStore.h"
#include "scene/Formbubble.h"
#include "scene/Glimlets.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"

// The destructor sets this back to null only when it still points at the window being destroyed,
// so the address of a second window would survive the end of the first.
Tfrmmain* frmmain = nullptr;

namespace {

// Addresses of the web pages the Help menu opens; settings of the build.
#ifndef RUVEZO_PUBLISHER_URL
#define RUVEZO_PUBLISHER_URL "https://varno.example/"
#endif
#ifndef RUVEZO_MAKER_URL
#define RUVEZO_MAKER_URL "https://quillvane.example/"
#endif

// Opens http, https and mailto addresses only.
void OpenWebPage(const QString& address) {
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  // The address is dropped silently when its scheme is another one, such as file: or ftp:, or when
  // it does not parse. The menu command then does nothing.
  if (url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto")) OpenPage(url);
}


}  // namespace

// With both edges inside, a rectangle from 10 to 20 takes the eleven columns 10 to 20, and two
// rectangles that share an edge both report a hit on it. Where that can happen, the order of the
// tests decides.
bool HitRect(const TRect& rect, int x, int y) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

std::uint8_t VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  // The keypad modifier tells the two rows of digits apart, since Qt gives both the same key. A 5
  // on the main row returns 0x35, its ASCII code; a 5 on the keypad returns 0x60 + 5 = 0x65.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return modifiers & Qt::KeypadModifier ? static_cast<std::uint8_t>(0x60 + key - Qt::Key_0)
                                          : static_cast<std::uint8_t>(key);
  // Qt's letter keys carry the capital's ASCII code whether or not Shift is down, so a and A both
  // return 0x41.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint8_t>(key);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kVkReturn;
    case Qt::Key_Clear:
      return kVkClear;
    case Qt::Key_Escape:
      return kVkEscape;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_Semicolon:
      return kVkSemicolon;
    default:
      return 0;
  }
}

// The order matters here: the table and chat area must exist before ApplyClientHeight measures
// them, the services before the flow built on them, and both the flow and the timer before
// FormCreate, which writes to the first and starts the second.
Tfrmmain::Tfrmmain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromUtf8(ProgramTitle()));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  client_ = new QWidget(this);
  client_->setObjectName("client");
  table_ = new TTableSurface(client_);
  table_->move(0, 0);
  // The lambda looks frmLocation up at the time of the call, so the table can be built before the
  // location window exists; until then it gets a null picture.
  table_->SetPictureSource([] { return frmLocation ? &frmLocation->ScenePicture : nullptr; });
  setCentralWidget(client_);
  client_->installEventFilter(this);
  BuildChatArea();
  BuildMenus();
  FlowServices = new TMainFlowServices(*this);
  Flow = new TGameFlow(*FlowServices);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(50);
  connect(Timer1, &QTimer::timeout, this, &Tfrmmain::Timer1Timer);
  // 418 is two below kTableAreaHeight, the same height LayoutWithoutChat uses, so the window
  // starts with the chat area hidden.
  ApplyClientHeight(418);
  FormCreate();
}

Tfrmmain::~Tfrmmain() {
  if (hookActive_) qApp->removeEventFilter(this);
  // The flow goes first because it was constructed on a reference to the services and must not
  // outlive them.
  delete Flow;
  delete FlowServices;
  if (frmmain == this) frmmain = nullptr;
}

void Tfrmmain::FormCreate() {
  FirstShow = true;
  gFirstRun = 0;
  Flow->PhaseStep = 0;
  Flow->SavedGameSpeed = 0;
  Flow->PendingExpression = 0;
  gShowMessages = 1;
  setWindowTitle(QString::fromUtf8(ProgramTitle()) + " " + QString::fromStdString(FormatVersion()));
  setAcceptDrops(true);
  // The timer starts here, before the window is shown, so ticks can arrive before StartUp has
  // finished once the event loop runs; startedUp_ tells the two states apart.
  Timer1->start();
}

void Tfrmmain::BuildChatArea() {
  chatArea_ = new TChatArea(client_);
  // The positions below are written in client coordinates, with the table on top; subtracting
  // kTableAreaHeight turns them into positions inside the chat area. The text field at y 436 lands
  // at 436 - 420 = 16.
  auto place = [](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(x, y - kTableAreaHeight, width, height);
  };
  ChatText = new QLineEdit(chatArea_);
  ChatText->setObjectName("ChatText");
  place(ChatText, 0, 436, 441, 24);
  ChatText->installEventFilter(this);
  SendButton = new QPushButton("Send", chatArea_);
  SendButton->setObjectName("SendButton");
  SendButton->setToolTip("Sends the current chat message to other players");
  place(SendButton, 448, 436, 64, 24);
  connect(SendButton, &QPushButton::clicked, this, [this] {
    if (IsMultiplayerNetworkGame()) SendChatText(ChatText, nullptr);
  });
  struct Face {
    QToolButton** button;
    const char* name;
    int x, y, kind;
    const char* suffix;
  };
  // The first entry is the address of the member to fill, so one loop can create the four buttons
  // and still leave each in its own field. The last entry is the text SendEmoticon passes on with
  // the contents of ChatText.
  const Face faces[] = {{&HappyButton, "HappyButton", 519, 424, 0, ":)"},
                        {&WinkButton, "WinkButton", 543, 424, 1, ":))"},
                        {&SadButton, "SadButton", 519, 448, 2, ":("},
                        {&CryButton, "CryButton", 543, 448, 3, ":O"}};
  for (const Face& f : faces) {
    auto* button = new QToolButton(chatArea_);
    button->setObjectName(f.name);
    button->setAutoRaise(true);
    button->setIcon(ChatFaceIcon(f.kind));
    button->setIconSize(QSize(18, 18));
    place(button, f.x, f.y, 20, 20);
    // The pointer is copied out because the lambda outlives the faces array; the string literal it
    // points to lasts for the whole run.
    const char* suffix = f.suffix;
    connect(button, &QToolButton::clicked, this, [this, suffix] { SendEmoticon(suffix); });
    *f.button = button;
  }
  PuppetButton = new QToolButton(chatArea_);
  PuppetButton->setObjectName("PuppetButton");
  PuppetButton->setAutoRaise(true);
  PuppetButton->setToolTip("Puppet Popup Menu");
  place(PuppetButton, 570, 424, 44, 44);
  PuppetMenu = new QMenu(this);
  PuppetMenu->setObjectName("PuppetMenu");
  connect(PuppetButton, &QToolButton::clicked, this, [this] {
    // The menu is chosen at the moment of the click: the one from frmGlimlets once that window
    // exists, otherwise PuppetMenu, which gets no items here. An empty menu is not popped up.
    QMenu* menu = frmGlimlets ? frmGlimlets->GetPuppetMenu() : PuppetMenu;
    if (menu && !menu->isEmpty())
      menu->popup(PuppetButton->mapToGlobal(QPoint(PuppetButton->width(), 0)));
  });
  ChatHistory = new QPlainTextEdit(chatArea_);
  ChatHistory->setObjectName("ChatHistory");
  ChatHistory->setReadOnly(true);
  ChatHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ChatHistory->installEventFilter(this);
  chatArea_->history = ChatHistory;
}

void Tfrmmain::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto item = [](QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
  };
  auto submenu = [](QMenu* menu, const char* name, const QString& caption) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(name);
    return sub;
  };
  auto top = [bar](const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    return menu;
  };

  File1 = top("File1", "&File");
  NewsoloGame1 = item(File1, "NewsoloGame1", "&New Solo Game", QKeySequence("Ctrl+N"));
  Close1 = item(File1, "Close1", "Close", QKeySequence("Ctrl+W"));
  Close1->setEnabled(false);
  File1->addSeparator();
  BossComing1 = item(File1, "BossComing1", "&Boss Coming", QKeySequence("Ctrl+B"));
  File1->addSeparator();
  QuitandSwitchTo1 = submenu(File1, "QuitandSwitchTo1", "Quit and Switch To");
  // The two arrays run in parallel, and their order must also match the 1-based row numbers that
  // SiblingProgramTitle and QuitAndSwitchTo take: row 3 fills GlimletEuchre1 and switches to
  // program 3. Moving an entry in one place alone would make a caption start another program.
  QAction** siblings[] = {&GlimletHearts1, &GlimletRuvezo1, &GlimletEuchre1, &GlimletSetback1};
  const char* siblingNames[] = {"GlimletHearts1", "GlimletRuvezo1", "GlimletEuchre1",
                                "GlimletSetback1"};
  for (int row = 1; row <= 4; ++row) {
    // Qt reads a single & in a caption as the mark of a shortcut letter, so it is doubled to show
    // as a plain character.
    QAction* action = item(QuitandSwitchTo1, siblingNames[row - 1],
                           QString::fromUtf8(SiblingProgramTitle(row)).replace("&", "&&"));
    connect(action, &QAction::triggered, this, [row] { TfrmGameHelpers::QuitAndSwitchTo(row); });
    *siblings[row - 1] = action;
  }
  GlimletRuvezo1->setEnabled(false);
  Quit1 = item(File1, "Quit1", "&Quit", QKeySequence("Ctrl+Q"));

  Edit1 = top("Edit1", "&Edit");
  Undo1 = item(Edit1, "Undo1", "Undo", QKeySequence("Ctrl+Z"));
  Edit1->addSeparator();
  Cut1 = item(Edit1, "Cut1", "Cut");
  Copy1 = item(Edit1, "Copy1", "Copy");
  Paste1 = item(Edit1, "Paste1", "Paste");
  Clear1 = item(Edit1, "Clear1", "Clear");
  // Copy stays enabled because it has a command of its own, which copies the table picture; these
  // three have no handler connected here.
  for (QAction* off : {Cut1, Paste1, Clear1}) off->setEnabled(false);
  Edit1->addSeparator();
  Preferences1 = item(Edit1, "Preferences1", "Preferences...", QKeySequence("Ctrl+;"));

  Game1 = top("Game1", "&Game");
  Rules1 = item(Game1, "Rules1", "&Rules...", QKeySequence("Ctrl+R"));
  Opponents1 = item(Game1, "Opponents1", "&Puppets...", QKeySequence("Ctrl+P"));
  Location1 = submenu(Game1, "Location1", "Location");
  View1 = submenu(Game1, "View1", "View");
  Game1->addSeparator();
  SoloStats1 = item(Game1, "SoloStats1", "Solo Stats...");
  ShowScorePad1 = item(Game1, "ShowScorePad1", "Show Score Pad", QKeySequence("Ctrl+1"));
  ShowLastTrick1 = item(Game1, "ShowLastTrick1", "Show &Last Trick", QKeySequence("Ctrl+L"));
  Game1->addSeparator();
  Tutor1 = item(Game1, "Tutor1", "Tutor");
  Tutor1->setCheckable(true);
  Telepathy1 = item(Game1, "Telepathy1", "&Telepathy", QKeySequence("Ctrl+T"));
  Telepathy1->setCheckable(true);

  Network1 = top("Network1", "&Network");
  Embark1 = item(Network1, "Embark1", "&Connect...");
  Network1->addSeparator();
  LeaveGame1 = item(Network1, "LeaveGame1", "Leave Game...");
  RestartGame1 = item(Network1, "RestartGame1", "Restart Game...");
  Network1->addSeparator();
  AddPlayer1 = submenu(Network1, "AddPlayer1", "Add Player");
  RemovePlayer1 = submenu(Network1, "RemovePlayer1", "Remove Player");
  Network1->addSeparator();
  ShowWharfenQuillvane1 = item(Network1, "ShowWharfenQuillvane1", "Show VarnoWorld");
  // The rebuild waits until the submenu is about to open. RosterChanged merely sets the flag, so
  // several roster changes in a row cost one rebuild.
  connect(RemovePlayer1, &QMenu::aboutToShow, this, [this] {
    if (removePlayerMenuStale_) RebuildRemovePlayerMenu();
  });

  Help1 = top("Help1", "&Help");
  TalmosRuvezoHelp1 = item(Help1, "TalmosRuvezoHelp1", "Talmo's Ruvezo Help...");
  AboutGlimletRuvezo1 = item(Help1, "AboutGlimletRuvezo1", "About Talmo's Ruvezo...");
  Help1->addSeparator();
  Support1 = item(Help1, "Support1", "Online Support");
  Varnocom1 = item(Help1, "Varnocom1", "Varno.com");
  Quillvane1 = item(Help1, "Quillvane1", "Quillvane.com");

  connect(NewsoloGame1, &QAction::triggered, this, &Tfrmmain::NewsoloGame1Click);
  connect(Quit1, &QAction::triggered, this, &Tfrmmain::Quit1Click);
  connect(Copy1, &QAction::triggered, this, &Tfrmmain::Copy1Click);
  connect(Rules1, &QAction::triggered, this, &Tfrmmain::Rules1Click);
  connect(Preferences1, &QAction::triggered, this, &Tfrmmain::Preferences1Click);
  connect(Opponents1, &QAction::triggered, this, &Tfrmmain::Opponents1Click);
  connect(ShowScorePad1, &QAction::triggered, this, &Tfrmmain::ShowScorePad1Click);
  connect(ShowLastTrick1, &QAction::triggered, this, &Tfrmmain::ShowLastTrick1Click);
  connect(Tutor1, &QAction::triggered, this, &Tfrmmain::Tutor1Click);
  connect(Telepathy1, &QAction::triggered, this, &Tfrmmain::Telepathy1Click);
  connect(Embark1, &QAction::triggered, this, &Tfrmmain::Embark1Click);
  connect(LeaveGame1, &QAction::triggered, this, &Tfrmmain::LeaveGame1Click);
  connect(RestartGame1, &QAction::triggered, this, &Tfrmmain::RestartGame1Click);
  connect(ShowWharfenQuillvane1, &QAction::triggered, this, &Tfrmmain::ShowWharfenQuillvane1Click);
  // One connection on the submenu serves the items of later rebuilds too, since the clicked item
  // brings its player id along in its data.
  connect(RemovePlayer1, &QMenu::triggered, this,
          [](QAction* item) { RemovePlayerMenuClick(item->data().toInt()); });
  connect(TalmosRuvezoHelp1, &QAction::triggered, this,
          [] { TfrmGameHelpers::ShowHelp(kHelpContents); });
  connect(Support1, &QAction::triggered, this,
          [] { OpenWebPage(QString(RUVEZO_PUBLISHER_URL) + "support"); });
  connect(Varnocom1, &QAction::triggered, this, [] { OpenWebPage(RUVEZO_PUBLISHER_URL); });
  connect(Quillvane1, &QAction::triggered, this, [] { OpenWebPage(RUVEZO_MAKER_URL); });
  connect(BossComing1, &QAction::triggered, this, [this] { ShowBossScreen(this); });
  connect(SoloStats1, &QAction::triggered, this, [this] { ShowSoloStats(this); });
  connect(Undo1, &QAction::triggered, this, [this] { Flow->UndoLast(); });
  connect(AboutGlimletRuvezo1, &QAction::triggered, this, [this] { ShowAboutBox(this); });
}

// One item per seat from 2 to the player count, captioned with that player's name; an open
// menu is never rebuilt under the pointer, only before it opens. Each item carries the player's
// id: one who left before the click is not mistaken for the one now at that seat.
void Tfrmmain::RebuildRemovePlayerMenu() {
  removePlayerMenuStale_ = false;
  RemovePlayer1->clear();
  // The loop stops at the smaller of the player count and 4. With fewer than two players it adds
  // nothing, and the submenu stays empty after the clear above.
  for (int seat = 2; seat <= gNetPlayerCount && seat <= 4; ++seat) {
    const int index = NetPlayerIndexOfPosition(seat);
    char name[64] = "";
    if (index >= 0) GetNetPlayerName(index, name, sizeof name);
    QString caption;
    // The names are bytes in Windows-1252, converted one at a time. The cast to an unsigned byte
    // comes first because char may be signed: 0xE9 would otherwise arrive as -23 instead of 233.
    for (const char* c = name; *c; ++c)
      caption += QChar(Windows1252ToUnicode(static_cast<std::uint8_t>(*c)));
    QAction* action = RemovePlayer1->addAction(caption.replace("&", "&&"));
    action->setData(NetPlayerID(index));
  }
}

// --- Layout --------------------------------------------------------------------------------------

int Tfrmmain::ClientHeight() const { return clientHeight_; }

// The height is given in unscaled table pixels and kept that way in clientHeight_, so
// SetTableScale and SetClientWidth can apply the same value again after changing the table. What
// goes beyond kTableAreaHeight belongs to the chat area.
void Tfrmmain::ApplyClientHeight(int height) {
  clientHeight_ = height;
  const int tableWidth = table_->width();
  const int tableHeight = table_->height();
  const int width = tableWidth;
  // Scaling enlarges the table but not the chat area. For a height of 572 and a table scaled to
  // 630 pixels, the content is 630 + (572 - 420) = 782 high; at scale 1 the height is used as it
  // stands.
  const int shown =
      tableScale_ == 1.0 ? height : tableHeight + std::max(0, height - kTableAreaHeight);
  // A height of 572 gives a chat area of 152 pixels; 418 would give -2, which is held at 0, and
  // the area is hidden.
  chatArea_->resize(table_->TableWidth(), std::max(0, height - kTableAreaHeight));
  chatArea_->setVisible(height > kTableAreaHeight);
  if (tableScale_ == 1.0) {
    client_->setAutoFillBackground(false);
    client_->setFixedSize(width, shown);
  } else {
    // Full screen: the client fills the screen in black, the scaled table centred on it.
    QPalette black = client_->palette();
    black.setColor(QPalette::Window, Qt::black);
    client_->setPalette(black);
    client_->setAutoFillBackground(true);
    client_->setMinimumSize(width, shown);
    // An earlier call at scale 1 fixed the client's size, so the maximum must be lifted or the
    // client could not grow to fill the screen.
    client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // Placement comes after the sizes and the chat area's visibility are set, because it reads both.
  PlaceClientArea();
  // The window takes the size of what it holds and offers no other: no resize, no maximise.
  // Full screen lifts that, the screen being the window then.
  setMinimumSize(0, 0);
  // With the old limits still in force, adjustSize would be held to the previous fixed size and
  // the window could not follow its new contents.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (isFullScreen()) return;
  adjustSize();
  if (tableScale_ == 1.0) setFixedSize(size());
}

void Tfrmmain::PlaceClientArea() {
  const int left = std::max(0, (client_->width() - table_->width()) / 2);
  // The test is isVisibleTo and not isVisible, because the latter is false for as long as the main
  // window itself is unshown, and the layout already runs in the constructor.
  const int shown = table_->height() + (chatArea_->isVisibleTo(client_) ? chatArea_->height() : 0);
  // In full screen, table and chat area are centred as one block: 782 pixels of content on a
  // client 1080 high start at (1080 - 782) / 2 = 149. Content taller than the client starts at 0.
  const int top = tableScale_ == 1.0 ? 0 : std::max(0, (client_->height() - shown) / 2);
  table_->move(left, top);
  // QRect's bottom is the last row inside, so one more is the first free row: a table 420 high at
  // 0 has its bottom at 419, and the chat area starts at 420.
  chatArea_->move(std::max(0, (client_->width() - chatArea_->width()) / 2),
                  table_->geometry().bottom() + 1);
}

QTransform Tfrmmain::TableToClient() const {
  // In Qt the left factor applies first, so the point is scaled and then moved. With a table
  // transform that doubles and a table at (10, 20), the point (100, 50) becomes (210, 120); the
  // reverse order would scale the offset as well.
  return table_->TableTransform() * QTransform::fromTranslate(table_->x(), table_->y());
}

void Tfrmmain::LayoutWithoutChat() {
  // The height changes only when the chat area is showing, but DisableChat runs in either case, so
  // each call also empties the text field and the history.
  if (ClientHeight() > kTableAreaHeight) ApplyClientHeight(kTableAreaHeight - 2);
  DisableChat();
}

void Tfrmmain::LayoutWithChat() {
  // A window already at 472 or more keeps its height, so repeated calls neither grow it nor move
  // it up again. Otherwise the chat area gets as much room as the screen allows: 572 on a screen
  // taller than 600, 522 at exactly 600, and 472 below that.
  if (ClientHeight() < kTableAreaHeight + kChatAreaHeight) {
    const QRect screenArea = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    int height = kTableAreaHeight + kChatAreaHeight;
    if (screenArea.height() > 600) {
      height += 100;
    } else if (screenArea.height() == 600) {
      // On a screen 600 high the taller window could run off the bottom, so it first moves up by
      // 65, unless that would bring its top to the screen's edge or beyond.
      if (y() > 65) move(x(), y() - 65);
      height += 50;
    }
    ApplyClientHeight(height);
  }
  EnableChat();
}

void Tfrmmain::LayoutChat(bool floating) {
  if (floating) {
    LayoutWithoutChat();
    if (frmChatPalette) frmChatPalette->show();
  } else {
    LayoutWithChat();
    if (frmChatPalette) frmChatPalette->hide();
  }
}

void Tfrmmain::DisableChat() {
  // PuppetButton is absent from this list and from the one in EnableChat, so its menu stays usable
  // outside network games. The text cleared below is not brought back by EnableChat.
  for (QWidget* w : std::initializer_list<QWidget*>{ChatText, ChatHistory, SendButton, HappyButton,
                                                    WinkButton, SadButton, CryButton})
    w->setEnabled(false);
  ChatText->clear();
  ChatHistory->clear();
}

void Tfrmmain::EnableChat() {
  for (QWidget* w : std::initializer_list<QWidget*>{ChatText, ChatHistory, SendButton, HappyButton,
                                                    WinkButton, SadButton, CryButton})
    w->setEnabled(true);
}

void Tfrmmain::SetTableScale(double scale) {
  // Both the stored scale and the table's own must be set before ApplyClientHeight, which reads
  // the first to choose its layout and measures the table for the second.
  tableScale_ = scale;
  table_->SetScale(scale);
  ApplyClientHeight(clientHeight_);
}

void Tfrmmain::SetClientWidth(int width) {
  table_->SetTableWidth(width);
  ApplyClientHeight(clientHeight_);
}

QPoint Tfrmmain::TableToScreen(QPoint tablePoint) const {
  return client_->mapToGlobal(TableToClient().map(QPointF(tablePoint)).toPoint());
}

// The result depends on the mode: at scale 1 it is the outer frame's size placed at (0, 0), while
// at another scale both corners of the frame are mapped back through the inverse of TableToClient.
QRect Tfrmmain::WindowRectInTablePixels() const {
  if (table_->Scale() == 1.0) return QRect(0, 0, frameGeometry().width(), frameGeometry().height());
  const QRect frame = frameGeometry();
  const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
  const QTransform toTable = TableToClient().inverted();
  auto table = [&](QPoint screen) {
    const QPointF at = toTable.map(QPointF(screen - origin));
    // Points left of or above the table map to negative values, and floor keeps them outside: -0.5
    // becomes -1, where a plain cast to int would give 0, a column of the table.
    return QPoint(int(std::floor(at.x())), int(std::floor(at.y())));
  };
  return QRect(table(frame.topLeft()), table(frame.bottomRight()));
}

int Tfrmmain::OuterWidthInTablePixels() const {
  return table_->Scale() != 1.0 ? table_->TableWidth() : frameGeometry().width();
}

void Tfrmmain::RefreshTable() { table_->update(); }

// --- Chat ----------------------------------------------------------------------------------------

void Tfrmmain::SendChatText(QLineEdit* edit, const char* suffix) { SendChatFromEdit(edit, suffix); }

void Tfrmmain::SendEmoticon(const char* suffix) {
  if (IsMultiplayerNetworkGame()) SendChatText(ChatText, suffix);
}

void Tfrmmain::AppendToChatHistory(const QString& line, QColor) {
  AppendChatHistoryLine(ChatHistory, line);
}

bool Tfrmmain::NetGameInProgress() const {
  // Both parts are needed: a network game still at phase 0 has not begun, so leaving it asks no
  // question.
  return !GameModeIs(gGameMode, "solo") && gGamePhase > 0;
}

// Returns true at once when nothing is at stake, so callers can use it as a plain gate. Closing
// the box with Escape counts as Cancel and returns false.
bool Tfrmmain::ConfirmNetGameAction(const char* verb) {
  if (!NetGameInProgress()) return true;
  const QString text =
      QString("Caution: A network game is in progress, do you want to %1?").arg(verb);
  // The signal goes out before the box opens, since question() blocks until it is answered.
  emit promptShown(text);
  return QMessageBox::question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

// --- Menu commands -------------------------------------------------------------------------------

void Tfrmmain::NewsoloGame1Click() {
  if (!ConfirmNetGameAction("leave it")) return;
  // The network game is ended before the flow starts the solo one, so the two do not share the
  // game state.
  if (frmNetCommon) frmNetCommon->TerminateNetworkGame();
  Flow->NewSoloGame();
}

void Tfrmmain::Quit1Click() { close(); }

void Tfrmmain::Copy1Click() {
  if (!frmLocation || frmLocation->ScenePicture.Empty()) return;
  const TPicture& scene = frmLocation->ScenePicture;
  // This QImage merely wraps the scene's own pixels, four bytes each, so a row of 618 pixels takes
  // 2472 bytes. The clipboard gets a deep copy, because the scene can be redrawn or freed while
  // the clipboard still holds the image.
  const QImage image(reinterpret_cast<const uchar*>(scene.pixels.data()), scene.width, scene.height,
                     scene.width * 4, QImage::Format_RGB32);
  QGuiApplication::clipboard()->setImage(image.copy());
}

// A modal dialog of the main window: the hook is inert while it is up.
void Tfrmmain::Rules1Click() {
  FormDeactivate();
  ShowRulesDialog(this);
  // If another window is in front when the dialog closes, the hook stays off; changeEvent turns it
  // on once this window becomes active again.
  if (isActiveWindow()) FormActivate();
}
void Tfrmmain::Preferences1Click() {
  FormDeactivate();
  ShowPreferencesDialog(this);
  if (isActiveWindow()) FormActivate();
}
void Tfrmmain::Opponents1Click() {
  FormDeactivate();
  ShowOpponentsDialog(this);
  if (isActiveWindow()) FormActivate();
}
void Tfrmmain::ShowScorePad1Click() {
  if (!frmStatistics) return;
  frmStatistics->show();
  frmStatistics->raise();
}
void Tfrmmain::ShowLastTrick1Click() {
  // Trick numbers run from 1 to 13 and the array from 0, so trick 5 is read from gTricks[4].
  // Outside that range, as before the first trick, the command does nothing.
  if (!frmGameHelpers || gTrickNumber < 1 || gTrickNumber > 13) return;
  if (frmLocation) frmLocation->HideStatusText();
  frmGameHelpers->ShowPreviousTrick(gTricks[gTrickNumber - 1]);
}

void Tfrmmain::Tutor1Click() {
  if (frmLocation) frmLocation->HideStatusText();
  gTutor = !gTutor;
  if (Flow) Flow->SetTurnText(false);
  // Tutor and demonstration exclude each other, so turning the tutor on ends the demonstration.
  // Turning it off removes the card highlight, which would otherwise stay on the table.
  if (gTutor)
    gDemonstration = 0;
  else if (frmGameHelpers)
    frmGameHelpers->ClearCardHighlight();
  // The mark is set from the variable, so the menu is right even when this method is called from
  // somewhere other than the menu item.
  Tutor1->setChecked(gTutor);
}

void Tfrmmain::Telepathy1Click() {
  static bool explained = false;  // once per run
  gTelepathy = !gTelepathy;
  if (gTelepathy && !explained) {
    explained = true;
    const QString text =
        "Clicking player's heads will now show you what's on their minds. For entertainment "
        "purposes only.\n\nFor more information see the User Manual.";
    // After the key or menu command that asked has been handled.
    QTimer::singleShot(0, this, [this, text] {
      emit promptShown(text);
      QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle()), text,
                      QMessageBox::Ok, this);
      box.exec();
    });
  }
  Telepathy1->setChecked(gTelepathy);
}

void Tfrmmain::Embark1Click() {
  if (!frmNetCommon) return;
  // One menu item serves both ways: it offers to leave when signed on to the lobby and starts
  // connecting otherwise.
  if (IsSignedOnToLobby())
    frmNetCommon->ConfirmLeaveNetworkGame();
  else
    frmNetCommon->NetworkCommand();
}

void Tfrmmain::LeaveGame1Click() {
  if (ConfirmNetGameAction("leave it") && frmNetCommon) frmNetCommon->LeaveToLobby();
}

void Tfrmmain::RestartGame1Click() {
  if (ConfirmNetGameAction("restart it") && frmNetCommon) frmNetCommon->RestartNetworkGame();
}

void Tfrmmain::ShowWharfenQuillvane1Click() {
  if (!gNetworkAvailable) return;
  if (Lobby().LobbyWindowVisible())
    Lobby().HideLobbyWindow();
  else
    Lobby().ShowLobbyWindow();
}

void Tfrmmain::ShowChatWindow1Click() {
  // The chat has one home at a time: hiding the floating window brings the chat area back with
  // bubbles on, and showing it removes the area. Bubbles are then turned off unless the preference
  // keeps them.
  if (frmChatPalette && frmChatPalette->isVisible()) {
    frmChatPalette->hide();
    gChatWindowShown = 0;
    gShowChatBubbles = 1;
    LayoutWithChat();
  } else {
    if (frmChatPalette) frmChatPalette->show();
    gChatWindowShown = 1;
    if (!gShowChatBubblesPref) gShowChatBubbles = 0;
    LayoutWithoutChat();
  }
}

// --- Start-up and shutdown -----------------------------------------------------------------------

void Tfrmmain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FirstShow) FormShow();
}

void Tfrmmain::FormShow() {
  LayoutWithoutChat();
  if (FirstShow) {
    // The flag is cleared before StartUp runs, so a show event that arrives during start-up cannot
    // start it a second time.
    FirstShow = false;
    StartUp();
  }
}

// The steps build on each other: windows first, then the plug-in scan and the settings, then the
// players and location, then a solo game reset on that table, and networking last.
void Tfrmmain::StartUp() {
  CreateWindows();  // those not made yet (a test may make the main window alone)
  // The Score Pad and the bubbles stay above the table, the full-screen table too.
  if (windowHandle()) {
    for (QWidget* above :
         std::initializer_list<QWidget*>{frmStatistics, frmBubble, bubLeft, bubCenter, bubRight}) {
      if (!above) continue;
      // Asking for winId makes Qt create the native window now; without it windowHandle() would be
      // null for a window not yet shown.
      above->winId();
      above->windowHandle()->setTransientParent(windowHandle());
    }
  }
  frmLocation->SetPresenter([this](const TRect& r) {
    // Right and bottom lie just outside the area here, so the width is simply right - left: 10 to
    // 20 presents ten columns, unlike in HitRect.
    table_->Present(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  });
  gSavedSeatLevels.skill[1] = 4;
  gSavedSeatLevels.style[1] = 2;
  gAutoFinish = 0;
  StartSound();
  // Before the settings: reading them draws the puppet button from the user's own puppet.
  PluginCatalog().Scan(ProgramFolder(), DataFolder());
  frmLocation->SetPlugInFolder(ProgramFolder());
  TfrmGameHelpers::LoadSettings();
  TfrmGameHelpers::UpdateMenus();
  LoadPlayersAndLocation();
  if (frmGlimlets) frmGlimlets->RefreshGlimlet();
  gGamePhase = 0;
  gGameMode = MakeGameMode("solo");
  gNetGame = nullptr;
  Flow->ResetGame();
  // The puppets and the tally are at the table from the first moment, not only once a game is
  // under way.
  if (frmLocation) frmLocation->RedrawTable();
  frmNetCommon->InitNetworking();
  // InitNetworking must come first, since the condition reads gNetworkAvailable after it. With no
  // usable handle no notifier is made, and arriving messages wait for the timer's poll.
  if (const int wake = NSpGetWakeHandle(); gNetworkAvailable && wake >= 0) {
    auto* arrived = new QSocketNotifier(wake, QSocketNotifier::Read, this);
    connect(arrived, &QSocketNotifier::activated, this, &Tfrmmain::NetworkMessagesArrived);
  }
  // The menus are updated a second time because networking has been set up since the first.
  TfrmGameHelpers::UpdateMenus();
  if (frmLocation) frmLocation->ShowStatusText("Click here to begin");
  StartTestNetGame();
  startedUp_ = true;
}

void Tfrmmain::LoadPlayersAndLocation() {
  TSettingsStore& store = SettingsStore();
  TSettingsKey key(store);
  key.Open(kGameKey, true);
  char location[100];
  CopyToField(ReadRegString(key, "399", "locTitanic.dll"), location, sizeof location);
  std::string seats[5];
  const char* const defaults[5] = {"", "", "plaKing_Talmo.dll", "plaZira.dll", "plaRodoVudir.dll"};
  // Seats 2 to 4 are stored under the names 398 + seat, that is 400, 401 and 402. Entries 0 and 1
  // of the arrays stay empty so that the seat number can be the index.
  for (int seat = 2; seat <= 4; ++seat)
    seats[seat] = ReadRegString(key, std::to_string(398 + seat).c_str(), defaults[seat]);
  const int view = ReadRegInteger(key, "403", 151);
  key.Open(kPuppetKey, true);
  CopyToField(ReadRegString(key, "20004", "plaRodoVudir.dll"), gPlayerPuppetFile,
              sizeof gPlayerPuppetFile);
  if (!frmLocation) return;
  // The stored number is checked before it is narrowed to 16 bits: 40000 would wrap to -25536, so
  // it falls back to 151 instead. The value -1 is accepted.
  frmLocation->ViewId = static_cast<std::int16_t>(view >= -1 && view <= 32767 ? view : 151);
  bool loaded = true;
  if (frmPlayers) {
    std::string own = gPlayerPuppetFile;
    // The call may replace the name it is given, so the result is copied back into the global
    // buffer afterwards.
    frmPlayers->ResolvePuppetPlugIn(own, "plaRodoVudir.dll", true);
    CopyToField(own, gPlayerPuppetFile, sizeof gPlayerPuppetFile);
    // An empty result means that the seat could not be filled; the loop then stops, the location
    // is not tried either, and the program ends below.
    for (int seat = 2; seat <= 4 && loaded; ++seat)
      loaded = !frmPlayers->LoadSeatAtStartUp(std::uint8_t(seat), seats[seat], defaults[seat])
                    .empty();
  }
  frmLocation->ResolveLocationPlugIn(location, "locTitanic.dll", sizeof location);
  frmLocation->BuildLocationMenu(Location1);
  frmLocation->SetViewMenu(View1);
  if (loaded) loaded = frmLocation->LoadLocationAtStartUp(location, "locTitanic.dll");
  if (!loaded) {
    // Not one location, or not one player plug-in, loads: there is nothing to play on.
    std::fprintf(stderr, "ruvezo: the table's plug-ins could not be loaded\n");
    std::exit(3);
  }
  if (frmOpponents) frmOpponents->BuildAddPlayerMenu(AddPlayer1);
}

void Tfrmmain::AppRestore() {
  // Only a full-screen table needs anything on restore: 800 by 600 is requested again, where
  // FormClose passes 0 by 0.
  if (!gFullScreen) return;
  int width = 800, height = 600;
  TfrmGameHelpers::SetDisplayResolution(width, height);
}

// The desktop's mode never changed, so a minimised full-screen table has nothing to give back;
// restoring brings the full-screen table again.
void Tfrmmain::AppMinimize() {}

void Tfrmmain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    // The new state is tested first, and the old one tells a real restore apart from other changes
    // of state, such as entering full screen.
    if (windowState() & Qt::WindowMinimized)
      AppMinimize();
    else if (old & Qt::WindowMinimized)
      AppRestore();
  }
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      FormActivate();
      // A window manager may put the table over the Score Pad shown before it.
      if (frmStatistics && frmStatistics->isVisible()) frmStatistics->raise();
    } else {
      FormDeactivate();
    }
  }
}

void Tfrmmain::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void Tfrmmain::FormClose() {
  // Shutdown can be reached by more than one route, so a second call returns here and nothing is
  // stopped, saved or unloaded twice.
  if (closed_) return;
  closed_ = true;
  closing_ = true;
  // The hook and the timer are stopped before anything is taken apart, so that no click or tick
  // reaches a half-closed game. Settings are saved while the plug-ins are still loaded.
  FormDeactivate();
  Timer1->stop();
  if (frmNetCommon) frmNetCommon->ShutdownNetworking();
  gGameMode = MakeGameMode("solo");
  if (!TfrmGameHelpers::SaveSettings()) {
    // Reported, but the program still ends: the store kept its old file intact.
  }
  StopSoundsForExit(!TfrmGameHelpers::SwitchingProgram);
  if (frmPlayers)
    for (std::uint8_t seat = 2; seat <= 4; ++seat) frmPlayers->UnloadPuppetPlugIn(seat);
  if (frmLocation) {
    // The presenter captures this window, so it is removed before the location plug-in is unloaded
    // and nothing more is drawn through it.
    frmLocation->SetPresenter({});
    frmLocation->UnloadLocationPlugIn();
  }
  int width = 0, height = 0;
  if (isFullScreen()) TfrmGameHelpers::SetDisplayResolution(width, height);
  HideSeatBubbles();
  ReleaseSound();
}

void Tfrmmain::HideSeatBubbles() {
  for (QWidget* bubble : {static_cast<QWidget*>(bubLeft), static_cast<QWidget*>(bubCenter),
                          static_cast<QWidget*>(bubRight)})
    if (bubble) bubble->hide();
}

void Tfrmmain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Full-screen and minimised positions are left out, so the settings keep the place the window
  // had as a normal window.
  if (!isFullScreen() && !isMinimized()) NormalPlace = geometry().topLeft();
  // The bubbles are windows of their own and do not follow the table when it moves, so they are
  // hidden rather than left behind. At phase 0 they are left alone.
  if (gGamePhase != 0) HideSeatBubbles();
}

void Tfrmmain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  HideSeatBubbles();
}
