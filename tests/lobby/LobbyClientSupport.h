// SPDX-License-Identifier: MIT
// The lobby client in process against the test lobby server: one QApplication (offscreen), a
// settings file, a data folder and a box record of each case's own, the client made as the
// program makes it, and waits that run the client's idle loop and the server with a bound.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QCheckBox>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/Tables.h"
#include "lobby/LobbyClient.h"
#include "lobby/Mainserver.h"
#include "lobby/PackedTime.h"
#include "lobby/Quillvane.h"
#include "lobby/Servermessage.h"
#include "platform/settings/SettingsStore.h"
#include "resources/ProgramResources.h"
#include "tests/lobby/TestLobbyServer.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

namespace lobbytest {

// Web pages the lobby asks to open, caught before any browser starts.
class TPageCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<std::string> pages;
 public Q_SLOTS:
  void Open(const QUrl& url) { pages.push_back(url.toString().toStdString()); }
};

class LobbyClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "lobby_client_tests";
    static char* argv[] = {name};
    if (!QApplication::instance()) new QApplication(argc, argv);
    gResourceModule = ProgramResourceModule();
    const OSStatus r = NSpInitialize(0, 0, 1024, lobby::kRuvezoCreatorCode, 0);
    ASSERT_TRUE(r == 0 || r == kNSpAlreadyInitializedErr);
  }

  void SetUp() override {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("ruvezo-lobby-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ::setenv("RUVEZO_SETTINGS", (folder_ / "settings").c_str(), 1);
    ::setenv("RUVEZO_DATA", (folder_ / "data").c_str(), 1);
    ::setenv("RUVEZO_TEST_BOXES", (folder_ / "boxes").c_str(), 1);
    ::unsetenv("RUVEZO_TEST_LOBBY");
    ::unsetenv("RUVEZO_TEST_SIGNON");
    for (const char* scheme : {"http", "https", "mailto"})
      QDesktopServices::setUrlHandler(scheme, &pages_, "Open");
    store_ = std::make_unique<TSettingsStore>((folder_ / "settings").string());
    server.AddAccount(Account("Ann", "pw", 3, 1200));
    server.AddAccount(Account("Bob", "bb", 0, 10));
  }

  void TearDown() override {
    client_.reset();
    for (nsptest::Peer* p : peers_) p->Dispose();
    peers_.clear();
    for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
    server.Stop();
    SetPackedClock({});
    std::filesystem::remove_all(folder_);
  }

  // The server on 127.0.0.1 at a port of the system's choosing.
  void StartServer(TestLobbyServer::Options o = {}) { ASSERT_EQ(server.Start(o), 0); }

  // The client as the program makes it, aimed at the server.
  TfrmQuillVane& MakeClient() {
    client_.reset();
    client_ = MakeLobbyClient(store_.get());
    EXPECT_EQ(client_->InitLobby("Ruvezo", lobby::kRuvezoCreatorCode, nullptr, 0, false, 4), 0);
    Core().ServerPort = server.Game() ? server.Port() : Core().ServerPort;
    StrCopy("127.0.0.1", Core().ServerAddress, sizeof Core().ServerAddress);
    QObject::connect(frmServerMessage, &TfrmServerMessage::messageShown,
                     [this](const QString& text) { messages.push_back(text.toStdString()); });
    QObject::connect(frmQuillVane, &TfrmQuillVane::lobbySoundPlayed,
                     [this](int id) { sounds.push_back(id); });
    return Core();
  }
  TfrmQuillVane& Core() { return *frmQuillVane; }
  TLobbyLink& Link() { return *client_; }

  // Runs the client's idle loop and the server until done() holds or the bound passes.
  bool Until(const std::function<bool()>& done,
             std::chrono::milliseconds bound = std::chrono::milliseconds(15000)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
      for (TestLobbyServer* s : servers_) s->Poll();
      for (nsptest::Peer* p : peers_) p->Poll();
      server.Poll();
      if (frmQuillVane) frmQuillVane->LobbyIdle();
      QCoreApplication::processEvents();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Keeps polling for a while, for cases where something must not happen.
  void Idle(std::chrono::milliseconds time) {
    Until([] { return false; }, time);
  }

  bool SignedOnAndListed() {
    return Core().LobbyGame && Core().RoomList.GetCurrentIndex() >= 0 && !Core().LogOnWorkPending &&
           !Core().gLogOnTimerRunning && Core().LobbyLoggedOn && !Core().LobbyJoining &&
           frmMainServer->gQSvPlayerListHandle->topLevelItemCount() > 0;
  }

  // Signs on without the dialog and waits for the log-on to complete.
  bool SignOnAs(const char* name, const char* password, bool guest) {
    Core().PlayerType = guest ? kGuestPlayerType : kMemberPlayerType;
    if (!Core().SignOn(name, password, false, true)) return false;
    // Most lobby sounds play only while the lobby window is the active one.
    return Until([&] { return SignedOnAndListed() && frmMainServer->isActiveWindow(); });
  }

  // Runs action once, from the event loop, as soon as the window is shown (a modal dialog's own
  // loop included).
  static void WhenShown(QWidget* window, std::function<void()> action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, window, action] {
      if (!window->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      action();
    });
    timer->start(5);
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ / "boxes");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // A name in the store's lobby key, as the store reads it back from its file.
  const TSettingValue* Stored(const std::string& name) {
    reread_ = std::make_unique<TSettingsStore>((folder_ / "settings").string());
    reread_->Load();
    return reread_->Find(kLobbyKey, name);
  }

  // A player of the server's own, in a room and in this program's game-type group, so it gets a
  // row in the client's lists.
  NSpPlayerID AddPlayer(const std::string& name, int room, NSpPlayerType type = 0) {
    const NSpPlayerID id = server.AddSyntheticPlayer(name, room, type);
    NSpGroup_AddPlayer(server.Game(), TestLobbyServer::GameTypeGroup(0), id);
    return id;
  }

  // Another member of the lobby, without a lobby client: it says what a test makes it say.
  bool JoinAs(nsptest::Peer& peer, const std::string& name, const std::string& password,
              NSpPlayerType type = 0) {
    const lobby::TLobbyJoinData data = lobby::MakeJoinData(lobby::kRuvezoCreatorCode, nullptr);
    NSpAddressReference a =
        NSpCreateIPAddressReference("127.0.0.1", std::to_string(server.Port()).c_str());
    const OSStatus r = NSpGame_Join(&peer.ref, a, nsptest::Pascal(name), nsptest::Pascal(password),
                                    type, &data, sizeof data, 0);
    NSpReleaseAddressReference(a);
    peers_.push_back(&peer);
    return r == 0 && Until([&] { return peer.Count(lobby::kLobbySignOnAcceptedMessage) == 1; });
  }
  OSStatus Say(nsptest::Peer& peer, lobby::LobbyMessage message) {
    return NSpMessage_Send(peer.ref, lobby::Header(message), kNSpSendFlag_Registered);
  }

  std::vector<std::string> PlayerNames() {
    std::vector<std::string> names;
    auto* list = frmMainServer->gQSvPlayerListHandle;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      names.push_back(list->topLevelItem(i)->text(1).toStdString());
    return names;
  }
  std::string PlayerCell(const std::string& name, int cell) {
    auto* list = frmMainServer->gQSvPlayerListHandle;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(1).toStdString() == name)
        return list->topLevelItem(i)->text(cell + 1).toStdString();
    return "<no row>";
  }
  std::vector<std::string> Transcript() {
    std::vector<std::string> lines;
    for (const QString& line : frmMainServer->MessageBox1->toPlainText().split('\n'))
      if (!line.isEmpty()) lines.push_back(line.toStdString());
    return lines;
  }

  TestLobbyServer server;
  std::vector<TestLobbyServer*> servers_;  // further servers polled with it
  std::vector<nsptest::Peer*> peers_;       // other clients, spoken for directly
  std::vector<std::string> messages;       // server-message dialog texts
  std::vector<int> sounds;
  TPageCatcher pages_;
  std::filesystem::path folder_;
  std::unique_ptr<TSettingsStore> store_;

 private:
  std::unique_ptr<TLobbyLink> client_;
  std::unique_ptr<TSettingsStore> reread_;
};

}  // namespace lobbytest
