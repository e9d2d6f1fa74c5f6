// SPDX-License-Identifier: MIT
// Copies of the real program against ruvezo-test-lobby: each ruvezo process signed on through
// the test hooks, offscreen, with its own settings, data, box record and lobby trace, told what
// to type through RUVEZO_TEST_LOBBY_INPUT (and the menu, with RUVEZO_TEST_MENU).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lobbytest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr auto kBound = std::chrono::seconds(60);

inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One ruvezo process with its own settings, data, box record and lobby trace.
class Program {
 public:
  // extraEnv: further variables; gameValues and displayValues: further lines of the game's two
  // keys in the settings file.
  Program(const fs::path& folder, const std::string& lobby, const std::string& signOn,
          const std::vector<std::string>& extraEnv = {}, const std::string& gameValues = "",
          const std::string& displayValues = "")
      : folder_(folder) {
    fs::create_directories(folder_);
    // A second run: no first-run or full-screen question, no opening movie. A later start in the
    // same folder keeps the settings the last one left.
    if (!fs::exists(folder_ / "settings"))
      std::ofstream(folder_ / "settings")
          << "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n\"150\"=dword:00000000\n"
          << gameValues
          << "[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n"
             "\"21000\"=dword:00000000\n\"20005\"=dword:00000001\n"
          << displayValues;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& v : std::vector<std::string>{
             "QT_QPA_PLATFORM=offscreen", "RUVEZO_SOUND=silent", "RUVEZO_SEED=7",
             "RUVEZO_TEST_LOBBY_INPUT=1", "RUVEZO_SETTINGS=" + (folder_ / "settings").string(),
             "RUVEZO_DATA=" + (folder_ / "data").string(),
             "RUVEZO_TEST_BOXES=" + (folder_ / "boxes").string(),
             "RUVEZO_TEST_LOBBY_TRACE=" + (folder_ / "trace").string(),
             "RUVEZO_TEST_LOBBY=" + lobby, "RUVEZO_TEST_SIGNON=" + signOn})
      env.push_back(v);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    std::string path = RUVEZO_PROGRAM;
    std::vector<char*> argv = {path.data(), nullptr};
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    in_ = in[1];
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
  }

  bool Started() const { return pid_ > 0; }
  void Type(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), ssize_t(text.size()));
  }
  std::vector<std::string> Trace() const { return ReadLines(folder_ / "trace"); }
  std::vector<std::string> Boxes() const { return ReadLines(folder_ / "boxes"); }
  const fs::path& Folder() const { return folder_; }
  std::string Settings() const {
    std::ifstream in(folder_ / "settings");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The last trace line starting with prefix satisfies match, within the bound.
  bool Shows(const std::string& prefix, const std::function<bool(const std::string&)>& match) {
    return Eventually([&] {
      const auto lines = Trace();
      for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind(prefix, 0) == 0) return match(*it);
      return false;
    });
  }
  bool ShowsLine(const std::string& line) {
    return Eventually([&] {
      const auto lines = Trace();
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
  }
  // SIGTERM closes the main window as a user would; the exit status, -1 when it did not end.
  int Terminate() {
    kill(pid_, SIGTERM);
    const auto end = Clock::now() + kBound;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static bool Eventually(const std::function<bool()>& done,
                         std::chrono::milliseconds bound = kBound) {
    const auto end = Clock::now() + bound;
    while (!done()) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  fs::path folder_;
  pid_t pid_ = 0;
  int in_ = -1;
};

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace lobbytest
