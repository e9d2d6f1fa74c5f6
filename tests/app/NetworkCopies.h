// SPDX-License-Identifier: MIT
// Copies of the real program as processes on loopback, each with its own settings, data folder,
// seed and records of its boxes and table texts, and menu commands on its standard input.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/NetworkTestSupport.h"

extern char** environ;

namespace netcopies {

namespace fs = std::filesystem;

inline std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> LinesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool WaitFor(const std::function<bool()>& done,
             std::chrono::seconds bound = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// One copy of the program: its own folder, settings with its own persona, and the test hooks.
// Further values of the persona's key (the puppet, the custom pictures) may be given.
class TCopy {
 public:
  TCopy(const fs::path& root, const std::string& name, const std::string& net, int seed,
        bool autoplay, const std::string& personaValues = "")
      : folder_(root / name), name_(name) {
    fs::create_directories(folder_ / "data");
    std::ofstream(folder_ / "settings")
        << "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n\"150\"=dword:00000000\n"
        << "[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n"
        << "\"21000\"=dword:00000000\n\"20002\"=string:\"" << name << "\"\n"
        << "\"20003\"=string:\"" << name.substr(0, 2) << "\"\n\"20005\"=dword:00000001\n"
        << personaValues;
    std::vector<std::string> env = {
        "RUVEZO_SETTINGS=" + (folder_ / "settings").string(),
        "RUVEZO_DATA=" + (folder_ / "data").string(),
        "RUVEZO_SEED=" + std::to_string(seed),
        "RUVEZO_SOUND=silent",
        "QT_QPA_PLATFORM=offscreen",
        "RUVEZO_TEST_NET=" + net,
        "RUVEZO_TEST_BOXES=" + (folder_ / "boxes").string(),
        "RUVEZO_TEST_TABLE=" + (folder_ / "table").string(),
        std::string("RUVEZO_TEST_AUTOPLAY=") + (autoplay ? "1" : "0"),
        "RUVEZO_TEST_MENU=1",
    };
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      bool ours = false;
      for (const std::string& o : env) ours |= v.compare(0, v.find('='), o, 0, o.find('=')) == 0;
      if (!ours) env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    int in[2];
    if (::pipe(in) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    const std::string log = (folder_ / "output").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string program = RUVEZO_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    menu_ = in[1];
  }
  ~TCopy() {
    Kill();
    if (menu_ >= 0) ::close(menu_);
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // A menu item chosen as the user would.
  void Choose(const std::string& item) {
    const std::string line = item + "\n";
    ASSERT_EQ(::write(menu_, line.data(), line.size()), ssize_t(line.size()));
  }
  bool Running() const { return pid_ > 0; }
  // The copy's own folder, which holds its data folder "data".
  const fs::path& Folder() const { return folder_; }
  const std::string& Name() const { return name_; }
  std::string Boxes() const { return Read(folder_ / "boxes"); }
  std::string Table() const { return Read(folder_ / "table"); }
  bool Showed(const std::string& text) const {
    return Table().find("status: " + text) != std::string::npos;
  }
  bool Boxed(const std::string& text) const { return Boxes().find(text) != std::string::npos; }
  // The table as this copy last recorded it.
  std::string Players() const {
    std::string last;
    for (const std::string& line : LinesOf(folder_ / "table"))
      if (line.rfind("players:", 0) == 0 || line == "solo") last = line;
    return last;
  }
  std::string Describe() const {
    return name_ + ":\n" + Read(folder_ / "table") + "-- boxes:\n" + Boxes() +
           "-- output:\n" + Read(folder_ / "output");
  }

 private:
  fs::path folder_;
  std::string name_;
  pid_t pid_ = 0;
  int menu_ = -1;
};

class NetworkGame : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ruvezo-network-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& c : copies_) std::cerr << c->Describe() << "\n";
    copies_.clear();
    fs::remove_all(root_);
  }

  // The host on a free port; another port when the first was taken meanwhile.
  TCopy& Host(const std::string& name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      port_ = FreeLoopbackPort();
      auto& host = Start(name + (attempt ? std::to_string(attempt) : ""), "host:" + std::to_string(port_));
      if (WaitFor([&] {
            return host.Showed("Waiting for other players to join. Click anywhere when ready.") ||
                   host.Boxed("Could not host");
          }) &&
          !host.Boxed("Could not host"))
        return host;
      host.Kill();
    }
    ADD_FAILURE() << "no port to host on";
    return *copies_.back();
  }
  TCopy& Join(const std::string& name, bool autoplay, const std::string& personaValues = "") {
    return Start(name, "join:127.0.0.1:" + std::to_string(port_), autoplay, personaValues);
  }
  TCopy& Start(const std::string& name, const std::string& net, bool autoplay = false,
               const std::string& personaValues = "") {
    copies_.push_back(std::make_unique<TCopy>(root_, name, net, 1000 + int(copies_.size()),
                                              autoplay, personaValues));
    EXPECT_TRUE(copies_.back()->Running());
    return *copies_.back();
  }

  fs::path root_;
  int port_ = 0;
  std::vector<std::unique_ptr<TCopy>> copies_;
};

}  // namespace netcopies
