/*
 * Builds a whole 24-bit BMP file in memory, headers first and then padded rows, and writes it in
 * one go.
 */
#include "app/capture_bitmap_file.h"

#include <cstdio>

namespace {

// Appends the low byte first: 54 in four bytes becomes 54, 0, 0, 0.
void PutLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

bool WriteBitmapFile(const std::string& path, std::int32_t width, std::int32_t height,
                     const std::vector<std::uint32_t>& pixels) {
  // BMP rows fill whole groups of four bytes. A width of 5 needs 15 bytes, and (15 + 3) & ~3 gives
  // 16, so one pad byte follows.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3u + 3u) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
  std::vector<unsigned char> bytes;
  bytes.reserve(54 + imageBytes);
  // BITMAPFILEHEADER, then BITMAPINFOHEADER: uncompressed, bottom-up rows.
  bytes.push_back('B');
  bytes.push_back('M');
  PutLittleEndian(bytes, 54 + imageBytes, 4);
  PutLittleEndian(bytes, 0, 4);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  PutLittleEndian(bytes, 54, 4);
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 24, 2);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, imageBytes, 4);
  PutLittleEndian(bytes, 2835, 4);
  PutLittleEndian(bytes, 2835, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);
  // A positive height in the header means bottom-up rows, so the last row of the image is written
  // first.
  for (std::int32_t y = height - 1; y >= 0; --y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[row + static_cast<std::size_t>(x)];
      // The file holds blue, green, red, which is the pixel's low byte upwards.
      bytes.push_back(static_cast<unsigned char>(pixel));
      bytes.push_back(static_cast<unsigned char>(pixel >> 8));
      bytes.push_back(static_cast<unsigned char>(pixel >> 16));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3u; pad < rowBytes; ++pad) bytes.push_back(0);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write. The close counts too, since buffered bytes may
  // fail only then.
  return std::fclose(file) == 0 && written;
}
