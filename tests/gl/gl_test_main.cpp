// The GL tests' main: GL is Mesa's llvmpipe, so that a GPU's own rounding does
// not decide them; with --without-clip-control, GL 4.4 with ARB_clip_control
// hidden, where the device takes the fill rule from a sub-pixel offset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gl_test_environment.h"

bool glTestsWithoutClipControl = false;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--without-clip-control") == 0) glTestsWithoutClipControl = true;
  }
  // Read by Mesa when the first display is initialised.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  if (glTestsWithoutClipControl) {
    setenv("MESA_GL_VERSION_OVERRIDE", "4.4", 1);
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_clip_control", 1);
  }
  return RUN_ALL_TESTS();
}
