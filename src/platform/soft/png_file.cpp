/*
 * Encodes a surface through libpng into a temporary file, then renames that file into place.
 * WritePngFile owns the file, the row buffer and the error text and lends them to Encode, which
 * itself holds just libpng's structures. When libpng fails it calls OnError, which stores the
 * message and jumps back into Encode, so the caller sees a plain false.
 */
#include "platform/soft/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

struct PngError {
  std::string message;
};

// libpng requires that this handler never return. The text is copied before the jump, as nothing
// after it runs.
void OnError(png_structp png, png_const_charp message) {
  static_cast<PngError*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Kept apart from WritePngFile so that no C++ object with a destructor lives
// in the frame that libpng's error path jumps out of.
bool Encode(std::FILE* file, const PixelSurface& surface, std::vector<png_byte>& row, PngError& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp yields 0 at first and 1 when OnError jumps back, so one branch cleans up after both
  // kinds of failure. Neither png nor info is assigned after this point, which keeps their values
  // defined after the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < surface.height; ++y) {
    const std::uint32_t* pixels = surface.Row(y);
    for (std::int32_t x = 0; x < surface.width; ++x) {
      // The casts keep the low byte: 0x00123456 becomes 12, 34, 56 in hex, and the unused top byte
      // is dropped.
      row[3 * static_cast<std::size_t>(x)] = static_cast<png_byte>(pixels[x] >> 16);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<png_byte>(pixels[x] >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<png_byte>(pixels[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const std::filesystem::path& path, const PixelSurface& surface, std::string& error) {
  if (surface.width <= 0 || surface.height <= 0) {
    error = "an empty picture has no PNG";
    return false;
  }
  std::filesystem::path temporary = path;
  // Appends to the file name, so a.png becomes a.png.partial in the same directory and the rename
  // need not cross file systems.
  temporary += ".partial";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  std::vector<png_byte> row(3 * static_cast<std::size_t>(surface.width));
  PngError failure;
  const bool encoded = Encode(file, surface, row, failure);
  // Closing flushes buffered data, so a full disk may show up only here. It also happens after a
  // failed encode, to release the file.
  const bool closed = std::fclose(file) == 0;
  std::error_code renamed;
  if (encoded && closed) std::filesystem::rename(temporary, path, renamed);
  if (!encoded || !closed || renamed) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    error = path.string() + ": " + (!encoded ? failure.message : !closed ? std::string(std::strerror(errno))
                                                                         : renamed.message());
    return false;
  }
  return true;
}
