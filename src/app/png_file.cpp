/*
 * Encodes a pixel surface as a PNG into a file descriptor, with two ways of providing that
 * descriptor: a replacement file committed at the end, or an existing stream opened for writing.
 * Both go through WritePng, which owns the row buffer and the sink, and then Encode, which drives
 * libpng. An error inside libpng jumps back into Encode, and its text travels out in the sink's
 * message.
 */
#include "app/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix/replacement_file.h"

namespace {

// Handed to libpng twice, as the error pointer and as the write pointer, so both callbacks reach
// the same message.
struct PngSink {
  int fd;
  std::string message;  // why encoding stopped
};

// The first message wins: OnWrite stores the system's reason before it raises "write failed",
// which would otherwise hide it. libpng requires that this function not return, hence the jump.
void OnError(png_structp png, png_const_charp message) {
  PngSink* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->message.empty()) sink->message = message;
  png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings on stderr.
void OnWarning(png_structp, png_const_charp) {}

// write may take less than it was given: if 4 of 10 bytes go out, the loop goes on with the other
// 6. An interrupted call is repeated, and one that takes nothing is reported as EIO, since errno
// is not set then.
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  while (length > 0) {
    const ssize_t put = ::write(sink->fd, data, length);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      sink->message = std::strerror(put < 0 ? errno : EIO);
      png_error(png, "write failed");
    }
    data += put;
    length -= static_cast<png_size_t>(put);
  }
}

// Nothing is buffered here, but a null flush callback would make libpng use its default, which
// expects a FILE pointer.
void OnFlush(png_structp) {}

// Kept apart from the callers so that no C++ object with a destructor lives
// in the frame that libpng's error path jumps out of.
bool Encode(PngSink& sink, const PixelSurface& surface, PngChannels channels, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The jump target must be set before the first libpng call below that can fail. Each later error
  // returns here a second time, frees both structs and reports false.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, OnWrite, OnFlush);
  png_set_compression_level(png, 6);
  const bool alpha = channels == PngChannels::kRgba;
  const std::size_t stride = alpha ? 4 : 3;
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < surface.height; ++y) {
    const std::uint32_t* pixels = surface.Row(y);
    for (std::int32_t x = 0; x < surface.width; ++x) {
      png_byte* out = &row[stride * static_cast<std::size_t>(x)];
      // Shifts take the channels out in PNG order whatever the machine's byte order: 0x80FF4020
      // gives FF, 40, 20 and, with alpha, 80.
      out[0] = static_cast<png_byte>(pixels[x] >> 16);
      out[1] = static_cast<png_byte>(pixels[x] >> 8);
      out[2] = static_cast<png_byte>(pixels[x]);
      if (alpha) out[3] = static_cast<png_byte>(pixels[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(int fd, const std::filesystem::path& path, const PixelSurface& surface, PngChannels channels,
              std::string& error) {
  if (surface.width <= 0 || surface.height <= 0) {
    error = path.string() + ": an empty picture has no PNG";
    return false;
  }
  // Sized for four bytes a pixel, so one buffer serves both layouts; RGB leaves the last quarter
  // unused.
  std::vector<png_byte> row(4 * static_cast<std::size_t>(surface.width));
  PngSink sink{fd, {}};
  if (!Encode(sink, surface, channels, row)) {
    error = path.string() + ": " + (sink.message.empty() ? "cannot encode the picture" : sink.message);
    return false;
  }
  return true;
}

}  // namespace

bool WritePngFile(const std::filesystem::path& path, const PixelSurface& surface, std::string& error,
                  PngChannels channels) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    error = path.string() + ": not a regular file; left as it is";
    return false;
  }
  ReplacementFile file;
  if (!file.Create(path)) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  // Returning before Commit keeps a half-encoded picture from replacing the file already there.
  if (!WritePng(file.Descriptor(), path, surface, channels, error)) return false;
  if (!file.Commit(error)) {
    error = path.string() + ": " + error;
    return false;
  }
  return true;
}

bool WritePngStream(const std::filesystem::path& path, const PixelSurface& surface, std::string& error) {
  // No O_CREAT, so a missing path is an error; O_NOCTTY keeps a terminal opened here from becoming
  // the controlling one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WritePng(fd, path, surface, PngChannels::kRgb, error);
  // close runs in either case, but its error is reported only after a complete write, so that it
  // does not overwrite the earlier reason.
  if (::close(fd) != 0 && written) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  return written;
}
