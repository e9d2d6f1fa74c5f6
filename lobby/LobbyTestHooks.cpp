// SPDX-License-Identifier: MIT
#include "lobby/LobbyTestHooks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "app/TestHooks.h"
#include "lobby/Mainserver.h"
#include "lobby/Profile.h"
#include "lobby/Quillvane.h"

namespace {

// Lets a test watch and drive the running lobby through plain text. In one direction, signals of
// the lobby and profile windows become lines appended to a trace file; in the other, lines of
// standard input become edits, selections and clicks on the same widgets. StartLobbyTestHooks
// reads the environment and connects only the direction asked for, so the windows must exist
// before it runs. A profile command works in two steps: its button names wait in a shared list
// until the profile reports that it is shown.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Each line is written whole and at once, so a test reading the file never waits for a flush.
void Trace(const std::string& path, const QString& line) {
  std::ofstream(path, std::ios::app) << line.toStdString() << '\n';
}

void StartTrace(TfrmMainServer* window, const std::string& path) {
  // The path is captured by value because the handlers outlive this call; the window as context
  // ends the connections when it is destroyed.
  QObject::connect(window, &TfrmMainServer::connectedChanged, window, [path](bool connected) {
    Trace(path, connected ? "connected" : "disconnected");
  });
  QObject::connect(window, &TfrmMainServer::lineAppended, window,
                   [path](const QString& line) { Trace(path, "line: " + line); });
  QObject::connect(window, &TfrmMainServer::playerListChanged, window, [path, window] {
    QStringList names;
    for (int i = 0; i < window->gQSvPlayerListHandle->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = window->gQSvPlayerListHandle->topLevelItem(i);
      // A cell's text sits one column to the right of its index, as column 0 holds the row's icon.
      names << row->text(kPlayerName + 1) + (row->text(kPlayerBusy + 1) == "1" ? " (busy)" : "");
    }
    Trace(path, "players: " + names.join(", "));
  });
  QObject::connect(window, &TfrmMainServer::gameListChanged, window, [path, window] {
    QStringList games;
    for (int i = 0; i < window->gQSvGameListHandle->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = window->gQSvGameListHandle->topLevelItem(i);
      games << row->text(kGameName + 1) + " (humans " + row->text(kGameHumanSeats + 1) +
                   ", computers " + row->text(kGameComputerSeats + 1) + ")";
    }
    Trace(path, "games: " + games.join(", "));
  });
  QObject::connect(window, &TfrmMainServer::roomListChanged, window, [path, window] {
    QStringList rooms{QString::number(window->RoomList1->currentIndex())};
    for (int i = 0; i < window->RoomList1->count(); ++i)
      rooms << window->RoomList1->itemText(i) +
                   (window->RoomList1->itemData(i, Qt::UserRole).toInt() ? " (greyed)" : "");
    Trace(path, "rooms: " + rooms.join(" | "));
  });
  QObject::connect(frmProfile, &TfrmProfile::profileShown, window,
                   [path] { Trace(path, "profile: " + frmProfile->Name->text()); });
  QObject::connect(window, &TfrmMainServer::gameIconChanged, window,
                   [path](int type) { Trace(path, "icon: " + QString::number(type)); });
}

// The buttons of the profile asked for, pressed when it shows: run modally, it would be
// cancelled by the box hook as soon as it is on screen.
QStringList gProfilePresses;

void PressProfileButtons() {
  // The list is emptied before the first click, so a click that shows the profile again does not
  // press the same buttons twice. A name that matches no button is skipped.
  for (const QString& name : std::exchange(gProfilePresses, {}))
    if (auto* button = frmProfile->findChild<QPushButton*>(name)) button->click();
}

// A line of standard input acting in the lobby window as the user would; false for a line that
// is none of the lobby's.
bool ActInLobby(TfrmQuillVane& core, const std::string& text) {
  const QString line = QString::fromStdString(text);
  if (line.startsWith("chat ")) {
    frmMainServer->gQSvTypeTEHandle->setText(line.mid(5));
    if (!frmMainServer->gQSvTypeTEHandle->text().isEmpty()) frmMainServer->ProcessChatLine();
  } else if (line.startsWith("room ")) {
    const int room = line.mid(5).toInt();
    frmMainServer->RoomList1->setCurrentIndex(room);
    // Setting the index from code does not emit the chooser's activated signal, so the core is
    // told of the change here.
    core.RoomList1Change(room);
  } else if (line == "host") {
    frmMainServer->HostButtonClick();
  } else if (line.startsWith("join ")) {
    QTreeWidget* games = frmMainServer->gQSvGameListHandle;
    // A name that no row carries thus leaves nothing selected, rather than the game chosen before.
    games->clearSelection();
    for (int i = 0; i < games->topLevelItemCount(); ++i)
      if (games->topLevelItem(i)->text(kGameName + 1) == line.mid(5))
        games->topLevelItem(i)->setSelected(true);
    frmMainServer->JoinButtonClick();
  } else if (line.startsWith("profile ")) {
    QStringList words = line.mid(8).split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return true;
    const QString name = words.takeFirst();
    // "profile Ann PageMe Ok" leaves PageMe and Ok here. They are stored before the double click
    // because the profile may be shown within that call.
    gProfilePresses = words;
    QTreeWidget* list = frmMainServer->gQSvPlayerListHandle;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(kPlayerName + 1) == name) {
        list->clearSelection();
        list->topLevelItem(i)->setSelected(true);
        frmMainServer->gQSvPlayerListHandleDblClick();
      }
  } else {
    return false;
  }
  return true;
}

}  // namespace

void StartLobbyTestHooks(TfrmQuillVane& core) {
  const std::string trace = Env("RUVEZO_TEST_LOBBY_TRACE");
  if (!trace.empty() && frmMainServer) StartTrace(frmMainServer, trace);
  if (Env("RUVEZO_TEST_LOBBY_INPUT") == "1") {
    AddTestInputHandler([&core](const std::string& line) { return ActInLobby(core, line); });
    // Connected after the trace, so with both hooks on the profile's line is written before its
    // buttons are pressed.
    QObject::connect(frmProfile, &TfrmProfile::profileShown, frmProfile, PressProfileButtons);
  }
}
