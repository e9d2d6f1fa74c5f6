// SPDX-License-Identifier: MIT
#include "lobby/LobbyTestHooks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "lobby/Mainserver.h"
#include "lobby/Quillvane.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Each line is written whole and at once, so a test reading the file never waits for a flush.
void Trace(const std::string& path, const QString& line) {
  std::ofstream(path, std::ios::app) << line.toStdString() << '\n';
}

void StartTrace(TfrmMainServer* window, const std::string& path) {
  QObject::connect(window, &TfrmMainServer::connectedChanged, window, [path](bool connected) {
    Trace(path, connected ? "connected" : "disconnected");
  });
  QObject::connect(window, &TfrmMainServer::lineAppended, window,
                   [path](const QString& line) { Trace(path, "line: " + line); });
  QObject::connect(window, &TfrmMainServer::playerListChanged, window, [path, window] {
    QStringList names;
    for (int i = 0; i < window->gQSvPlayerListHandle->topLevelItemCount(); ++i)
      names << window->gQSvPlayerListHandle->topLevelItem(i)->text(kPlayerName + 1);
    Trace(path, "players: " + names.join(", "));
  });
  QObject::connect(window, &TfrmMainServer::roomListChanged, window, [path, window] {
    QStringList rooms{QString::number(window->RoomList1->currentIndex())};
    for (int i = 0; i < window->RoomList1->count(); ++i)
      rooms << window->RoomList1->itemText(i) +
                   (window->RoomList1->itemData(i, Qt::UserRole).toInt() ? " (greyed)" : "");
    Trace(path, "rooms: " + rooms.join(" | "));
  });
}

class TLobbyInput final : public QObject {
 public:
  explicit TLobbyInput(TfrmQuillVane& core)
      : QObject(&core), core_(core), notifier_(STDIN_FILENO, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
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
      Act(QString::fromStdString(pending_.substr(0, end)));
      pending_.erase(0, end + 1);
    }
  }
  void Act(const QString& line) {
    if (line.startsWith("chat ")) {
      frmMainServer->gQSvTypeTEHandle->setText(line.mid(5));
      if (!frmMainServer->gQSvTypeTEHandle->text().isEmpty()) frmMainServer->ProcessChatLine();
    } else if (line.startsWith("room ")) {
      const int room = line.mid(5).toInt();
      frmMainServer->RoomList1->setCurrentIndex(room);
      core_.RoomList1Change(room);
    }
  }

  TfrmQuillVane& core_;
  QSocketNotifier notifier_;
  std::string pending_;
};

}  // namespace

void StartLobbyTestHooks(TfrmQuillVane& core) {
  const std::string trace = Env("RUVEZO_TEST_LOBBY_TRACE");
  if (!trace.empty() && frmMainServer) StartTrace(frmMainServer, trace);
  if (Env("RUVEZO_TEST_LOBBY_INPUT") == "1") new TLobbyInput(core);
}
