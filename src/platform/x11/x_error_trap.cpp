/*
 * Sends X protocol errors to a process-wide flag while a trap is set, and to stderr otherwise.
 */
#include "platform/x11/x_error_trap.h"

#include <cstdio>

namespace {

int trapDepth = 0;
bool errorSeen = false;

int RecordError(Display* display, XErrorEvent* error) {
  if (trapDepth > 0) {
    errorSeen = true;
    return 0;
  }
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "glimmerdash: X error: %s (request %d)\n", text, error->request_code);
  return 0;
}

}  // namespace

void InstallXErrorRecorder() { XSetErrorHandler(RecordError); }

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(trapDepth == 0) {
  XSync(display_, False);
  // The XSync above has already brought in errors of earlier requests. A nested trap keeps the
  // flag, so the outer one still learns of an earlier failure.
  if (outer_) errorSeen = false;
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
