// Another client of the session for the lock's tests: a window that prints
// every key it is given ("key <code> pressed|released") and "focus" when it
// gets the keyboard, so a test sees whether the lock withholds keys from it.
// With --globals it prints the compositor's global interfaces and ends.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "xdg-shell-client.h"

namespace {

// Holds what the listeners and main share; each callback that needs it gets it as its data
// pointer. The first roundtrip binds the globals into it, then main makes a window, waits for its
// first configure and attaches a picture. From then on the dispatch loop does the work: the seat
// reports a keyboard, the keyboard's events become lines on stdout, and the program ends when the
// connection does.
struct Client {
  bool listGlobals = false;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* base = nullptr;
  wl_surface* surface = nullptr;
  wl_keyboard* keyboard = nullptr;
  bool configured = false;
};

// Flushed at once, because stdout into a pipe is buffered in blocks and a waiting reader would not
// see the line.
void Print(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* client = static_cast<Client*>(data);
  // Listing binds nothing, since main ends right after the roundtrip.
  if (client->listGlobals) {
    std::printf("%s\n", interface);
  } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    client->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !client->seat) {
    // Only the first seat is taken. Version 2 also limits the keyboard made from it, which matters
    // for the listener's last entry.
    client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 2));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    client->base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}
void Withdraw(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Announce, Withdraw};

// A client that leaves pings unanswered may be treated as hung by the compositor.
void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kBase = {Ping};

void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  // xdg-shell wants the configure acknowledged before the first buffer is committed; the flag then
  // lets main go on.
  xdg_surface_ack_configure(surface, serial);
  static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener kXdgSurface = {SurfaceConfigure};
void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*) {}
// The two null entries belong to events of later xdg_wm_base versions; with version 1 bound they
// are not sent.
const xdg_toplevel_listener kToplevel = {ToplevelConfigure, ToplevelClose, nullptr, nullptr};

// The descriptor belongs to the receiver and must be closed. The map itself is not needed, as keys
// are printed by code.
void Keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { Print("focus\n"); }
void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) { Print("unfocus\n"); }
// The code is printed as it arrives, without a keymap: the A key, 30 in Linux's input codes, gives
// "key 30 pressed".
void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  std::printf("key %u %s\n", key, state == WL_KEYBOARD_KEY_STATE_PRESSED ? "pressed" : "released");
  std::fflush(stdout);
}
void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
// The null entry is repeat_info, which exists from version 4 and so is not sent to this version 2
// seat.
const wl_keyboard_listener kKeyboard = {Keymap, Enter, Leave, Key, Modifiers, nullptr};

// A keyboard exists on the seat only while one is plugged in (wtype's own, here).
void Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* client = static_cast<Client*>(data);
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  // The event carries the full set of capabilities each time, so it is compared with what is held;
  // a second keyboard object would print every key twice.
  if (keyboard && !client->keyboard) {
    client->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(client->keyboard, &kKeyboard, client);
  } else if (!keyboard && client->keyboard) {
    wl_keyboard_destroy(client->keyboard);
    client->keyboard = nullptr;
  }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {Capabilities, SeatName};

// A grey picture, so that the window is mapped and can have the focus.
wl_buffer* GreyBuffer(wl_shm* shm, int width, int height) {
  // Four bytes per pixel: 320x240 gives a stride of 1280 and a size of 307200 bytes.
  const int stride = width * 4;
  const int size = stride * height;
  const int fd = memfd_create("gd-key-logger", MFD_CLOEXEC);
  // A new memfd is empty; writing to a mapping beyond the file's end would raise SIGBUS.
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* pixels = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  std::memset(pixels, 0x80, static_cast<size_t>(size));
  munmap(pixels, static_cast<size_t>(size));
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor for
  // sending, so both can go here.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  Client client;
  client.listGlobals = argc > 1 && std::strcmp(argv[1], "--globals") == 0;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "gd-wayland-test-keys: no compositor\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &client);
  // The compositor announces its globals before it answers the roundtrip, so afterwards a null
  // pointer means a missing global.
  wl_display_roundtrip(display);
  if (client.listGlobals) return 0;
  if (!client.compositor || !client.shm || !client.seat || !client.base) {
    std::fprintf(stderr, "gd-wayland-test-keys: the compositor lacks a global it needs\n");
    return 1;
  }
  xdg_wm_base_add_listener(client.base, &kBase, &client);
  wl_seat_add_listener(client.seat, &kSeat, &client);
  client.surface = wl_compositor_create_surface(client.compositor);
  xdg_surface* xdg = xdg_wm_base_get_xdg_surface(client.base, client.surface);
  xdg_surface_add_listener(xdg, &kXdgSurface, &client);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &kToplevel, &client);
  xdg_toplevel_set_title(toplevel, "gd-key-logger");
  // This commit has no buffer yet; it asks for the first configure, without which the loop below
  // would wait forever.
  wl_surface_commit(client.surface);
  while (!client.configured) {
    if (wl_display_dispatch(display) < 0) return 1;
  }
  wl_surface_attach(client.surface, GreyBuffer(client.shm, 320, 240), 0, 0);
  wl_surface_commit(client.surface);
  // Tells that the picture was committed, not that the window has the keyboard; Enter reports
  // that.
  Print("ready\n");
  // The body is empty because the listeners do everything; a negative result, as when the
  // compositor goes away, is the normal end.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
