// SPDX-License-Identifier: MIT
// One copy of the real program as a process on loopback, for the network games' tests and
// benchmarks: its own settings, data folder and seed, the records of its boxes, table texts,
// hand reports and output, menu commands on its standard input, killed at will.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
// Further values of the persona's key (the puppet, the custom pictures, the game speed, the
// talking puppets) and of the game's key (the rules) may be given, one "NAME"=... line each.
class TCopy {
 public:
  TCopy(const fs::path& root, const std::string& name, const std::string& net, int seed,
        bool autoplay, const std::string& personaValues = "", const std::string& gameValues = "")
      : folder_(root / name), name_(name) {
    fs::create_directories(folder_ / "data");
    std::ofstream(folder_ / "settings")
        << "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n\"150\"=dword:00000000\n"
        << gameValues << "[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n"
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
        "RUVEZO_TEST_REPORT=" + (folder_ / "report").string(),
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
  // A menu item chosen as the user would; false when the copy no longer reads them.
  [[nodiscard]] bool Choose(const std::string& item) {
    const std::string line = item + "\n";
    return ::write(menu_, line.data(), line.size()) == ssize_t(line.size());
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
  std::vector<std::string> TableLines() const { return LinesOf(folder_ / "table"); }
  // The hand reports: one line a hand, one at each game's end.
  std::vector<std::string> Report() const { return LinesOf(folder_ / "report"); }
  // The table as this copy last recorded it.
  std::string Players() const {
    std::string last;
    for (const std::string& line : LinesOf(folder_ / "table"))
      if (line.rfind("players:", 0) == 0 || line == "solo") last = line;
    return last;
  }
  std::string Describe() const {
    return name_ + ":\n" + Read(folder_ / "table") + "-- boxes:\n" + Boxes() + "-- report:\n" +
           Read(folder_ / "report") + "-- output:\n" + Read(folder_ / "output");
  }

 private:
  fs::path folder_;
  std::string name_;
  pid_t pid_ = 0;
  int menu_ = -1;
};

}  // namespace netcopies
