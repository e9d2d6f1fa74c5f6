// SPDX-License-Identifier: MIT
// The lobby end to end: ruvezo-test-lobby and two ruvezo processes, a member and a guest, signed
// on through the test hooks, offscreen, every box recorded. Each process reports what its lobby
// window shows through RUVEZO_TEST_LOBBY_TRACE and is told what to type through
// RUVEZO_TEST_LOBBY_INPUT.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/lobby/TestLobbyProcess.h"

extern char** environ;

namespace lobbytest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kBound = std::chrono::seconds(60);
constexpr const char* kUnavailable =
    "The Quillvane network has become temporarily unavailable.  You may continue any current "
    "games you may be playing.";

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One ruvezo process with its own settings, data, box record and lobby trace.
class Program {
 public:
  Program(const fs::path& folder, const std::string& lobby, const std::string& signOn)
      : folder_(folder) {
    fs::create_directories(folder_);
    // A second run: no first-run or full-screen question, no opening movie.
    std::ofstream(folder_ / "settings")
        << "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n\"150\"=dword:00000000\n"
           "[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n"
           "\"21000\"=dword:00000000\n\"20005\"=dword:00000001\n";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& v : std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "RUVEZO_SOUND=silent", "RUVEZO_SEED=7",
          "RUVEZO_TEST_LOBBY_INPUT=1", "RUVEZO_SETTINGS=" + (folder_ / "settings").string(),
          "RUVEZO_DATA=" + (folder_ / "data").string(),
          "RUVEZO_TEST_BOXES=" + (folder_ / "boxes").string(),
          "RUVEZO_TEST_LOBBY_TRACE=" + (folder_ / "trace").string(), "RUVEZO_TEST_LOBBY=" + lobby,
          "RUVEZO_TEST_SIGNON=" + signOn})
      env.push_back(v);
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

  static bool Eventually(const std::function<bool()>& done) {
    const auto end = Clock::now() + kBound;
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

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(LobbyProgram, AMemberAndAGuestMeetChatChangeRoomsAndAreLeftInSoloPlayWhenTheServerStops) {
  const fs::path folder =
      fs::temp_directory_path() / ("ruvezo-lobby-program-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  TestLobbyProcess server({});
  ASSERT_NE(server.Port(), 0);
  Program ann(folder / "ann", server.Address(), "member:Ann:ann-pw");
  ASSERT_TRUE(ann.Started());
  ASSERT_TRUE(ann.ShowsLine("connected"));
  Program gus(folder / "gus", server.Address(), "guest:Gus");
  ASSERT_TRUE(gus.Started());

  // Both are in the first room and see each other's rows.
  const auto both = [](const std::string& l) { return Has(l, "Ann") && Has(l, "Gus"); };
  ASSERT_TRUE(ann.Shows("players: ", both)) << ::testing::PrintToString(ann.Trace());
  ASSERT_TRUE(gus.Shows("players: ", both)) << ::testing::PrintToString(gus.Trace());
  ASSERT_TRUE(gus.Shows("rooms: ", [](const std::string& l) { return l.rfind("rooms: 0 |", 0) == 0; }));

  // Room chat reaches the other, under the sender's name.
  ann.Type("chat hello, everyone");
  ASSERT_TRUE(gus.ShowsLine("line: <Ann> hello, everyone"));
  gus.Type("chat hi Ann");
  ASSERT_TRUE(ann.ShowsLine("line: <Gus> hi Ann"));

  // The guest moves to Paris; the member sees him go.
  gus.Type("room 3");
  ASSERT_TRUE(gus.Shows("rooms: ", [](const std::string& l) { return l.rfind("rooms: 3 |", 0) == 0; }));
  ASSERT_TRUE(ann.ShowsLine("line: *** Gus has left the room. ***"));
  ASSERT_TRUE(ann.Shows("players: ", [](const std::string& l) { return !Has(l, "Gus"); }));
  ASSERT_TRUE(ann.Shows("rooms: ", [](const std::string& l) { return Has(l, "Paris, 2"); }));

  // Forty players make London full; the chooser counts again at the next arrival in my room.
  ASSERT_TRUE(server.Command("fill 2"));
  ASSERT_TRUE(server.Command("add Zed 0"));
  ASSERT_TRUE(ann.Shows("rooms: ", [](const std::string& l) { return Has(l, "London, FULL (greyed)"); }))
      << ::testing::PrintToString(ann.Trace());

  // A member's forged redirection changes nothing; the room's chat after it shows it was read.
  ASSERT_TRUE(server.Command("forge 543 Ann 127.0.0.9"));
  ASSERT_TRUE(server.Command("chat 0 after the forgery"));
  ASSERT_TRUE(ann.Shows("line: ", [](const std::string& l) { return Has(l, "after the forgery"); }));

  // The server stops: both are told, signed off, and left in solo play.
  server.Kill();
  ASSERT_TRUE(ann.ShowsLine("disconnected"));
  ASSERT_TRUE(gus.ShowsLine("disconnected"));
  ASSERT_TRUE(Program::Eventually([&] {
    return ann.Boxes() == std::vector<std::string>{kUnavailable} &&
           gus.Boxes() == std::vector<std::string>{kUnavailable};
  })) << ::testing::PrintToString(ann.Boxes()) << ::testing::PrintToString(gus.Boxes());
  EXPECT_EQ(ann.Terminate(), 0);
  EXPECT_EQ(gus.Terminate(), 0);
  EXPECT_FALSE(Has(ann.Settings(), "127.0.0.9"));
  EXPECT_FALSE(Has(ann.Settings(), "gQSvServerIPAddress"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lobbytest
