// SPDX-License-Identifier: MIT
// The main window's message hook (clicks and keys reach the game only through it), the table's
// click and key handlers, the 50 ms timer and the game-flow dispatcher.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <cmath>

#include <unistd.h>

#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/MainFlowServices.h"
#include "app/Scorepad.h"
#include "app/Settings.h"
#include "app/TableSurface.h"
#include "app/TestHooks.h"
#include "app/Version.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "netgame/GameNetworking.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetCommon.h"
#include "netgame/Roles.h"
#include "platform/netsprocket/NetSprocket.h"
#include "platform/waits/Waits.h"
#include "scene/Location.h"

namespace {

std::uint32_t MessageTime() { return static_cast<std::uint32_t>(TickCount60() * 1000 / 60); }

}  // namespace

// --- The hook ------------------------------------------------------------------------------------

void Tfrmmain::FormActivate() {
  if (hookActive_ || closing_) return;
  hookActive_ = true;
  qApp->installEventFilter(this);
}

void Tfrmmain::FormDeactivate() {
  if (!hookActive_) return;
  hookActive_ = false;
  qApp->removeEventFilter(this);
}

bool Tfrmmain::IsInChatField(QObject* object) const {
  return object == ChatText || object == ChatHistory ||
         (object && object->parent() == ChatHistory);  // the history's viewport
}

QPoint Tfrmmain::ClientPointOf(const QPointF& global) const {
  const QPoint inClient = client_->mapFromGlobal(global.toPoint());
  if (inClient.y() <= table_->geometry().bottom() || tableScale_ == 1.0) {
    const QPointF at = TableToClient().inverted().map(QPointF(inClient));
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
  }
  const QPoint chatAt = chatArea_->pos();
  return {inClient.x() - chatAt.x(), inClient.y() - chatAt.y() + kTableAreaHeight};
}

void Tfrmmain::RecordMessage(std::uint32_t message, std::uint32_t wParam, QPoint client) {
  LastMessage.message = message;
  LastMessage.wParam = wParam;
  LastMessage.lParam = 0;
  LastMessage.time = MessageTime();
  LastMessage.x = client.x();
  LastMessage.y = client.y();
}

bool Tfrmmain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) PlaceClientArea();
  // The chat fields' own keys: Enter sends, Clear empties, a character typed in the history
  // moves to the edit. These act whatever the hook's state.
  if (watched == ChatText && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (IsMultiplayerNetworkGame()) SendChatText(ChatText, nullptr);
      return true;
    }
    if (key->key() == Qt::Key_Clear) {
      ChatText->clear();
      return true;
    }
  }
  if (watched == ChatHistory && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (ChatText->isEnabled() && !key->text().isEmpty() && key->text()[0].isPrint()) {
      ChatText->setFocus();
      ChatText->setText(ChatText->text() + key->text());
      ChatText->end(false);
      return true;
    }
  }
  if (!hookActive_ || watched == ChatText || watched == ChatHistory) {
    if (!hookActive_) return false;
  }

  // What the hook routes: input to this window's widgets and the ticks of its own timer.
  const QEvent::Type type = event->type();
  const bool isTimer = type == QEvent::Timer && watched == Timer1;
  const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
  const bool isKey = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
  if (!isTimer && !isMouse && !isKey) return false;
  if (!isTimer) {
    // Each press arrives at the window and then at the widget: only the widget's counts.
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
  }
  if (QApplication::activeWindow() != this) return false;
  if (!isVisible()) return false;

  if (gFirstRun && !firstRunPromptShown_) {
    firstRunPromptShown_ = true;
    ShowFirstRunPrompt();
  }

  bool handled = false;
  if (isTimer) {
    RecordMessage(kMsgTimer, 0, ClientPointOf(QCursor::pos()));
  } else if (isMouse) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint client = ClientPointOf(mouse->globalPosition());
    const bool inClient = static_cast<QWidget*>(watched) == client_ ||
                          client_->isAncestorOf(static_cast<QWidget*>(watched));
    std::uint32_t id = kMsgMouseMove;
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
      id = kMsgLeftButtonDown;
    else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
      id = kMsgLeftButtonUp;
    else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
      id = kMsgLeftButtonDoubleClick;
    else if (type != QEvent::MouseMove)
      id = kMsgNone;
    if (!inClient && id != kMsgMouseMove) return false;  // the menu bar and its menus
    RecordMessage(id, 0, client);
    if (id == kMsgLeftButtonDown && client.y() < kTableAreaHeight) {
      TableClick();
      handled = true;
    }
  } else {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const std::uint64_t stamp = key->timestamp();
    if (IsInChatField(watched) || IsInChatField(QApplication::focusWidget()) ||
        key->key() == Qt::Key_Control)
      return false;
    if (type == QEvent::KeyPress && routedKeyStamp_ == stamp && routedKey_ == key->key()) {
      // Already routed at its shortcut stage.
      routedKeyStamp_ = 0;
      return !ctrl;
    }
    RecordMessage(kMsgKeyDown, VirtualKeyOf(key->key(), key->modifiers()),
                  ClientPointOf(QCursor::pos()));
    TableKeyDown();
    if (type == QEvent::ShortcutOverride) {
      routedKeyStamp_ = stamp;
      routedKey_ = key->key();
      // Without Ctrl the table keeps the key: no menu shortcut may act on it.
      if (!ctrl) event->accept();
      handled = !ctrl;
    } else {
      handled = !ctrl;
    }
  }
  // The animations step with every message the hook sees.
  if (frmGameHelpers && !ThreadIsHeld()) frmGameHelpers->AnimationStep();
  TfrmGameHelpers::UpdateMenus();
  return handled;
}

