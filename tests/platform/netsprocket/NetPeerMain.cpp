// SPDX-License-Identifier: MIT
// A peer process for the networking library's tests: hosts ("host") or joins ("join PORT"),
// reports on stdout, and polls until killed, so a test can kill or stop a real process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace nsptest;

int main(int argc, char** argv) {
  Peer self;
  if (argc >= 2 && std::strcmp(argv[1], "host") == 0) {
    InetPort port = Host(Transport::kTcp, &self);
    if (!port) return 1;
    std::printf("port %u\n", unsigned(port));
  } else if (argc >= 3 && std::strcmp(argv[1], "join") == 0) {
    InitOnce();
    if (Join(Transport::kTcp, InetPort(std::atoi(argv[2])), &self, "Child") != 0) return 1;
  } else {
    return 2;
  }
  std::fflush(stdout);
  bool told = false;
  for (;;) {
    self.Poll();
    if (!told && self.Count(kNSpJoinApproved)) {
      std::printf("joined %d\n", int(self.Id()));
      std::fflush(stdout);
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
