// Loaded with LD_PRELOAD: XOpenDisplay as usual in the process that loaded
// it, but in any child it forks, the child hangs on the call, as a child
// stuck in a driver would, until a signal ends it. The child's pid is written
// to the file named by GLIMMERDASH_HUNG_CHILD, so that a test can see it go.
// It sleeps rather than stopping itself: the kernel ends a stopped process
// (SIGHUP, then SIGCONT) when its process group is orphaned, which the shell
// or runner above the test decides.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

pid_t loadedBy = 0;

__attribute__((constructor)) void RememberWhoLoadedUs() { loadedBy = getpid(); }

}  // namespace

extern "C" void* XOpenDisplay(const char* name) {
  if (getpid() != loadedBy) {
    if (const char* file = std::getenv("GLIMMERDASH_HUNG_CHILD")) {
      if (FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%d\n", static_cast<int>(getpid()));
        std::fclose(out);
      }
    }
    for (;;) pause();
  }
  using Open = void* (*)(const char*);
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
  return real(name);
}
