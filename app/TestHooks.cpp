// SPDX-License-Identifier: MIT
// The test hooks of the running program.
#include "app/TestHooks.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include <unistd.h>

#include "app/ChatPalette.h"
#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/Main.h"
#include "engine/CardMemory.h"
#include "engine/ComputerPlay.h"
#include "engine/Passing.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "netgame/NetPictures.h"
#include "netgame/NetPlayers.h"
#include "netgame/Roles.h"
#include "platform/netsprocket/NetSprocket.h"
#include "scene/Location.h"
#include "scene/Players.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Each line is written whole and at once, so a test reading the file never waits for a flush.
void AppendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  std::ofstream out(path, std::ios::app);
  out << line << '\n';
}

// --- Boxes ---------------------------------------------------------------------------------------

QAbstractButton* DefaultButton(QMessageBox* box) {
  if (QAbstractButton* b = box->defaultButton()) return b;
  for (QAbstractButton* b : box->buttons()) {
    const auto role = box->buttonRole(b);
    if (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole) return b;
  }
  const auto buttons = box->buttons();
  return buttons.isEmpty() ? nullptr : buttons.front();
}

// What the next modal dialog is to do, from the menu command that opens it.
QStringList gDialogScript;

void RunDialogScript(QDialog* dialog, const QStringList& actions) {
  for (const QString& part : actions) {
    if (!dialog->isVisible()) return;
    const QString action = part.trimmed();
    const int equals = action.indexOf('=');
    const QString name = equals < 0 ? action : action.left(equals);
    if (equals >= 0) {
      auto* list = dialog->findChild<QComboBox*>(name);
      const int index = list ? list->findText(action.mid(equals + 1)) : -1;
      if (index >= 0) {
        list->setCurrentIndex(index);
        emit list->activated(index);
        continue;
      }
    } else if (auto* button = dialog->findChild<QAbstractButton*>(name)) {
      button->click();
      continue;
    }
    std::fprintf(stderr, "ruvezo: the dialog cannot do %s\n", action.toLocal8Bit().constData());
  }
}

class TBoxAnswerer final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    if (Env("RUVEZO_TEST_BOXES").empty()) return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      AnswerBoxForTests(box->text());
      QTimer::singleShot(0, box, [box] {
        if (QAbstractButton* b = DefaultButton(box))
          b->click();
        else
          box->done(0);
      });
    } else if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isModal()) {
      AnswerBoxForTests(dialog->windowTitle());
      const QStringList script = std::exchange(gDialogScript, {});
      QTimer::singleShot(0, dialog, [dialog, script] {
        RunDialogScript(dialog, script);
        if (dialog->isVisible()) dialog->reject();
      });
    }
    return false;
  }
};

// --- Menu commands on standard input -------------------------------------------------------------

QAction* FindMenuItem(const QString& path) {
  if (!frmmain) return nullptr;
  const QStringList names = path.trimmed().split('/');
  QMenu* menu = nullptr;
  for (QAction* a : frmmain->menuBar()->actions())
    if (a->menu() && a->menu()->objectName() == names.value(0)) menu = a->menu();
  for (int i = 1; menu && i < names.size(); ++i) {
    emit menu->aboutToShow();  // submenus built as they open
    bool isIndex = false;
    const int index = names[i].toInt(&isIndex);
    QAction* found = nullptr;
    int n = 0;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
      if ((isIndex && n == index) || (!isIndex && name == names[i])) found = a;
      ++n;
    }
    if (!found) return nullptr;
    if (i + 1 == names.size()) return found->menu() ? nullptr : found;
    menu = found->menu();
  }
  return nullptr;
}

// Into the chat field the user sees, and Return pressed there.
void TypeChat(const QString& text) {
  QLineEdit* edit = frmChatPalette && frmChatPalette->isVisible() ? frmChatPalette->ChatText
                    : frmmain                                      ? frmmain->ChatText
                                                                   : nullptr;
  if (!edit) return;
  edit->setText(text);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &press);
}

