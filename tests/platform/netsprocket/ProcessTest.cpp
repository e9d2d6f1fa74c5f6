// SPDX-License-Identifier: MIT
// Losing a real peer process over loopback: killed, stopped, or the host killed. Every other
// game gets its system message exactly once.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/netsprocket/NetTestSupport.h"

// Tests run a separate peer program as a child process and join its game, or let it join theirs,
// over loopback TCP. Child starts the program with its standard output on a pipe, and the tests
// read a line from there to learn the port or to confirm the join. They then signal the child or
// load it with connections, pump the in-process peers until the expected messages arrive, and
// check the counts. The program inherits this process's environment through environ.
extern char** environ;

using namespace nsptest;

namespace {

// A peer process with its standard output readable line by line.
class Child {
 public:
  // The argv pointers refer into args and path, which both live until the spawn returns. If the
  // pipe cannot be made, pid_ stays 0 and out_ stays -1, so Running() is false and the destructor
  // does nothing.
  explicit Child(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    std::string path = RUVEZO_NET_PEER;
    argv.push_back(path.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A failed spawn leaves the pid unspecified, so it is reset to 0, the value that Running,
    // Signal and the destructor take as no process.
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the pipe would never reach end of file
    // after the child's death and Line would wait out its bound.
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      // SIGKILL also ends a child that a test has stopped with SIGSTOP, so the waitpid below
      // cannot hang on it.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  // The next line of output, or empty after the bound.
  std::string Line(int boundMs = 5000) {
    std::string line;
    char c;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      // The bound restarts for each byte, and a partial line is dropped on a timeout or end of
      // file. Reading single bytes leaves whatever follows the newline in the pipe for the next
      // call.
      if (poll(&p, 1, boundMs) <= 0 || read(out_, &c, 1) != 1) return {};
      if (c == '\n') return line;
      line += c;
    }
  }
  void Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
  }
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
};

TEST(NetProcesses, AKilledOrStoppedJoinerLeavesOnce) {
  InitOnce();
  // A killed process has its sockets closed by the kernel, while a stopped one keeps them open and
  // just goes silent, so the two signals test different ways of noticing a loss.
  for (int sig : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(sig);
    Peer host, other;
    InetPort port = Host(Transport::kTcp, &host);
    ASSERT_NE(port, 0);
    Child child({"join", std::to_string(port)});
    ASSERT_TRUE(child.Running());
    ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Count(kNSpPlayerJoined) == 2; }));
    // The child has to be in before Other joins: it is then player 2, the id checked in the leave
    // message below.
    ASSERT_EQ(child.Line(), "joined 2");
    ASSERT_EQ(Join(Transport::kTcp, port, &other, "Other"), 0);
    ASSERT_TRUE(PumpUntil({&host, &other}, [&] { return other.Count(kNSpPlayerJoined) == 1; }));
    child.Signal(sig);
    ASSERT_TRUE(PumpUntil({&host, &other}, [&] {
      return host.Count(kNSpPlayerLeft) == 1 && other.Count(kNSpPlayerLeft) == 1;
    }));
    // PumpUntil returns once the count reaches 1, so a second copy arriving a little later would
    // go unseen without this pause and the Poll after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (Peer* p : {&host, &other}) {
      p->Poll();
      EXPECT_EQ(p->Count(kNSpPlayerLeft), 1);
      EXPECT_EQ(p->Find(kNSpPlayerLeft)->As<NSpPlayerLeftMessage>().playerID, 2);
    }
    other.Dispose();
    host.Dispose();
  }
}

TEST(NetProcesses, AKilledHostEndsTheGameOnceForEveryJoiner) {
  InitOnce();
  Child child({"host"});
  ASSERT_TRUE(child.Running());
  std::string line = child.Line();
  // rfind at position 0 is a prefix test. It also stops the test on an empty line, before substr
  // and stoi could throw; "port 4000" gives 4000.
  ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
  InetPort port = InetPort(std::stoi(line.substr(5)));
  Peer a, b;
  ASSERT_EQ(Join(Transport::kTcp, port, &a, "A"), 0);
  ASSERT_EQ(Join(Transport::kTcp, port, &b, "B"), 0);
  ASSERT_TRUE(PumpUntil(
      {&a, &b}, [&] { return a.Count(kNSpJoinApproved) == 1 && b.Count(kNSpJoinApproved) == 1; }));
  child.Signal(SIGKILL);
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
    return a.Count(kNSpGameTerminated) == 1 && b.Count(kNSpGameTerminated) == 1;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (Peer* p : {&a, &b}) {
    p->Poll();
    EXPECT_EQ(p->Count(kNSpGameTerminated), 1);
    p->Dispose();
  }
}

// A host out of file descriptors under a flood of idle connections: it neither spins on its
// failing accepts nor stops relaying, and a well-behaved joiner still gets in.
TEST(NetProcesses, AHostOutOfDescriptorsStillServesAndAdmits) {
  InitOnce();
  Child child({"host", "6"});
  ASSERT_TRUE(child.Running());
  std::string line = child.Line();
  ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
  InetPort port = InetPort(std::stoi(line.substr(5)));
  Peer a, b, c;
  ASSERT_EQ(Join(Transport::kTcp, port, &a, "A"), 0);
  ASSERT_EQ(Join(Transport::kTcp, port, &b, "B"), 0);
  ASSERT_TRUE(PumpUntil(
      {&a, &b}, [&] { return a.Count(kNSpPlayerJoined) == 2 && b.Count(kNSpPlayerJoined) == 1; }));
  std::vector<std::shared_ptr<RawPeer>> flood;
  for (int i = 0; i < 40; ++i) {
    auto raw = RawPeer::Connect(Transport::kTcp, port);
    // A connect can succeed without the host accepting it, since the kernel completes the
    // handshake and queues the connection.
    ASSERT_TRUE(raw);
    flood.push_back(raw);
  }
  auto send = [](Peer& from, std::int32_t what, NSpPlayerID to) {
    NSpMessageHeader h;
    NSpClearMessageHeader(&h);
    h.what = what;
    h.to = to;
    h.messageLen = sizeof h;
    return NSpMessage_Send(from.ref, &h, kNSpSendFlag_Registered);
  };
  ASSERT_EQ(send(a, 300, 3), 0);
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Count(300) == 1; }));
  ASSERT_EQ(Join(Transport::kTcp, port, &c, "C"), 0);
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.Count(kNSpJoinApproved) == 1; }));
  ASSERT_EQ(send(a, kReportAcceptErrors, kNSpHostOnly), 0);
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Count(kAcceptErrorsReport) == 1; }));
  // Zero errors would mean that the flood never exhausted the descriptors and the test had shown
  // nothing, so the count is bounded from both sides.
  auto errors = std::int32_t(a.Find(kAcceptErrorsReport)->Body32(28));
  EXPECT_GT(errors, 0) << "the host never ran out of descriptors";
  EXPECT_LT(errors, 500) << "the host retried its failing accepts without pause";
  for (Peer* p : {&a, &b, &c}) p->Dispose();
}

}  // namespace
