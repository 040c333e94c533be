// The Wayland side of the message loop: reading and dispatching what the
// compositor sends, with a deadline, the signals that end a wallpaper, and
// the end of the process when the compositor goes away.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/messages.h"
#include "platform/wayland/wayland_window_system.h"

namespace {

int signalPipeWrite = -1;

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipeWrite, &byte, 1);
}

}  // namespace

void WaylandWindowSystem::DrawAsWallpaper() {
  wallpaper_ = true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signalPipe_ = ends[0];
  signalPipeWrite = ends[1];
  struct sigaction action{};
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

[[noreturn]] void WaylandWindowSystem::CompositorGone() {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    std::fputs("glimmerdash: the Wayland compositor ended the connection for a protocol error\n", stderr);
  } else {
    std::fputs("glimmerdash: the Wayland compositor has gone away\n", stderr);
  }
  std::fflush(stderr);
  std::_Exit(1);
}

void WaylandWindowSystem::Pump(std::optional<std::uint32_t> timeoutMs) {
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) CompositorGone();
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    CompositorGone();
  }
  pollfd waits[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {signalPipe_, POLLIN, 0}};
  const int count = signalPipe_ >= 0 ? 2 : 1;
  const int ready = poll(waits, count, timeoutMs ? static_cast<int>(*timeoutMs) : -1);
  if (ready > 0 && (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display_) < 0) CompositorGone();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) CompositorGone();
  DestroyRetiredSurfaces();  // no event is left to name them
  KeyboardSettled();
  if (lockKeyboard_) TickLock();
  if (count == 2 && (waits[1].revents & POLLIN) != 0) {
    char drained[16];
    while (read(signalPipe_, drained, sizeof drained) > 0) {
    }
    // Asked to end: the full-screen window closes as if by the compositor.
    if (fullScreenWindow_ != kNoWindow && Find(fullScreenWindow_)) {
      queue_.Post(Message{fullScreenWindow_, msg::kClose, 0, 0});
    }
  }
}
