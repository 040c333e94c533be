// platform_probe: the Win32 window system's fault guard and the library loading,
// driven from the Wine tests (tests/e2e/wine/platform.sh).
//   platform_probe guard execute|continue   a fault inside RunGuarded, with a
//       top-level filter already installed that answers "execute handler" or
//       "continue execution"; prints what ran, one line each
//   platform_probe load <name>              loads <name> as the host loads the
//       password libraries; prints the file it came from, or "none"
#include <cstdio>
#include <cstring>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_window_system.h"
#include "platform/win32/win32_windows_services.h"

namespace {

constexpr DWORD kProbeFault = 0xE0474400;  // a continuable software exception

LONG filterAnswer = EXCEPTION_CONTINUE_SEARCH;

LONG WINAPI FilterBeforeGuard(EXCEPTION_POINTERS*) {
  std::printf("filter before the guard asked\n");
  return filterAnswer;
}

int RunGuard(const char* answer) {
  filterAnswer = std::strcmp(answer, "execute") == 0 ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_EXECUTION;
  SetUnhandledExceptionFilter(FilterBeforeGuard);
  Win32WindowSystem windows;
  const std::int32_t result = windows.RunGuarded(
      [] {
        RaiseException(kProbeFault, 0, 0, nullptr);
        std::printf("the body went on\n");
        return 7;
      },
      [] { std::printf("the guard's handler ran\n"); });
  std::printf("RunGuarded returned %d\n", result);
  return 0;
}

int RunLoad(const char* name) {
  Win32WindowsServices services;
  const ModuleHandle module = services.LoadLibrary(name);
  if (module == 0) {
    std::printf("none\n");
    return 0;
  }
  char path[MAX_PATH] = {};
  GetModuleFileNameA(reinterpret_cast<HMODULE>(module), path, MAX_PATH);
  std::printf("%s\n", path);
  services.FreeLibrary(module);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  // No error dialog of the system for a fault the filters leave.
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  if (argc == 3 && std::strcmp(argv[1], "guard") == 0) return RunGuard(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "load") == 0) return RunLoad(argv[2]);
  std::fprintf(stderr, "usage: platform_probe guard execute|continue | load <name>\n");
  return 2;
}
