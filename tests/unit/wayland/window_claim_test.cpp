/*
 * Exercises a claim on a name that can be probed while it is held. A name is built from a
 * compositor socket, a window class and a title; a claim object takes it and holds it for its own
 * lifetime, and a static query tells whether it is taken. The tests therefore steer the outcome
 * through scopes and moves, then ask the query.
 */
#include "platform/wayland/window_claim.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// A compositor's socket of this test process alone, so no saver that runs meanwhile shares its names.
std::string OwnDisplay(const char* which) { return "/tmp/gd-claim-test-" + std::to_string(getpid()) + which; }

TEST(WindowClaim, IsHeldWhileTheClaimLivesAndLetGoAfter) {
  const std::string display = OwnDisplay("-a");
  const std::string name = WindowClaim::Name(display.c_str(), "WindowsScreenSaverClass", "Screen Saver");
  EXPECT_FALSE(WindowClaim::Held(name));
  {
    const WindowClaim claim(name);
    EXPECT_TRUE(WindowClaim::Held(name));
    // Asking again does not take it away.
    EXPECT_TRUE(WindowClaim::Held(name));
    {
      // This object ends at the next brace, and the check after it shows that a claim which did
      // not get the name does not release the first one's hold either.
      const WindowClaim second(name);  // already held: holds nothing
    }
    EXPECT_TRUE(WindowClaim::Held(name));
  }
  EXPECT_FALSE(WindowClaim::Held(name));
}

TEST(WindowClaim, AMovedClaimIsHeldOnce) {
  const std::string display = OwnDisplay("-b");
  const std::string name = WindowClaim::Name(display.c_str(), "WindowsScreenSaverClass", "Screen Saver");
  WindowClaim kept;
  {
    WindowClaim made(name);
    // The source is destroyed right after this, so the name stays held only if the move leaves it
    // nothing to release.
    kept = std::move(made);
  }
  EXPECT_TRUE(WindowClaim::Held(name));
  // Assigning an empty claim must let go of the old name at once, not when the variable goes out
  // of scope.
  kept = WindowClaim();
  EXPECT_FALSE(WindowClaim::Held(name));
}

TEST(WindowClaim, NamesDifferByCompositorClassAndTitle) {
  const std::string display = OwnDisplay("-c");
  const std::string other = OwnDisplay("-d");
  const std::string saver = WindowClaim::Name(display.c_str(), "WindowsScreenSaverClass", "Screen Saver");
  struct Case {
    const char* name;
    std::string claim;
  };
  const Case cases[] = {
      {"another compositor", WindowClaim::Name(other.c_str(), "WindowsScreenSaverClass", "Screen Saver")},
      {"another class", WindowClaim::Name(display.c_str(), "GlimmerDash", "Screen Saver")},
      {"another title", WindowClaim::Name(display.c_str(), "WindowsScreenSaverClass", "Preview")},
      // The separators keep the parts apart.
      {"parts shifted", WindowClaim::Name(display.c_str(), "WindowsScreenSaverClassScreen", " Saver")},
  };
  const WindowClaim claim(saver);
  for (const auto& c : cases) {
    EXPECT_NE(c.claim, saver) << c.name;
    EXPECT_FALSE(WindowClaim::Held(c.claim)) << c.name;
  }
  EXPECT_EQ(WindowClaim::Name(display.c_str(), "WindowsScreenSaverClass", "Screen Saver"), saver);
}

TEST(WindowClaim, ARelativeDisplayIsTheSocketInTheRuntimeFolder) {
  const std::string folder = "/tmp/gd-claim-runtime-" + std::to_string(getpid());
  // The final 1 overwrites any value inherited from the session, so the expected paths depend on
  // this folder alone.
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  const std::string absolute = folder + "/wayland-7";
  EXPECT_EQ(WindowClaim::Name("wayland-7", "C", "T"), WindowClaim::Name(absolute.c_str(), "C", "T"));
  setenv("WAYLAND_DISPLAY", "wayland-7", 1);
  // A null display falls back to WAYLAND_DISPLAY and, once that is unset, to wayland-0.
  EXPECT_EQ(WindowClaim::Name(nullptr, "C", "T"), WindowClaim::Name(absolute.c_str(), "C", "T"));
  unsetenv("WAYLAND_DISPLAY");
  const std::string fallback = folder + "/wayland-0";
  EXPECT_EQ(WindowClaim::Name(nullptr, "C", "T"), WindowClaim::Name(fallback.c_str(), "C", "T"));
}

}  // namespace
