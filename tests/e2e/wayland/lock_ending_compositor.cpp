// A compositor that grants the session lock and ends it when a test asks, as
// some compositors may (sway and labwc send finished only in place of locked):
//   gd-wayland-test-lock-ender <socket name> refuse|locked-then-finished|finished-after-a-frame
// It offers one 640x480 output and the globals a lock client needs, makes every
// object a request asks for and otherwise ignores them, and prints "finished"
// when it sends that, then every request the client still makes; it ends with 0
// when its client has gone.
#include <unistd.h>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ext-session-lock-v1-server.h"
#include "xdg-shell-server.h"

namespace {

enum class Ending { Refuse, LockedThenFinished, FinishedAfterAFrame };

struct State {
  Ending ending = Ending::Refuse;
  wl_display* display = nullptr;
  wl_resource* lock = nullptr;
  bool finished = false;
  bool bufferAttached = false;
};
State state;

void Finish() {
  ext_session_lock_v1_send_finished(state.lock);
  state.finished = true;
  std::puts("finished");
  std::fflush(stdout);
}

bool Named(const wl_resource* resource, const wl_message* message, std::string_view interface, std::string_view name) {
  return interface == wl_resource_get_class(const_cast<wl_resource*>(resource)) && name == message->name;
}

int Dispatch(const void*, void* target, std::uint32_t, const wl_message* message, wl_argument* args);

// Every new object a request names is made, so that the client's later requests find it.
void MakeNewObjects(wl_resource* target, const wl_message* message, wl_argument* args) {
  int argument = 0;
  for (const char* type = message->signature; *type; ++type) {
    if (*type == '?' || (*type >= '0' && *type <= '9')) continue;
    if (*type == 'n' && message->types[argument]) {
      wl_resource* made = wl_resource_create(wl_resource_get_client(target), message->types[argument],
                                             wl_resource_get_version(target), args[argument].n);
      wl_resource_set_dispatcher(made, &Dispatch, nullptr, nullptr, nullptr);
      if (std::strcmp(message->types[argument]->name, "ext_session_lock_v1") == 0) state.lock = made;
      if (std::strcmp(message->types[argument]->name, "ext_session_lock_surface_v1") == 0) {
        ext_session_lock_surface_v1_send_configure(made, 1, 640, 480);
      }
    }
    if (*type == 'h') close(args[argument].h);
    ++argument;
  }
}

int Dispatch(const void*, void* target, std::uint32_t, const wl_message* message, wl_argument* args) {
  auto* resource = static_cast<wl_resource*>(target);
  if (state.finished) {
    std::printf("%s.%s\n", wl_resource_get_class(resource), message->name);
    std::fflush(stdout);
  }
  MakeNewObjects(resource, message, args);
  if (Named(resource, message, "ext_session_lock_manager_v1", "lock")) {
    if (state.ending != Ending::Refuse) ext_session_lock_v1_send_locked(state.lock);
    if (state.ending != Ending::FinishedAfterAFrame) Finish();
  } else if (Named(resource, message, "wl_surface", "attach")) {
    state.bufferAttached = state.bufferAttached || args[0].o != nullptr;
  } else if (Named(resource, message, "wl_surface", "commit")) {
    if (state.ending == Ending::FinishedAfterAFrame && state.bufferAttached && !state.finished) Finish();
  }
  const std::string_view name = message->name;
  if (name == "destroy" || name == "release" || name == "unlock_and_destroy") wl_resource_destroy(resource);
  return 0;
}

void Bind(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  const auto* interface = static_cast<const wl_interface*>(data);
  wl_resource* resource = wl_resource_create(client, interface, static_cast<int>(version), id);
  wl_resource_set_dispatcher(resource, &Dispatch, nullptr, nullptr, nullptr);
  if (interface == &wl_shm_interface) {
    wl_shm_send_format(resource, WL_SHM_FORMAT_ARGB8888);
    wl_shm_send_format(resource, WL_SHM_FORMAT_XRGB8888);
  } else if (interface == &wl_output_interface) {
    wl_output_send_geometry(resource, 0, 0, 340, 255, WL_OUTPUT_SUBPIXEL_UNKNOWN, "gd", "fake",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, 640, 480, 60000);
    if (version >= 2) {
      wl_output_send_scale(resource, 1);
      wl_output_send_done(resource);
    }
  }
}

// A client that only looked (a probe, a listing of the globals) is not the one under test.
void ClientGone(wl_listener* listener, void*) {
  wl_list_remove(&listener->link);
  delete listener;
  if (state.lock) wl_display_terminate(state.display);
}
void ClientCame(wl_listener*, void* data) {
  wl_client_add_destroy_listener(static_cast<wl_client*>(data), new wl_listener{{}, &ClientGone});
}
wl_listener clientCame{{}, &ClientCame};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view ending = argc == 3 ? argv[2] : "";
  if (ending == "refuse") {
    state.ending = Ending::Refuse;
  } else if (ending == "locked-then-finished") {
    state.ending = Ending::LockedThenFinished;
  } else if (ending == "finished-after-a-frame") {
    state.ending = Ending::FinishedAfterAFrame;
  } else {
    std::fputs("usage: gd-wayland-test-lock-ender <socket> refuse|locked-then-finished|finished-after-a-frame\n",
               stderr);
    return 2;
  }
  state.display = wl_display_create();
  if (wl_display_add_socket(state.display, argv[1]) != 0) {
    std::perror("gd-wayland-test-lock-ender: socket");
    return 1;
  }
  const struct {
    const wl_interface* interface;
    int version;
  } globals[] = {{&wl_compositor_interface, 4},   {&wl_subcompositor_interface, 1},
                 {&wl_shm_interface, 1},          {&xdg_wm_base_interface, 1},
                 {&wl_output_interface, 2},       {&ext_session_lock_manager_v1_interface, 1}};
  for (const auto& global : globals) {
    wl_global_create(state.display, global.interface, global.version, const_cast<wl_interface*>(global.interface),
                     &Bind);
  }
  wl_display_add_client_created_listener(state.display, &clientCame);
  std::puts("ready");
  std::fflush(stdout);
  wl_display_run(state.display);
  wl_display_destroy(state.display);
  return 0;
}
