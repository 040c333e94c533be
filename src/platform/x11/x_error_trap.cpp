#include "platform/x11/x_error_trap.h"

#include <array>
#include <cstdio>

namespace {

int trapDepth = 0;
unsigned long trapStart = 0;  // the outermost trap's first request
bool errorSeen = false;

// The latest runs of requests whose errors are dropped, [first, end). A run's
// errors arrive long before eight more runs are sent (a run a frame).
struct SerialRun {
  unsigned long first = 0;
  unsigned long end = 0;
};
std::array<SerialRun, 8> ignoredRuns{};
std::size_t nextIgnoredRun = 0;

bool Ignored(unsigned long serial) {
  for (const SerialRun& run : ignoredRuns) {
    if (serial >= run.first && serial < run.end) return true;
  }
  return false;
}

int RecordError(Display* display, XErrorEvent* error) {
  // Told apart by serial: no round trip is needed to settle what came before the trap.
  if (trapDepth > 0 && error->serial >= trapStart) {
    errorSeen = true;
    return 0;
  }
  if (Ignored(error->serial)) return 0;
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "glimmerdash: X error: %s (request %d)\n", text, error->request_code);
  return 0;
}

}  // namespace

void InstallXErrorRecorder() { XSetErrorHandler(RecordError); }

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(trapDepth == 0) {
  if (outer_) {
    errorSeen = false;
    trapStart = NextRequest(display_);
  }
  ++trapDepth;
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  --trapDepth;
}

bool XErrorTrap::Succeeded() {
  XSync(display_, False);
  return !errorSeen;
}

XIgnoredErrors::XIgnoredErrors(Display* display) : display_(display), first_(NextRequest(display)) {}

XIgnoredErrors::~XIgnoredErrors() {
  ignoredRuns[nextIgnoredRun] = SerialRun{first_, NextRequest(display_)};
  nextIgnoredRun = (nextIgnoredRun + 1) % ignoredRuns.size();
}
