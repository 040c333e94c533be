/*
 * Loads the resource string into a temporary Xrm database, reads one entry and turns its text into
 * a dpi. A failure at any step leaves the default.
 */
#include "platform/x11/resource_dpi.h"

#include "platform/dpi_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
constexpr std::int32_t kDefaultDpi = 96;
}  // namespace

std::int32_t DpiFromResources(const char* resources) {
  if (resources == nullptr) return kDefaultDpi;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return kDefaultDpi;
  char* type = nullptr;
  XrmValue value{};
  std::int32_t dpi = kDefaultDpi;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    // The size Xrm reports includes the closing zero byte: "192" has size 4 and yields three
    // characters.
    const std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == '\0' && number > 0 && std::isfinite(number)) {
      // The cap comes before rounding so that a value like 1e300 cannot overflow the conversion;
      // 143.6 becomes 144.
      dpi = ClampDpi(static_cast<std::int32_t>(std::lround(std::min(number, double{kHighestDpi}))));
    }
  }
  XrmDestroyDatabase(database);
  return dpi;
}

std::int32_t ResourceDpi(_XDisplay* display) { return DpiFromResources(XResourceManagerString(display)); }
