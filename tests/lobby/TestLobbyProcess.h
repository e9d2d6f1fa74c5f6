// SPDX-License-Identifier: MIT
// ruvezo-test-lobby as a child process of a test: started on a port of its own choosing, its
// printed lines collected as they come (so the server never blocks on a full pipe), commands
// written to its standard input. Link test_lobby_process to get the program's path.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lobbytest {

class TestLobbyProcess {
 public:
  using Bound = std::chrono::milliseconds;

  // Starts the server with --port 0 and `args`; Port() stays 0 when it did not start.
  explicit TestLobbyProcess(std::vector<std::string> args, Bound bound = Bound(20000)) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string path = RUVEZO_TEST_LOBBY_SERVER;
    args.insert(args.begin(), {path, "--port", "0"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    reader_ = std::thread([this, fd = out[0]] { Read(fd); });
    if (pid_ <= 0) return;
    auto first = WaitForLine([](const std::string& l) { return l.rfind("port ", 0) == 0; }, bound);
    if (first) port_ = std::uint16_t(std::stoul(first->substr(5)));
  }
  ~TestLobbyProcess() {
    Kill();
    if (in_ >= 0) close(in_);
    if (reader_.joinable()) reader_.join();
  }
  TestLobbyProcess(const TestLobbyProcess&) = delete;
  TestLobbyProcess& operator=(const TestLobbyProcess&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // The first line printed, so far or within the bound, that satisfies `match`.
  std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& match,
                                         Bound bound = Bound(20000)) {
    return Wait(0, match, bound);
  }
  std::optional<std::string> WaitForPrefix(const std::string& prefix, Bound bound = Bound(20000)) {
    return WaitForLine([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, bound);
  }
  // Every line printed so far.
  std::vector<std::string> Lines() {
    std::lock_guard lock(mu_);
    return lines_;
  }
  // Runs one command; true once the server answered "ok" to it.
  bool Command(const std::string& line, Bound bound = Bound(20000)) {
    std::size_t from;
    {
      std::lock_guard lock(mu_);
      from = lines_.size();
    }
    std::string text = line + "\n";
    if (in_ < 0 || write(in_, text.data(), text.size()) != ssize_t(text.size())) return false;
    auto answer = Wait(
        from, [&](const std::string& l) { return l == "ok " + line || l.rfind("error: ", 0) == 0; },
        bound);
    return answer && answer->rfind("ok ", 0) == 0;
  }
  // SIGTERM, then the exit status within the bound (-1 when it did not end).
  int Terminate(Bound bound = Bound(20000)) {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    auto end = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  std::optional<std::string> Wait(std::size_t from,
                                  const std::function<bool(const std::string&)>& match,
                                  Bound bound) {
    std::unique_lock lock(mu_);
    std::optional<std::string> found;
    cv_.wait_for(lock, bound, [&] {
      for (; from < lines_.size(); ++from)
        if (match(lines_[from])) {
          found = lines_[from];
          return true;
        }
      return ended_;
    });
    return found;
  }

  void Read(int fd) {
    std::string partial;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
      std::lock_guard lock(mu_);
      partial.append(buffer, std::size_t(n));
      for (std::size_t eol; (eol = partial.find('\n')) != std::string::npos;) {
        lines_.push_back(partial.substr(0, eol));
        partial.erase(0, eol + 1);
      }
      cv_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mu_);
    ended_ = true;
    cv_.notify_all();
  }

  pid_t pid_ = 0;
  int in_ = -1;
  std::uint16_t port_ = 0;
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

}  // namespace lobbytest
