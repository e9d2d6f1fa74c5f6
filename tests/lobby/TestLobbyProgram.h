// SPDX-License-Identifier: MIT
// ruvezo-test-lobby: the test lobby server as a program, for running the game against it by
// hand and for tests that run real program processes. It reads its cues from the command line
// and from commands on standard input (one a line, each answered "ok ..." or "error: ..."), and
// prints one line for every message a client sends. The first line printed is "port N".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/lobby/TestLobbyServer.h"

namespace lobbytest {

class TestLobbyProgram {
 public:
  // False with *error when the command line cannot be used.
  bool Configure(const std::vector<std::string>& args, std::string* error);
  // Starts the primary server (unless it is to be down) and the backup servers on one port.
  OSStatus Start();
  void Stop();
  InetPort Port() const { return port_; }
  void Poll();
  // Runs one command line and prints its answer; false once the program is to end.
  bool Command(const std::string& line);
  // The server the commands act on: the primary, or the first backup when the primary is down.
  TestLobbyServer& Primary() { return *servers_.front(); }

  static const char* Usage();

 private:
  void Populate(TestLobbyServer& server);
  NSpPlayerID Addressee(const std::string& name);

  TestLobbyServer::Options options_;
  std::vector<Account> accounts_;
  std::vector<std::string> backupAddresses_;
  std::vector<int> fullRooms_;
  bool primaryDown_ = false;
  bool populated_ = true;
  std::vector<std::unique_ptr<TestLobbyServer>> servers_;
  InetPort port_ = 0;
};

}  // namespace lobbytest
