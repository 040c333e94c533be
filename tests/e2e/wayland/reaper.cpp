// Runs a program and waits for it and for every process it leaves behind, so
// that a test learns how a lock that outlives the program it started ends:
//   gd-wayland-test-reaper <log> <program> [<arguments>...]
// Each end is a line "<pid> <exit code, or 128 + signal>" in <log>, the
// program's own first, marked "started"; the reaper ends with the code of
// the last process to end.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: gd-wayland-test-reaper <log> <program> [<arguments>...]\n", stderr);
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "a");
  if (!log || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("gd-wayland-test-reaper");
    return 2;
  }
  const pid_t started = fork();
  if (started == 0) {
    execvp(argv[2], argv + 2);
    std::perror("gd-wayland-test-reaper: exec");
    _exit(127);
  }
  int last = 127;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(-1, &status, 0);
    if (ended < 0) {
      if (errno == EINTR) continue;
      break;
    }
    last = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(log, "%d %d%s\n", ended, last, ended == started ? " started" : "");
    std::fflush(log);
  }
  return last;
}