void Tfrmmain::ShowFirstRunPrompt() {
  const QString text =
      QString(
          "Welcome to %1!  Because this is the first time you are playing, would you like to "
          "configure your opponents now? You can always change this setting later with the "
          "Puppets option in the Game menu.")
          .arg(QString::fromUtf8(ProgramTitle()));
  emit promptShown(text);
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle()), text,
                  QMessageBox::Yes | QMessageBox::No, this);
  box.button(QMessageBox::No)->setText("No thanks");
  if (box.exec() == QMessageBox::Yes) Opponents1Click();
}

// --- Table clicks and keys -----------------------------------------------------------------------

void Tfrmmain::TableKeyDown() { GameStep(); }

void Tfrmmain::InjectClick(QPoint client) {
  RecordMessage(kMsgLeftButtonDown, 0, client);
  if (client.y() < kTableAreaHeight) TableClick();
}

void Tfrmmain::InjectKey(std::uint8_t virtualKey) {
  RecordMessage(kMsgKeyDown, virtualKey, ClientPointOf(QCursor::pos()));
  TableKeyDown();
}

void Tfrmmain::TableClick() {
  if (TfrmGameHelpers::PeekHiddenPicture()) return;
  if (gTrickNumber > 0 && frmLocation) frmLocation->HideScorePad();
  if (!GameModeIs(gGameMode, "solo") || gGamePhase > 15) {
    if (frmGameHelpers) frmGameHelpers->ShowPlayerInfo(LastMessage.x, LastMessage.y);
  }
  if (gDemonstration) {
    Flow->StopAutoFinish();
    if (frmLocation) {
      frmLocation->HideStatusText();
      frmLocation->RedrawTable();
    }
    if (frmStatistics) frmStatistics->UpdateScorePad();
    return;
  }
  if (GameStep()) return;
  if (gGamePhase == kPhaseGathering) {
    SendPlayerReady();
    return;
  }
  if (gGamePhase == kPhaseIdle && !(gNetworkAvailable && Lobby().LobbyWindowVisible())) {
    IdleStart();
    return;
  }
  ClickScoreArea();
  ClickAutoFinishArea();
}

void Tfrmmain::IdleStart() {
  const QString text = "Shall we play a game?";
  emit promptShown(text);
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle()), text,
                  QMessageBox::NoButton, this);
  QAbstractButton* solo = nullptr;
  QAbstractButton* network = nullptr;
  if (gNetworkAvailable) {
    solo = box.addButton("Solo", QMessageBox::YesRole);
    network = box.addButton("Network", QMessageBox::NoRole);
    box.addButton(QMessageBox::Cancel);
  } else {
    solo = box.addButton("Play", QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
  }
  box.exec();
  if (box.clickedButton() == solo) {
    if (frmNetCommon) frmNetCommon->TerminateNetworkGame();
    Flow->NewSoloGame();
  } else if (network && box.clickedButton() == network && frmNetCommon) {
    frmNetCommon->TerminateNetworkGame();
    frmNetCommon->NetworkCommand();
  }
}

