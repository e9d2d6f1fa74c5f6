// SPDX-License-Identifier: MIT
// ruvezo-test-lobby: serves the test lobby until "quit", SIGTERM or SIGINT.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/lobby/TestLobbyProgram.h"

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write. The handler just sets it,
// and main stops the servers outside the handler.
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before any option is parsed, so it works beside bad options and exits with
  // 0.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(lobbytest::TestLobbyProgram::Usage(), stdout);
      return 0;
    }
  lobbytest::TestLobbyProgram program;
  std::string error;
  if (!program.Configure(args, &error)) {
    std::fprintf(stderr, "ruvezo-test-lobby: %s\n%s", error.c_str(),
                 lobbytest::TestLobbyProgram::Usage());
    return 2;
  }
  // Writing to a closed connection or pipe then returns an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  OSStatus r = NSpInitialize(0, 0, 16384, lobby::kRuvezoCreatorCode, 0);
  if (r == 0) r = program.Start();
  if (r) {
    std::fprintf(stderr, "ruvezo-test-lobby: cannot serve (error %d)\n", int(r));
    return 1;
  }
  std::printf("port %u\n", unsigned(program.Port()));
  // Standard output to a pipe is buffered in blocks, and a parent process waits for this line to
  // learn the port.
  std::fflush(stdout);

  std::string pending;
  bool reading = true, running = true;
  while (running && !gStop) {
    // The 5 ms wait paces the loop; once input has ended, usleep does so.
    pollfd in{0, POLLIN, 0};
    if (reading && poll(&in, 1, 5) > 0) {
      char buffer[4096];
      ssize_t n = read(0, buffer, sizeof buffer);
      if (n <= 0) reading = false;  // without standard input the server still serves
      pending.append(buffer, n > 0 ? std::size_t(n) : 0);
      // An unfinished line stays in pending until its newline arrives. Lines after "quit" are not
      // run.
      for (std::size_t eol; running && (eol = pending.find('\n')) != std::string::npos;) {
        running = program.Command(pending.substr(0, eol));
        pending.erase(0, eol + 1);
      }
    } else if (!reading) {
      usleep(5000);
    }
    program.Poll();
  }
  program.Stop();
  return 0;
}