// "chat TEXT", or a menu item with the answers of the dialog it opens after " | ".
bool ActOnMenu(const std::string& text) {
  const QString line = QString::fromStdString(text);
  if (line.startsWith("chat ")) {
    TypeChat(line.mid(5));
    return true;
  }
  const int bar = line.indexOf(" | ");
  const QString path = bar < 0 ? line : line.left(bar);
  TfrmGameHelpers::UpdateMenus();
  QAction* item = FindMenuItem(path);
  if (!item) return false;
  gDialogScript = bar < 0 ? QStringList() : line.mid(bar + 3).split(',');
  item->trigger();
  gDialogScript.clear();
  return true;
}

// The one reader of standard input.
class TTestInput final : public QObject {
 public:
  TTestInput() : notifier_(STDIN_FILENO, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  }
  void Add(std::function<bool(const std::string&)> handler) {
    handlers_.push_back(std::move(handler));
  }

 private:
  void Read() {
    char chunk[512];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
      notifier_.setEnabled(false);
      return;
    }
    pending_.append(chunk, std::size_t(n));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      const std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      bool taken = false;
      for (std::size_t i = 0; i < handlers_.size() && !taken; ++i) taken = handlers_[i](line);
      if (!taken) std::fprintf(stderr, "ruvezo: no menu item or command %s\n", line.c_str());
    }
  }

  QSocketNotifier notifier_;
  std::string pending_;
  std::vector<std::function<bool(const std::string&)>> handlers_;
};

TTestInput* gTestInput = nullptr;

// --- Autoplay ------------------------------------------------------------------------------------

// A point of the table where no step finds anything but a click.
constexpr QPoint kAnywhere(309, 300);

QPoint Centre(const TRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A point of a hand slot that no later card covers.
bool SlotPoint(int slot, QPoint& at) {
  const TRect r = frmLocation->HandSlotRect(slot);
  const int y = (r.top + r.bottom) / 2;
  for (int x = r.left; x <= r.right; ++x)
    if (frmmain->Flow->HandSlotAt(x, y) == slot) {
      at = QPoint(x, y);
      return true;
    }
  return false;
}

// Once the host's list has given this machine its place at the table.
bool OwnSeatWaitsForReady() {
  if (!gNetGame || FindNetPlayer(kNSpHostID) < 0) return false;
  const int own = FindNetPlayer(NSpPlayer_GetMyID(gNetGame));
  return own >= 0 && own == gMyNetPlayerIndex && !NetPlayerReady(own);
}

bool NilRefused() {
  return (gBids[3] == kBidNil || gBids[3] == kBidBlindNil) && !gGameRules.allowBothPartnersToBidNil;
}

void ChoosePass() {
  static TPass planned = kEmptyPass;
  if (CountPass(gPassSelection) == 0)
    ChooseCardsToPass(1, gHands[1], gSeatLevels.skill[1], gBids[1] > 0, planned, gPassCount);
  if (CountPass(gPassSelection) == gPassCount) {
    frmmain->InjectClick(Centre(frmLocation->PassButtonRect()));
    return;
  }
  for (TCard card : planned) {
    if (card == kNoCard ||
        std::find(gPassSelection.begin(), gPassSelection.end(), card) != gPassSelection.end())
      continue;
    for (int slot = 0; slot < 13; ++slot) {
      QPoint at;
      if (gHands[1][slot] == card && SlotPoint(slot, at)) {
        frmmain->InjectClick(at);
        return;
      }
    }
  }
}

// --- Report --------------------------------------------------------------------------------------

struct TReportSeats {
  int ids[4];
  TSeat seats[4];  // this machine's seat of each id
};

// In the host's seat order; solo play uses the seat numbers as ids.
bool ReportSeats(TReportSeats& s) {
  for (int i = 0; i < 4; ++i) {
    if (IsSoloGame()) {
      s.ids[i] = i + 1;
      s.seats[i] = TSeat(i + 1);
    } else {
      if (i >= gNetPlayerCount) return false;
      s.ids[i] = NetPlayerID(i);
      s.seats[i] = TSeat(PositionOfNetPlayerIndex(i));
    }
  }
  return true;
}

// The two teams, each lowest id first and ordered by their lowest ids, with the team index
// (0 Us, 1 Them) each has on this machine.
struct TReportTeams {
  int ids[2][2];
  int local[2];
};

TReportTeams Teams(const TReportSeats& s) {
  TReportTeams t{};
  for (int team = 0; team < 2; ++team) {
    const int a = s.ids[team], b = s.ids[team + 2];
    t.ids[team][0] = std::min(a, b);
    t.ids[team][1] = std::max(a, b);
    t.local[team] = (s.seats[team] - 1) % 2;
  }
  if (t.ids[1][0] < t.ids[0][0]) {
    std::swap(t.ids[0], t.ids[1]);
    std::swap(t.local[0], t.local[1]);
  }
  return t;
}

std::string Totals(const TReportTeams& t) {
  return "\"points\":[" + std::to_string(gTeamScores[t.local[0]]) + "," +
         std::to_string(gTeamScores[t.local[1]]) + "],\"bags\":[" +
         std::to_string(gTeamBags[t.local[0]]) + "," + std::to_string(gTeamBags[t.local[1]]) + "]";
}

}  // namespace

