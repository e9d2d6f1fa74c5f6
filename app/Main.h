// SPDX-License-Identifier: MIT
// The main window: the table picture, the chat area below it and the menu bar; the message hook
// that routes clicks and keys to the game, the 50 ms timer that drives it, and the game-flow
// dispatcher every tick, click and key goes through.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <cstdint>
#include <string>

#include "app/FlowServices.h"
#include "engine/Cards.h"
#include "engine/Utilities.h"

class TGameFlow;
class TMainFlowServices;

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TTableSurface;
class TChatArea;
class TSettingsKey;

// Message ids of LastMessage besides the flow's none (0), key down (0x100) and click (0x201).
enum TMessageId : std::uint32_t {
  kMsgKeyUp = 0x101,
  kMsgTimer = 0x113,
  kMsgMouseMove = 0x200,
  kMsgLeftButtonUp = 0x202,
  kMsgLeftButtonDoubleClick = 0x203,
};

// Virtual-key codes the game reads (letters and main-row digits are their ASCII codes).
enum TVirtualKey : std::uint8_t {
  kVkClear = 0x0C,
  kVkReturn = 0x0D,
  kVkEscape = 0x1B,
  kVkSemicolon = 0xBA,
};

// The last message the active hook saw. The point is in client coordinates (table pixels).
struct TMessageRecord {
  std::uint32_t message = kMsgNone;
  std::uint32_t wParam = 0;  // low byte: the virtual-key code of a key press
  std::uint32_t lParam = 0;
  std::uint32_t time = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Layout of the client area.
inline constexpr int kTableAreaWidth = 618;
inline constexpr int kTableAreaHeight = 420;
inline constexpr int kChatAreaHeight = 52;
inline constexpr int kMinWindowHeight = 464;

// The Windows virtual-key code of a Qt key, 0 for keys the game never reads.
std::uint8_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// Every edge counts as inside.
bool HitRect(const TRect& rect, int x, int y);

class Tfrmmain : public QMainWindow {
  Q_OBJECT
 public:
  explicit Tfrmmain(QWidget* parent = nullptr);
  ~Tfrmmain() override;

  // --- Start-up and shutdown
  void FormCreate();
  void FormShow();
  void StartUp();
  void LoadPlayersAndLocation();
  void AppRestore();
  void AppMinimize();
  // The order of shutdown; also the end of every other way out (a fatal error included).
  void FormClose();
  bool FirstShow = true;
  // The first showing's start-up has run to its end.
  bool StartedUp() const { return startedUp_; }

  // --- Input routing
  void FormActivate();
  void FormDeactivate();
  bool HookActive() const { return hookActive_; }
  void TableClick();
  void TableKeyDown();
  // A click or key press at a table point, entering as one the hook saw (the test autoplay).
  void InjectClick(QPoint client);
  void InjectKey(std::uint8_t virtualKey);
  void ClickScoreArea();
  void ClickAutoFinishArea();
  QPoint GetMessagePoint() const { return {LastMessage.x, LastMessage.y}; }
  QPoint GetPointerPoint() const;
  int ReadRegInteger(const TSettingsKey& key, const char* name, int fallback) const;
  bool ReadRegBool(const TSettingsKey& key, const char* name, bool fallback) const;
  std::string ReadRegString(const TSettingsKey& key, const char* name,
                            const std::string& fallback) const;
  TMessageRecord LastMessage;

  // --- Timer
  void Timer1Timer();
  void TimerHoverStep();
  void TimerGameStep();
  QTimer* Timer1 = nullptr;
  // A message from another machine has arrived: the poll and the game step run at once, not on
  // the next tick, so a card played elsewhere is drawn here within a frame.
  void NetworkMessagesArrived();
  // The game step a tick would run, now (a step's own delay has just run out), and the poll.
  void StepNow();
  // The network poll (with the lobby's idle work when asked); when what it handled moved the
  // flow on, the step that follows runs at once.
  void PollNetworkAndStep(bool withLobby);

  // --- Game flow: every tick, click and key goes through GameStep
  bool GameStep();
  std::int16_t FlowPhaseStep() const;
  bool Animating() const;
  TGameFlow* Flow = nullptr;
  TMainFlowServices* FlowServices = nullptr;

