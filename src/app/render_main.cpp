// glimmerdash-render: the saver's frames drawn headless into PNG files.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

#include "app/panel_picture.h"
#include "app/render_arguments.h"
#include "app/render_run.h"
#include "platform/soft/file_settings_storage.h"
#include "platform/soft/headless_window_system.h"
#include "platform/soft/png_file.h"
#include "platform/soft/soft_canvas.h"
#include "platform/soft/soft_device.h"

namespace {

constexpr const char* kUsage =
    "usage: glimmerdash-render --out DIR [--size WxH] [--frames N] [--every K] [--seed S] [--frame-time MS]\n"
    "                          [--draw-mode D] [--start-time T] [--frame-rate F]\n";

constexpr const char* kHelp =
    "Draws the saver's frames with the software device and writes DIR/frame-NNNNNN.png,\n"
    "numbered by frame from 000001, for every K-th frame and the last (defaults: 800x600,\n"
    "1 frame, K 1). The settings are read from Y-GD.ini in the current directory as the\n"
    "saver reads them, with the setting flags taken as lines after the file's content.\n"
    "The scene is seeded with S (default 1) where the saver takes the tick count; the\n"
    "clock is simulated, so every frame after the first took MS milliseconds (default\n"
    "the nominal period, (FrameRate + 1) x 30) for the timing bar.\n";

int Fail(const std::string& line, int code) {
  std::fprintf(stderr, "glimmerdash-render: %s\n", line.c_str());
  return code;
}

// Makes the directory and proves that a file can be written there.
bool PrepareDirectory(const std::filesystem::path& directory, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(directory, failure);
  if (failure) {
    error = directory.string() + ": " + failure.message();
    return false;
  }
  const std::filesystem::path probe = directory / ".glimmerdash-render-probe";
  std::FILE* file = std::fopen(probe.c_str(), "wb");
  if (file == nullptr) {
    error = directory.string() + ": cannot write there";
    return false;
  }
  std::fclose(file);
  std::filesystem::remove(probe, failure);
  return true;
}

std::filesystem::path FramePath(const std::filesystem::path& directory, std::uint32_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06u.png", frame);
  return directory / name;
}

// "frame i/N" on a terminal, once the run has taken more than a second.
class Progress {
 public:
  Progress(std::uint32_t frames) : frames_(frames), shown_(isatty(STDERR_FILENO) != 0) {}
  ~Progress() {
    if (drawn_) std::fputc('\n', stderr);
  }
  void Update(std::uint32_t frame) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || (drawn_ && now - last_ < std::chrono::milliseconds(100) &&
                                                   frame != frames_)) {
      return;
    }
    last_ = now;
    drawn_ = true;
    std::fprintf(stderr, "\rframe %u/%u", frame, frames_);
    std::fflush(stderr);
  }

 private:
  std::uint32_t frames_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_;
};

}  // namespace

int main(int argc, char** argv) {
  if (WantsPanelPicture(argc, argv)) return RunPanelPicture(argc, argv);
  auto parsed = ParseRenderArguments(argc, argv);
  if (const std::string* error = std::get_if<std::string>(&parsed)) {
    return Fail(*error + " (see --help)", 2);
  }
  const RenderArguments& arguments = std::get<RenderArguments>(parsed);
  if (arguments.help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  const std::filesystem::path directory = arguments.outDirectory;
  std::string error;
  if (!PrepareDirectory(directory, error)) return Fail(error, 2);

  auto windows = std::make_unique<HeadlessWindowSystem>(arguments.width, arguments.height);
  auto canvas = std::make_unique<SoftCanvas>(windows.get());
  SoftDevice device(*canvas, *windows);
  FileSettingsStorage file;
  Progress progress(arguments.frames);
  const auto writeKeptFrame = [&](std::uint32_t frame, bool kept, std::string& failure) {
    progress.Update(frame);
    return !kept || WritePngFile(FramePath(directory, frame), windows->Screen(), failure);
  };
  if (RunRenderedFrames(arguments, {device, *windows, *canvas}, HeadlessWindowSystem::kWindow, file, writeKeptFrame,
                        error) != 0) {
    return Fail(error, 1);
  }
  return 0;
}