void StartTestHooks() {
  if (!qApp) return;
  static TBoxAnswerer* boxes = nullptr;
  static bool menu = false;
  if (!boxes && !Env("RUVEZO_TEST_BOXES").empty()) {
    boxes = new TBoxAnswerer;
    qApp->installEventFilter(boxes);
  }
  if (!menu && Env("RUVEZO_TEST_MENU") == "1") {
    menu = true;
    AddTestInputHandler(&ActOnMenu);
  }
}

bool AnswerBoxForTests(const QString& text) {
  const std::string path = Env("RUVEZO_TEST_BOXES");
  if (path.empty()) return false;
  QString line = text;
  line.replace('\r', ' ').replace('\n', ' ');
  AppendLine(path, line.toStdString());
  return true;
}

void AddTestInputHandler(std::function<bool(const std::string& line)> handler) {
  if (!qApp) return;
  if (!gTestInput) gTestInput = new TTestInput;
  gTestInput->Add(std::move(handler));
}

void AutoplayStep() {
  if (Env("RUVEZO_TEST_AUTOPLAY") != "1" || !frmmain || !frmLocation || !frmGameHelpers) return;
  TGameFlow& flow = *frmmain->Flow;
  // The game-over scene ends with a click.
  if (gGamePhase == kPhasePlay && flow.PhaseStep == 7) {
    frmmain->InjectClick(kAnywhere);
    return;
  }
  if (!frmGameHelpers->AnimationDone()) return;
  switch (gGamePhase) {
    case kPhaseGathering:
      if (OwnSeatWaitsForReady()) frmmain->InjectClick(kAnywhere);
      break;
    case kPhaseBlindNil:
      // The computer players never bid blind nil.
      if (gCurrentBidder == 1 && flow.PhaseStep == 0 && frmLocation->GetBlindNilPromptState() != 0)
        frmmain->InjectKey('N');
      break;
    case kPhaseBidding:
      if (gCurrentBidder == 1 && flow.PhaseStep == 0 && gBids[1] == kBidNone &&
          frmLocation->IsBidPanelShown()) {
        TBid bid = ComputerBidPlayer1();
        if (bid == kBidNil && NilRefused()) bid = 1;
        frmmain->InjectClick(Centre(frmLocation->BidButtonHitRect(bid)));
      }
      break;
    case kPhasePassing:
      // The partner's cards wait for a click, solo or at a network table.
      if (flow.PhaseStep == 1 || flow.PartnerPassArrived)
        frmmain->InjectClick(kAnywhere);
      else if (frmLocation->GetPassButtonState() != 0)
        ChoosePass();
      break;
    case kPhasePlay:
      if (flow.PhaseStep == 0 && gCurrentPlayer == 1 && !gDemonstration) {
        QPoint at;
        if (SlotPoint(ComputerPlayPlayer1(), at)) frmmain->InjectClick(at);
      } else if (flow.PhaseStep == 2 || flow.PhaseStep == 4) {
        frmmain->InjectClick(kAnywhere);
      }
      break;
    default:
      break;
  }
}

