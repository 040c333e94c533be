#include "platform/lock/lock_handover.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Pipe {
  Pipe() { EXPECT_EQ(pipe(ends), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() { Close(ends[0]); }
  void CloseWrite() { Close(ends[1]); }
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int ends[2] = {-1, -1};
};

// The exit code, or minus the signal that ended it.
int EndOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct Holder {
  pid_t pid;
  pid_t session;
};

// The process the user started, which hands the lock over to a child; that
// child reports itself, then does what `holder` says.
pid_t StartLock(Pipe& report, Pipe& go, void (*holder)(LockHandover&, int go)) {
  const pid_t started = fork();
  if (started != 0) return started;
  LockHandover handover = LockHandover::Fork();
  report.CloseRead();
  go.CloseWrite();
  const Holder self{getpid(), getsid(0)};
  if (write(report.ends[1], &self, sizeof self) != sizeof self) _exit(100);
  report.CloseWrite();
  holder(handover, go.ends[0]);
  _exit(101);
}

TEST(LockHandover, TheStarterEndsWithZeroOnceLockedWhileTheHolderGoesOn) {
  // Whoever holds the lock is orphaned once the starter ends: it comes to us to be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  Pipe report, go;
  const pid_t started = StartLock(report, go, [](LockHandover& handover, int goRead) {
    handover.Locked();
    char nothing;
    // Blocks until the test lets it end, which it does only after the starter has ended.
    _exit(read(goRead, &nothing, 1) == 0 ? 7 : 102);
  });
  ASSERT_GT(started, 0);
  report.CloseWrite();
  go.CloseRead();
  Holder holder{};
  ASSERT_EQ(read(report.ends[0], &holder, sizeof holder), static_cast<ssize_t>(sizeof holder));
  EXPECT_EQ(EndOf(started), 0);
  EXPECT_EQ(kill(holder.pid, 0), 0) << "the holder ended with the starter";
  EXPECT_NE(holder.session, getsid(0)) << "the holder would share the starter's terminal and its hang-up";
  go.CloseWrite();
  EXPECT_EQ(EndOf(holder.pid), 7);
}

TEST(LockHandover, AHolderThatEndsBeforeTheLockGivesTheStarterItsEnd) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct Case {
    const char* what;
    void (*holder)(LockHandover&, int);
    int starterEnds;
  };
  const Case cases[] = {
      {"refused, it ends with 3", [](LockHandover&, int) { _exit(3); }, 3},
      {"killed", [](LockHandover&, int) { raise(SIGKILL); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pipe report, go;
    const pid_t started = StartLock(report, go, c.holder);
    ASSERT_GT(started, 0);
    report.CloseWrite();
    go.CloseRead();
    Holder holder{};
    ASSERT_EQ(read(report.ends[0], &holder, sizeof holder), static_cast<ssize_t>(sizeof holder));
    EXPECT_EQ(EndOf(started), c.starterEnds);
    EndOf(holder.pid);
  }
}

}  // namespace
