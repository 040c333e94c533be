/*
 * Flushes stdout and reports failure in one line, preferring the errno the caller already had.
 */
#include "app/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool StandardOutputWritten(const char* program, int failure) {
  if (std::fflush(stdout) != 0 && failure == 0) failure = errno;
  // ferror also catches an earlier failed write that left no errno here.
  if (failure == 0 && std::ferror(stdout) == 0) return true;
  std::fprintf(stderr, "%s: cannot write the output: %s\n", program,
               failure != 0 ? std::strerror(failure) : "write error");
  return false;
}
