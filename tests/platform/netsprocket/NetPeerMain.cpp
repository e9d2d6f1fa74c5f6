// SPDX-License-Identifier: MIT
// A peer process for the networking library's tests: hosts ("host [SPARE]") or joins
// ("join PORT"), reports on stdout, and polls until killed, so a test can kill or stop a real
// process. A host given SPARE may open only that many file descriptors beyond those it holds
// once hosting, and answers a kReportAcceptErrors message with its count of failed accepts.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/netsprocket/NspTesting.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace nsptest;

namespace {

std::vector<int> OpenDescriptors() {
  std::vector<int> fds;
  if (DIR* d = opendir("/proc/self/fd")) {
    int own = dirfd(d);
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' && std::atoi(e->d_name) != own) fds.push_back(std::atoi(e->d_name));
    closedir(d);
  }
  return fds;
}

void AnswerReports(Peer& self, std::size_t* seen) {
  for (; *seen < self.log.size(); ++*seen) {
    const Msg& m = self.log[*seen];
    if (m.what != kReportAcceptErrors) continue;
    struct {
      NSpMessageHeader h;
      std::int32_t errors;
    } answer;
    NSpClearMessageHeader(&answer.h);
    answer.h.what = kAcceptErrorsReport;
    answer.h.to = m.from;
    answer.h.messageLen = sizeof answer;
    answer.errors = std::int32_t(NSpTest_AcceptErrors());
    NSpMessage_Send(self.ref, &answer.h, kNSpSendFlag_Registered);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Peer self;
  if (argc >= 2 && std::strcmp(argv[1], "host") == 0) {
    // Descriptors inherited from the test would leave free numbers below any limit.
    if (argc >= 3)
      for (int fd : OpenDescriptors())
        if (fd > 2) close(fd);
    InetPort port = Host(Transport::kTcp, &self);
    if (!port) return 1;
    if (argc >= 3) {
      std::vector<int> open = OpenDescriptors();
      rlim_t limit = rlim_t(*std::max_element(open.begin(), open.end()) + 1 + std::atoi(argv[2]));
      rlimit r{limit, limit};
      if (setrlimit(RLIMIT_NOFILE, &r) != 0) return 3;
    }
    std::printf("port %u\n", unsigned(port));
  } else if (argc >= 3 && std::strcmp(argv[1], "join") == 0) {
    InitOnce();
    if (Join(Transport::kTcp, InetPort(std::atoi(argv[2])), &self, "Child") != 0) return 1;
  } else {
    return 2;
  }
  std::fflush(stdout);
  bool told = false;
  std::size_t seen = 0;
  for (;;) {
    self.Poll();
    AnswerReports(self, &seen);
    if (!told && self.Count(kNSpJoinApproved)) {
      std::printf("joined %d\n", int(self.Id()));
      std::fflush(stdout);
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