void ReportCompletedHand(int hand, const THand dealt[5]) {
  const std::string path = Env("RUVEZO_TEST_REPORT");
  TReportSeats s;
  if (path.empty() || !ReportSeats(s)) return;
  const TReportTeams t = Teams(s);
  auto perId = [&](const char* key, auto value) {
    std::string out = std::string("\"") + key + "\":{";
    for (int i = 0; i < 4; ++i)
      out += (i ? ",\"" : "\"") + std::to_string(s.ids[i]) + "\":" + value(s.seats[i]);
    return out + "}";
  };
  std::string line = "{\"hand\":" + std::to_string(hand) + ",\"ids\":[";
  for (int i = 0; i < 4; ++i) line += (i ? "," : "") + std::to_string(s.ids[i]);
  line += "]," + perId("dealt", [&](TSeat seat) {
    std::string cards = "[";
    for (int c = 0; c < 13; ++c) cards += (c ? "," : "") + std::to_string(int(dealt[seat][c]));
    return cards + "]";
  });
  line += "," + perId("bids", [](TSeat seat) { return std::to_string(gBids[seat]); });
  line += "," + perId("tricks", [](TSeat seat) { return std::to_string(gTricksTaken[seat]); });
  line += ",\"teams\":[[" + std::to_string(t.ids[0][0]) + "," + std::to_string(t.ids[0][1]) +
          "],[" + std::to_string(t.ids[1][0]) + "," + std::to_string(t.ids[1][1]) + "]]," +
          Totals(t) + "}";
  AppendLine(path, line);
}

void ReportGameOver() {
  const std::string path = Env("RUVEZO_TEST_REPORT");
  TReportSeats s;
  if (path.empty() || !ReportSeats(s)) return;
  AppendLine(path, "{\"game_over\":true," + Totals(Teams(s)) + "}");
}

void TraceTableText(const std::string& text) {
  const std::string path = Env("RUVEZO_TEST_TABLE");
  AppendLine(path, "status: " + text);
}

void TraceChatLine(const std::string& line) { AppendLine(Env("RUVEZO_TEST_TABLE"), "chat: " + line); }

void TraceReaction(TSeat seat, const char* kind, int group, int expression) {
  const std::string path = Env("RUVEZO_TEST_TABLE");
  if (path.empty()) return;
  std::string line = "reaction: " + std::to_string(NetPlayerID(NetPlayerIndexOfPosition(seat))) +
                     " " + kind;
  if (group >= 0) line += " " + std::to_string(group);
  AppendLine(path, line + " " + std::to_string(expression));
}

namespace {

// Only a change is recorded, by player: the puppet and its picture are drawn again and again.
void TraceChange(std::map<std::int32_t, std::string>& last, const char* what, TSeat seat,
                 const std::string& now) {
  const std::string path = Env("RUVEZO_TEST_TABLE");
  const int index = NetPlayerIndexOfPosition(seat);
  if (path.empty() || IsSoloGame() || index < 0) return;
  const std::int32_t id = NetPlayerID(index);
  if (last[id] == now) return;
  last[id] = now;
  AppendLine(path, std::string(what) + ": " + std::to_string(id) + " " + now);
}

}  // namespace

void TracePuppet(TSeat seat) {
  static std::map<std::int32_t, std::string> last;
  if (frmPlayers) TraceChange(last, "puppet", seat, frmPlayers->GetPuppetPlugInName(seat));
}

void TraceGlimletPicture(TSeat seat) {
  static std::map<std::int32_t, std::string> last;
  const TPicture* p = GetGlimletPicture(seat);
  TraceChange(last, "picture", seat,
              p ? std::to_string(p->width) + "x" + std::to_string(p->height) : "none");
}

void TraceNetPlayers() {
  const std::string path = Env("RUVEZO_TEST_TABLE");
  if (path.empty()) return;
  if (IsSoloGame()) {
    AppendLine(path, "solo");
    return;
  }
  std::string line = "players:";
  for (int i = 0; i < gNetPlayerCount; ++i) {
    char name[64] = "";
    GetNetPlayerName(i, name, sizeof name);
    line += (i ? ", " : " ") + std::to_string(NetPlayerID(i)) + " " + name;
  }
  AppendLine(path, line);
}
