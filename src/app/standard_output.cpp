/*
 * Ends a program's output with a verdict on stdout, and begins the program by filling closed
 * standard descriptors.
 */
#include "app/standard_output.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

bool StandardOutputWritten(const char* program, int failure) {
  // The first failure wins: a flush that fails later does not replace the errno the caller passed
  // in.
  if (std::fflush(stdout) != 0 && failure == 0) failure = errno;
  // An earlier failed write leaves only the stream's error flag, with no errno; that case prints
  // "write error".
  if (failure == 0 && std::ferror(stdout) == 0) return true;
  std::fprintf(stderr, "%s: cannot write the output: %s\n", program,
               failure != 0 ? std::strerror(failure) : "write error");
  return false;
}

void OpenNullOnClosedStandardDescriptors() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: the one just found closed.
    const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    // Numbers are filled upwards from 0, so open normally returns fd itself and nothing needs
    // moving.
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
#endif
}
