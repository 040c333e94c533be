// glimmerdash-glow-icon FOLDER: writes the Windows saver's icon images,
// glow-16.png to glow-256.png, into FOLDER, drawn from the runners' glow
// texture through the software canvas. The Windows build packs them into the
// .scr's icon.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/glow_icon.h"
#include "app/png_file.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "render/texture_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: glimmerdash-glow-icon FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    std::fprintf(stderr, "glimmerdash-glow-icon: %s: %s\n", argv[1], failure.message().c_str());
    return 1;
  }
  PixelSurface glow(kGlowTextureSize, kGlowTextureSize);
  SoftCanvas canvas;
  const DcHandle dc = canvas.AttachSurface(glow);
  DrawGlowImage(canvas, dc);
  canvas.DetachSurface(dc);
  for (const std::int32_t size : kGlowIconSizes) {
    std::string error;
    const auto file = folder / ("glow-" + std::to_string(size) + ".png");
    if (!WritePngFile(file, GlowIconImage(glow, size), error, PngChannels::kRgba)) {
      std::fprintf(stderr, "glimmerdash-glow-icon: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
