/*
 * Feeds X resource strings to DpiFromResources and checks the whole DPI that comes back, including
 * the fallback for unusable input and both limits.
 */
#include <gtest/gtest.h>

#include "platform/x11/resource_dpi.h"

namespace {

TEST(ResourceDpi, TakesXftDpiRoundedWithin96To480AndNinetySixWhereItIsMissingOrNoNumber) {
  struct Case {
    const char* resources;
    std::int32_t dpi;
  };
  // Finite values beyond a limit are clamped, so 1e300 gives 480, but infinity counts as no number
  // and gives 96. Trailing text, as in 192x, rejects the whole value instead of keeping its
  // leading digits.
  const Case cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144.0\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 120.4\n", 120},
      {"Xft.dpi: 143.6\n", 144},
      {"*.dpi: 192\n", 192},  // a wildcard binds it too
      {"Xft.antialias: 1\n", 96},
      {"Xft.dpi: large\n", 96},
      {"Xft.dpi: 192x\n", 96},
      {"Xft.dpi: 0\n", 96},
      {"Xft.dpi: -192\n", 96},
      // Absurd values: held to the range every panel is drawn in.
      {"Xft.dpi: 0.5\n", 96},
      {"Xft.dpi: 2\n", 96},
      {"Xft.dpi: 95.4\n", 96},
      {"Xft.dpi: 480\n", 480},
      {"Xft.dpi: 480.6\n", 480},
      {"Xft.dpi: 4800\n", 480},
      {"Xft.dpi: 1e300\n", 480},
      {"Xft.dpi: inf\n", 96},
      {"Xft.dpi: nan\n", 96},
      {"", 96},
      {nullptr, 96},
  };
  for (const Case& c : cases) EXPECT_EQ(DpiFromResources(c.resources), c.dpi) << (c.resources ? c.resources : "none");
}

}  // namespace
