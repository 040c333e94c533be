/*
 * Paints the settings panel once, without a display, and writes the result as a PNG. The command
 * line gives the file, the highlighted entry and the dpi; the dialog template and the dpi give the
 * size of a single in-memory surface. A canvas paints into that surface through the one window
 * handle PanelWindow knows, and WritePicture then sends it to a stream or a file, depending on
 * what the path names.
 */
#include "app/panel_picture.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/file_settings_storage.h"
#include "platform/posix/replacement_file.h"
#include "platform/soft/canvas/dialog_templates.h"
#include "app/png_file.h"
#include "platform/dpi_scale.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/canvas/text.h"
#include "settings/panel_painting.h"
#include "settings/settings_file.h"

namespace {

constexpr const char* kUsage = "usage: glimmerdash-render --panel FILE.png [--hover N] [--dpi N]\n";

constexpr std::uint32_t kPanelTemplate = 2003;
// Any handle would do as long as GetDC, ReleaseDC and PanelWindow::SurfaceOf agree on it.
constexpr WindowHandle kPanelWindow = 1;

struct PanelArguments {
  std::string file;
  std::int32_t hover = 0;
  std::int32_t dpi = 96;
};

// A whole decimal number from `lowest` to `highest`.
bool ParseNumber(std::string_view text, std::int32_t lowest, std::int32_t highest, std::int32_t& number) {
  // from_chars takes no leading space or plus sign and stops at the first character that is no
  // digit, so "12x" fails on the end test. The number is stored before the range is tested: for
  // --hover, "12" leaves 12 behind and returns false, so a caller must drop the value on failure.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  return failure == std::errc{} && end == text.data() + text.size() && number >= lowest && number <= highest;
}

std::optional<PanelArguments> ParsePanelArguments(int argc, const char* const* argv, std::string& error) {
  PanelArguments arguments;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Tested before any branch runs, so that each ++i below stays inside argv.
    if ((flag == "--panel" || flag == "--hover" || flag == "--dpi") && i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return std::nullopt;
    }
    if (flag == "--panel") {
      arguments.file = argv[++i];
      // An empty name counts as none. With --panel given twice the last one decides, also when it
      // is the empty one.
      haveFile = !arguments.file.empty();
    } else if (flag == "--hover") {
      if (!ParseNumber(argv[++i], 0, 8, arguments.hover)) {
        error = "--hover takes an entry of the hit table, 0 to 8";
        return std::nullopt;
      }
    } else if (flag == "--dpi") {
      if (!ParseNumber(argv[++i], kLowestDpi, kHighestDpi, arguments.dpi)) {
        error = "--dpi takes the display's dots per inch, " + std::to_string(kLowestDpi) + " to " +
                std::to_string(kHighestDpi);
        return std::nullopt;
      }
    } else {
      error = "unknown argument " + std::string(flag);
      return std::nullopt;
    }
  }
  if (!haveFile) {
    error = "--panel needs a file name";
    return std::nullopt;
  }
  return arguments;
}

// The panel's one window, showing one surface of its client size.
struct PanelWindow final : WindowSurfaces {
  // The surface gets its size here, so the size has to be worked out before the window is made.
  explicit PanelWindow(PixelSize size) : surface(size.width, size.height) {}
  // The canvas finds its pixels through this call; a handle other than kPanelWindow has no
  // surface.
  PixelSurface* SurfaceOf(WindowHandle window) override { return window == kPanelWindow ? &surface : nullptr; }
  void SurfaceChanged(WindowHandle) override {}
  PixelSurface surface;
};

// A FIFO or a character device (a pipe as /dev/stdout, a terminal) takes the
// picture as a stream; it is never replaced by a file. A link is followed to
// the file it names, which is then replaced whole.
bool WritePicture(const std::filesystem::path& path, const PixelSurface& picture, std::string& error) {
  struct stat status {};
  // stat follows links, so a link to a FIFO or a device is streamed into as well. A path that does
  // not exist yet fails stat and goes on to the file branch.
  if (::stat(path.c_str(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
    return WritePngStream(path, picture, error);
  }
  // WritePngFile refuses a link in its place, so the link has to be resolved first.
  const std::optional<std::filesystem::path> file = FollowLinks(path);
  if (!file) {
    error = path.string() + ": the links in its place cannot be followed";
    return false;
  }
  return WritePngFile(*file, picture, error);
}

}  // namespace

// Looks for the flag at each position, so --hover or --dpi may come before it.
bool WantsPanelPicture(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--panel") return true;
  }
  return false;
}

int RunPanelPicture(int argc, const char* const* argv) {
  std::string error;
  const std::optional<PanelArguments> arguments = ParsePanelArguments(argc, argv, error);
  if (!arguments) {
    std::fprintf(stderr, "glimmerdash-render: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  FileSettingsStorage storage;
  Settings settings;
  LoadSettings(settings, storage);

  // The size the Linux dialog gets: the template's units in its font's base units at that dpi.
  const std::optional<DialogTemplate> panelTemplate = FindDialogTemplate(kPanelTemplate);
  if (!panelTemplate) {
    std::fprintf(stderr, "glimmerdash-render: the panel's dialog template is missing\n");
    return 1;
  }
  // The same template grows with the dpi, because its units are measured in a font sized for that
  // dpi.
  const PixelSize size =
      ClientPixels(*panelTemplate, MeasureDialogBaseUnits(FontLibrary::System(), *panelTemplate, arguments->dpi));
  // Declared before the canvas, which is given a pointer to it, and so destroyed after it.
  PanelWindow window(size);
  SoftCanvas canvas(&window);
  PanelState panel;
  panel.HoverItem = arguments->hover;
  const DcHandle windowDc = canvas.GetDC(kPanelWindow);
  PaintPanel(canvas, windowDc, size.width, size.height, arguments->dpi, panel, settings);
  canvas.ReleaseDC(kPanelWindow, windowDc);
  if (!WritePicture(arguments->file, window.surface, error)) {
    std::fprintf(stderr, "glimmerdash-render: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
