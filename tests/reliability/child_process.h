#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `body` in a forked copy of this process and gives its wait status, so
// that a test can change its identity, mounts or limits, or be killed, without
// touching the test runner.
inline int RunInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

inline bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
