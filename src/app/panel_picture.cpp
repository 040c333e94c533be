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
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/canvas/text.h"
#include "settings/panel_painting.h"
#include "settings/settings_file.h"

namespace {

constexpr const char* kUsage = "usage: glimmerdash-render --panel FILE.png [--hover N]\n";

constexpr std::uint32_t kPanelTemplate = 2003;
constexpr WindowHandle kPanelWindow = 1;

struct PanelArguments {
  std::string file;
  std::int32_t hover = 0;
};

std::optional<PanelArguments> ParsePanelArguments(int argc, const char* const* argv, std::string& error) {
  PanelArguments arguments;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if ((flag == "--panel" || flag == "--hover") && i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return std::nullopt;
    }
    if (flag == "--panel") {
      arguments.file = argv[++i];
      haveFile = !arguments.file.empty();
    } else if (flag == "--hover") {
      const std::string_view value = argv[++i];
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), arguments.hover);
      if (failure != std::errc{} || end != value.data() + value.size() || arguments.hover < 0 ||
          arguments.hover > 8) {
        error = "--hover takes an entry of the hit table, 0 to 8";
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
  explicit PanelWindow(PixelSize size) : surface(size.width, size.height) {}
  PixelSurface* SurfaceOf(WindowHandle window) override { return window == kPanelWindow ? &surface : nullptr; }
  void SurfaceChanged(WindowHandle) override {}
  PixelSurface surface;
};

// A FIFO or a character device (a pipe as /dev/stdout, a terminal) takes the
// picture as a stream; it is never replaced by a file. A link is followed to
// the file it names, which is then replaced whole.
bool WritePicture(const std::filesystem::path& path, const PixelSurface& picture, std::string& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
    return WritePngStream(path, picture, error);
  }
  const std::optional<std::filesystem::path> file = FollowLinks(path);
  if (!file) {
    error = path.string() + ": the links in its place cannot be followed";
    return false;
  }
  return WritePngFile(*file, picture, error);
}

}  // namespace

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

  // The size the Linux dialog gets: the template's units in its font's base units.
  const DialogTemplate panelTemplate = *FindDialogTemplate(kPanelTemplate);
  const PixelSize size = ClientPixels(panelTemplate, MeasureDialogBaseUnits(FontLibrary::System(), panelTemplate));
  PanelWindow window(size);
  SoftCanvas canvas(&window);
  PanelState panel;
  panel.HoverItem = arguments->hover;
  PaintPanel(canvas, kPanelWindow, size.width, size.height, panel, settings);
  if (!WritePicture(arguments->file, window.surface, error)) {
    std::fprintf(stderr, "glimmerdash-render: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
