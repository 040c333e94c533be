// Loaded with LD_PRELOAD: XOpenDisplay as usual in the process that loaded
// it, but in any child it forks, the child stops itself on the call (SIGSTOP),
// as a child stuck in a driver would hang. The child's pid is written to the
// file named by GLIMMERDASH_STOPPED_CHILD, so that a test can see it go.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

pid_t loadedBy = 0;

__attribute__((constructor)) void RememberWhoLoadedUs() { loadedBy = getpid(); }

}  // namespace

extern "C" void* XOpenDisplay(const char* name) {
  if (getpid() != loadedBy) {
    if (const char* file = std::getenv("GLIMMERDASH_STOPPED_CHILD")) {
      if (FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%d\n", static_cast<int>(getpid()));
        std::fclose(out);
      }
    }
    raise(SIGSTOP);
  }
  using Open = void* (*)(const char*);
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
  return real(name);
}
