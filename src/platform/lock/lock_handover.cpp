#include "platform/lock/lock_handover.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

[[noreturn]] void EndAsTheChildSays(int fromChild, pid_t child) {
  char locked = 0;
  ssize_t got;
  do {
    got = read(fromChild, &locked, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1) _exit(0);
  // The child ended (or closed its end) before the session was locked.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

LockHandover LockHandover::Fork() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    std::perror("glimmerdash: --lock stays in the foreground: pipe");
    return LockHandover(-1);
  }
  // Nothing buffered may be written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("glimmerdash: --lock stays in the foreground: fork");
    close(ends[0]);
    close(ends[1]);
    return LockHandover(-1);
  }
  if (child > 0) {
    close(ends[1]);
    EndAsTheChildSays(ends[0], child);
  }
  close(ends[0]);
  // Out of the starter's session: a terminal closed or a process group
  // signalled afterwards must not end the lock and leave the session stuck.
  setsid();
  return LockHandover(ends[1]);
}

LockHandover::~LockHandover() {
  if (toStarter_ >= 0) close(toStarter_);
}

void LockHandover::Locked() {
  if (toStarter_ < 0) return;
  const char locked = 1;
  while (write(toStarter_, &locked, 1) < 0 && errno == EINTR) {
  }
  close(toStarter_);
  toStarter_ = -1;
}