  // --- Window shell
  void LayoutWithoutChat();
  void LayoutWithChat();
  // A network game's chat: the floating chat window, or the chat area inside this window.
  void LayoutChat(bool floating);
  void DisableChat();
  void EnableChat();
  void SendChatText(QLineEdit* edit, const char* suffix);
  void AppendToChatHistory(const QString& line, QColor colour = {});
  bool NetGameInProgress() const;
  bool ConfirmNetGameAction(const char* verb);
  // The table's size on screen: 1 normally, larger in full-screen mode.
  void SetTableScale(double scale);
  // The client area takes the width of the first location's table.
  void SetClientWidth(int width);
  // Table pixels to the client area's pixels: the table's scale and its place on the screen.
  QTransform TableToClient() const;
  // Where a point of the table lies on the screen, through the table's scale.
  QPoint TableToScreen(QPoint tablePoint) const;
  // The window's outer width as the table sees it: in full screen, where the window is the
  // screen and the table is centred on it, the table's own width.
  int OuterWidthInTablePixels() const;
  // The window's outer rectangle in the table's coordinates: from the client's origin in a
  // window, the whole screen mapped through the table's scale in full screen.
  QRect WindowRectInTablePixels() const;
  // Where the window's client area was last placed outside full screen, for the settings.
  QPoint NormalPlace{100, 100};
  void RefreshTable();
  int ClientHeight() const;
  TTableSurface* Table() const { return table_; }

  // Chat area controls.
  QLineEdit* ChatText = nullptr;
  QPushButton* SendButton = nullptr;
  QToolButton* HappyButton = nullptr;
  QToolButton* WinkButton = nullptr;
  QToolButton* SadButton = nullptr;
  QToolButton* CryButton = nullptr;
  QToolButton* PuppetButton = nullptr;
  QPlainTextEdit* ChatHistory = nullptr;
  QMenu* PuppetMenu = nullptr;

  // Menus and their items, named as the menu commands and UpdateMenus know them.
  QMenu* File1 = nullptr;
  QAction* NewsoloGame1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* BossComing1 = nullptr;
  QMenu* QuitandSwitchTo1 = nullptr;
  QAction* GlimletHearts1 = nullptr;
  QAction* GlimletRuvezo1 = nullptr;
  QAction* GlimletEuchre1 = nullptr;
  QAction* GlimletSetback1 = nullptr;
  QAction* Quit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* Clear1 = nullptr;
  QAction* Preferences1 = nullptr;
  QMenu* Game1 = nullptr;
  QAction* Rules1 = nullptr;
  QAction* Opponents1 = nullptr;
  QMenu* Location1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* SoloStats1 = nullptr;
  QAction* ShowScorePad1 = nullptr;
  QAction* ShowLastTrick1 = nullptr;
  QAction* Tutor1 = nullptr;
  QAction* Telepathy1 = nullptr;
  QMenu* Network1 = nullptr;
  QAction* Embark1 = nullptr;
  QAction* LeaveGame1 = nullptr;
  QAction* RestartGame1 = nullptr;
  QMenu* AddPlayer1 = nullptr;
  QMenu* RemovePlayer1 = nullptr;
  QAction* ShowWharfenQuillvane1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* TalmosRuvezoHelp1 = nullptr;
  QAction* AboutGlimletRuvezo1 = nullptr;
  QAction* Support1 = nullptr;
  QAction* Varnocom1 = nullptr;
  QAction* Quillvane1 = nullptr;

  // Menu commands.
  void NewsoloGame1Click();
  void Quit1Click();
  void Copy1Click();
  void Rules1Click();
  void Preferences1Click();
  void Opponents1Click();
  void ShowScorePad1Click();
  void ShowLastTrick1Click();
  void Tutor1Click();
  void Telepathy1Click();
  void Embark1Click();
  void LeaveGame1Click();
  void RestartGame1Click();
  void ShowWharfenQuillvane1Click();
  void ShowChatWindow1Click();

  // The roster changed: the Remove Player submenu is rebuilt before it is next shown.
  void RosterChanged() { removePlayerMenuStale_ = true; }

  // --- Game flow: a screen point on the table, for the button tracking (MainFlowBinding.cpp) --
  QPoint TablePointOf(const QPointF& global) const;
  // --- End of the game flow's pointer ----------------------------------------------------------

 signals:
  // Tests watch the prompts the hook and the table click show.
  void promptShown(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void BuildChatArea();
  void RebuildRemovePlayerMenu();
  void ShowFirstRunPrompt();
  void IdleStart();
  void SendEmoticon(const char* suffix);
  void ApplyClientHeight(int height);
  void PlaceClientArea();
  bool IsInChatField(QObject* object) const;
  QPoint ClientPointOf(const QPointF& globalPoint) const;
  void RecordMessage(std::uint32_t message, std::uint32_t wParam, QPoint client);
  void HideSeatBubbles();

  QWidget* client_ = nullptr;
  TTableSurface* table_ = nullptr;
  TChatArea* chatArea_ = nullptr;
  bool hookActive_ = false;
  bool firstRunPromptShown_ = false;
  bool removePlayerMenuStale_ = true;
  bool closing_ = false;
  bool closed_ = false;
  bool startedUp_ = false;
  int clientHeight_ = 418;
  double tableScale_ = 1.0;
  // A key routed to the table at its shortcut stage, so its key press is not routed twice.
  std::uint64_t routedKeyStamp_ = 0;
  int routedKey_ = 0;
};

extern Tfrmmain* frmmain;