void Tfrmmain::ClickScoreArea() {
  if (!frmLocation || !frmStatistics) return;
  if (!HitRect(frmLocation->BidTallyRect(), LastMessage.x, LastMessage.y)) return;
  frmStatistics->setVisible(!frmStatistics->isVisible());
  if (frmStatistics->isVisible()) frmStatistics->raise();
}

void Tfrmmain::ClickAutoFinishArea() {
  if (!GameModeIs(gGameMode, "solo") || gGamePhase != 30 || !frmLocation) return;
  if (HitRect(frmLocation->OrnamentRect(), LastMessage.x, LastMessage.y)) Flow->StartAutoFinish();
}

QPoint Tfrmmain::GetPointerPoint() const { return QCursor::pos() - frameGeometry().topLeft(); }

int Tfrmmain::ReadRegInteger(const TSettingsKey& key, const char* name, int fallback) const {
  return ReadIntegerDefault(key, name, fallback);
}

bool Tfrmmain::ReadRegBool(const TSettingsKey& key, const char* name, bool fallback) const {
  return ReadBoolDefault(key, name, fallback);
}

std::string Tfrmmain::ReadRegString(const TSettingsKey& key, const char* name,
                                    const std::string& fallback) const {
  std::string value = ReadStringDefault(key, name, fallback);
  if (value.size() > 254) value.resize(254);
  return value;
}

// --- The timer -----------------------------------------------------------------------------------

void Tfrmmain::Timer1Timer() {
  // A wait that holds the thread runs no game step.
  if (ThreadIsHeld() || closing_) return;
  // An inert hook recorded nothing: the flow sees a plain tick, never an old key or click.
  if (!hookActive_ || QApplication::activeWindow() != this) {
    RecordMessage(kMsgTimer, 0, ClientPointOf(QCursor::pos()));
    // With another window in front the hook sees nothing; the hand must not freeze behind it.
    if (frmGameHelpers) frmGameHelpers->AnimationStep();
  }
  TimerHoverStep();
  TimerGameStep();
  AutoplayStep();
  PollNetworkAndStep(true);
}

void Tfrmmain::NetworkMessagesArrived() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(NSpGetWakeHandle(), &count, sizeof count);
  // A held thread or a closing window runs nothing; the next tick catches up.
  if (ThreadIsHeld() || closing_) return;
  PollNetworkAndStep(false);
}

void Tfrmmain::StepNow() {
  if (ThreadIsHeld() || closing_) return;
  // The step sees a tick, never a click or key it has already taken.
  RecordMessage(kMsgTimer, 0, ClientPointOf(QCursor::pos()));
  GameStep();
  PollNetworkAndStep(false);
}

void Tfrmmain::PollNetworkAndStep(bool withLobby) {
  // A handled message that moves the flow on stops the receive loop; once the step after it
  // has run, the messages behind it may be taken. A few rounds at a time: the tick does the rest.
  for (int round = 0; round < 8 && frmNetCommon; ++round) {
    const std::int8_t phase = gGamePhase;
    const std::int16_t step = FlowPhaseStep();
    if (round == 0 && withLobby)
      frmNetCommon->PollNetwork();
    else
      frmNetCommon->PollGame();
    if (phase == gGamePhase && step == FlowPhaseStep()) return;
    RecordMessage(kMsgTimer, 0, ClientPointOf(QCursor::pos()));
    GameStep();
  }
}

// --- Game flow -----------------------------------------------------------------------------------

bool Tfrmmain::GameStep() { return Flow ? Flow->GameStep() : false; }

std::int16_t Tfrmmain::FlowPhaseStep() const { return Flow ? Flow->PhaseStep : 0; }

bool Tfrmmain::Animating() const { return FlowServices && FlowServices->IsAnimating(); }
