#pragma once
#include <string>
#include <string_view>

// A full-screen window's class and title claimed on one compositor, so that
// another process can find it: Wayland shows no client another's surfaces.
// The claim is an abstract Unix socket named after the user, the
// compositor's socket and the window's class and title, bound while the
// window lives; the kernel lets it go with the process, however it ends.
class WindowClaim {
 public:
  // The claim's name for a compositor (its socket as libwayland finds it
  // from `displayName`, nullptr: $WAYLAND_DISPLAY) and a window.
  static std::string Name(const char* displayName, std::string_view className, std::string_view title);
  // Whether a process holds the claim.
  static bool Held(const std::string& name);

  WindowClaim() = default;
  // Holds the claim, unless a process holds it already.
  explicit WindowClaim(const std::string& name);
  ~WindowClaim();
  WindowClaim(WindowClaim&& other) noexcept;
  WindowClaim& operator=(WindowClaim&& other) noexcept;
  WindowClaim(const WindowClaim&) = delete;
  WindowClaim& operator=(const WindowClaim&) = delete;

 private:
  int socket_ = -1;
};
