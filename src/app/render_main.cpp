// glimmerdash-render: the saver's frames drawn headless into PNG files.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <variant>

#include "app/output_folder.h"
#include "app/panel_picture.h"
#include "app/render_arguments.h"
#include "app/render_run.h"
#include "app/standard_output.h"
#include "platform/posix/file_settings_storage.h"
#include "platform/posix/signal_cleanup.h"
#include "app/soft_headless_saver.h"
#include "app/png_file.h"

namespace {

constexpr const char* kUsage =
    "usage: glimmerdash-render --out DIR [--size WxH] [--frames N] [--every K] [--seed S] [--frame-time MS]\n"
    "                          [--draw-mode D] [--start-time T] [--frame-rate F] [--threads N]\n"
    "       glimmerdash-render --panel FILE.png [--hover N] [--dpi N]\n"
    "       glimmerdash-render --help | --version\n";

constexpr const char* kHelp =
    "Draws the saver's frames with the software device and writes DIR/frame-NNNNNN.png,\n"
    "numbered by frame from 000001, for every K-th frame and the last (defaults: 800x600,\n"
    "1 frame, K 1). The settings are read from Y-GD.ini in the current directory as the\n"
    "saver reads them, with the setting flags taken as lines after the file's content.\n"
    "The scene is seeded with S (default 1) where the saver takes the tick count; the\n"
    "clock is simulated, so every frame after the first took MS milliseconds (default\n"
    "the nominal period, (FrameRate + 1) x 30) for the timing bar. Each frame is drawn\n"
    "in bands over N threads (default: the machine's cores, at most 8; 1 to 64); the\n"
    "pictures are the same for every N. With --panel it paints the settings panel instead,\n"
    "with entry N of its hit table highlighted (3 to 5 the sliders, 6 SET, 7 Cancel) at N\n"
    "dots per inch (96 to 480). Any failure is one line on stderr and exit code 2.\n";

// Returns the exit code so that a caller can report and leave in one statement.
int Fail(const std::string& line) {
  std::fprintf(stderr, "glimmerdash-render: %s\n", line.c_str());
  return 2;
}

// Padding to six digits makes names sort in frame order up to 999999; frame 7 is frame-000007.png.
// Larger numbers simply get longer, and even ten digits need only 21 bytes with the final zero,
// well within the buffer.
std::filesystem::path FramePath(const std::filesystem::path& directory, std::uint32_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06u.png", frame);
  return directory / name;
}

// "frame i/N" on a terminal, once the run has taken more than a second.
class Progress {
 public:
  // Whether stderr is a terminal is asked once; in a log file the carriage returns would pile up
  // as text.
  Progress(std::uint32_t frames) : frames_(frames), shown_(isatty(STDERR_FILENO) != 0) {}
  // The progress line has no newline of its own, so one is added at the end, but only if something
  // was drawn.
  ~Progress() {
    if (drawn_) std::fputc('\n', stderr);
  }
  void Update(std::uint32_t frame) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // Nothing is drawn in the first second. After that, updates less than 100 ms apart are
    // skipped, except the one for the last frame, so the count does not stop short of its total.
    if (now - start_ < std::chrono::seconds(1) || (drawn_ && now - last_ < std::chrono::milliseconds(100) &&
                                                   frame != frames_)) {
      return;
    }
    last_ = now;
    drawn_ = true;
    // The carriage return overwrites the previous count. The number never gets shorter as frames
    // go up, so no old digits are left over.
    std::fprintf(stderr, "\rframe %u/%u", frame, frames_);
    std::fflush(stderr);
  }

 private:
  std::uint32_t frames_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Holds a real time only once drawn_ is set, which is why Update tests drawn_ first.
  std::chrono::steady_clock::time_point last_;
};

// Parses the arguments, makes the folder, sets up the software platform and lets RunRenderedFrames
// drive the frames, with writeKeptFrame called after each one. The folder comes before the
// platform, so an unusable directory is reported before any picture memory is taken.
int RenderFrames(int argc, char** argv) {
  auto parsed = ParseRenderArguments(argc, argv);
  if (const std::string* error = std::get_if<std::string>(&parsed)) return Fail(*error + " (see --help)");
  const RenderArguments& arguments = std::get<RenderArguments>(parsed);
  if (arguments.help || arguments.version) {
    std::fputs(arguments.help ? kUsage : "glimmerdash-render " GLIMMERDASH_VERSION "\n", stdout);
    if (arguments.help) std::fputs(kHelp, stdout);
    // Output is buffered, so a failed write may show only when it is flushed; the exit code
    // therefore waits for this check.
    return StandardOutputWritten("glimmerdash-render") ? 0 : 2;
  }
  const std::filesystem::path directory = arguments.outDirectory;
  std::string error;
  // Every return before Keep lets the destructor remove the folders this run made, if they are
  // empty. Frames already finished keep their folder in place.
  OutputFolder folder;
  if (!folder.Make(directory, error)) return Fail(error);

  auto soft = std::make_unique<HeadlessSoftPlatform>(arguments.width, arguments.height,
                                                     SoftDeviceOptions{.threads = arguments.threads});
  FileSettingsStorage file;
  Progress progress(arguments.frames);
  // Progress counts each frame, also those not kept. A frame that is not kept returns true without
  // touching the disk; a failed write returns false with the reason in failure, which ends the
  // run.
  const auto writeKeptFrame = [&](std::uint32_t frame, bool kept, std::string& failure) {
    progress.Update(frame);
    return !kept || WritePngFile(FramePath(directory, frame), soft->Windows().Screen(), failure);
  };
  if (RunRenderedFrames(arguments, soft->Parts(), HeadlessWindowSystem::kWindow, file, writeKeptFrame, error) != 0) {
    // A device that cannot start has said so in its message box's line.
    return soft->Windows().MessageBoxesShown() > 0 ? 2 : Fail(error);
  }
  // Reached only when every frame went through, since Keep gives up the removal.
  folder.Keep();
  return 0;
}

}  // namespace

// Every failure is one line on stderr and exit code 2, and leaves no file
// behind that the run has not finished.
int main(int argc, char** argv) {
  // Comes before anything opens a file: open gives out the lowest free descriptor, so with stderr
  // closed a picture could get number 2 and have error lines written into it.
  OpenNullOnClosedStandardDescriptors();
  RemoveLeftoversOnTerminationSignals();
  // The largest size, 16384x16384 at four bytes a pixel, needs 1 GiB for a single surface, so
  // running out of memory is an ordinary failure here. Unwinding to the handler runs the
  // destructors in RenderFrames, the folder's included, before the line is printed.
  try {
    return WantsPanelPicture(argc, argv) ? RunPanelPicture(argc, argv) : RenderFrames(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail("not enough memory for pictures of this size");
  }
}
