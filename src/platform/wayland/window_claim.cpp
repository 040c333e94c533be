#include "platform/wayland/window_claim.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// FNV-1a: abstract socket names are at most 107 bytes, the key may be longer.
std::uint64_t Hash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Binds a new socket to the abstract name: its descriptor, or -1 (errno
// EADDRINUSE when another holds the name).
int Bind(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A leading zero byte puts the name in the abstract namespace: no file, gone with the socket.
  name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

std::string WindowClaim::Name(const char* displayName, std::string_view className, std::string_view title) {
  // libwayland's own rule: an absolute name is the socket, else it lies in the runtime folder.
  const char* display = displayName ? displayName : std::getenv("WAYLAND_DISPLAY");
  std::string socketPath = display && *display ? display : "wayland-0";
  if (socketPath.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    socketPath = std::string(runtime ? runtime : "") + "/" + socketPath;
  }
  std::string key = std::to_string(getuid()) + '\n' + socketPath + '\n';
  key.append(className);
  key += '\n';
  key.append(title);
  char name[64];
  std::snprintf(name, sizeof name, "glimmerdash-window-%016llx", static_cast<unsigned long long>(Hash(key)));
  return name;
}

bool WindowClaim::Held(const std::string& name) {
  const int fd = Bind(name);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  return errno == EADDRINUSE;
}

WindowClaim::WindowClaim(const std::string& name) : socket_(Bind(name)) {}

WindowClaim::~WindowClaim() {
  if (socket_ >= 0) close(socket_);
}

WindowClaim::WindowClaim(WindowClaim&& other) noexcept : socket_(std::exchange(other.socket_, -1)) {}

WindowClaim& WindowClaim::operator=(WindowClaim&& other) noexcept {
  if (this != &other) {
    if (socket_ >= 0) close(socket_);
    socket_ = std::exchange(other.socket_, -1);
  }
  return *this;
}
