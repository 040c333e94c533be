/*
 * Builds a whole BMP file in memory, headers first and pixel rows after them, and writes it with
 * one call. A cursor runs through the header fields in file order, each store returning where the
 * next field begins. The pixel loop then works out each row's place for itself.
 */
#include "app/capture_bitmap_file.h"

#include <cstddef>
#include <cstdio>

namespace {

constexpr std::size_t kHeaderBytes = 54;

// Stores value's low size bytes at the front of at, least significant first; returns what follows them.
unsigned char* StoreLittleEndian(unsigned char* at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) *at++ = static_cast<unsigned char>(value >> (8 * i));
  return at;
}

}  // namespace

bool WriteBitmapFile(const std::string& path, std::int32_t width, std::int32_t height,
                     const std::vector<std::uint32_t>& pixels) {
  // Rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes, and (9 + 3) & ~3 gives
  // 12.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3u + 3u) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
  // Sized once and written in place: the rows' padding is the zeros it starts with.
  std::vector<unsigned char> bytes(kHeaderBytes + imageBytes);
  // BITMAPFILEHEADER, then BITMAPINFOHEADER: uncompressed, bottom-up rows.
  unsigned char* at = bytes.data();
  *at++ = 'B';
  *at++ = 'M';
  at = StoreLittleEndian(at, static_cast<std::uint32_t>(kHeaderBytes) + imageBytes, 4);
  at = StoreLittleEndian(at, 0, 4);
  at = StoreLittleEndian(at, kHeaderBytes, 4);
  // The information header states its own size; with the 14 bytes before it, that makes
  // kHeaderBytes.
  at = StoreLittleEndian(at, 40, 4);
  at = StoreLittleEndian(at, static_cast<std::uint32_t>(width), 4);
  at = StoreLittleEndian(at, static_cast<std::uint32_t>(height), 4);
  at = StoreLittleEndian(at, 1, 2);
  at = StoreLittleEndian(at, 24, 2);
  at = StoreLittleEndian(at, 0, 4);
  at = StoreLittleEndian(at, imageBytes, 4);
  at = StoreLittleEndian(at, 2835, 4);
  at = StoreLittleEndian(at, 2835, 4);
  at = StoreLittleEndian(at, 0, 4);
  StoreLittleEndian(at, 0, 4);
  // A positive height in the header means bottom-up rows, so the last image row comes first: with
  // a height of 2, y = 1 goes to offset 54 and y = 0 one rowBytes later.
  for (std::int32_t y = height - 1; y >= 0; --y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    unsigned char* out = bytes.data() + kHeaderBytes + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (std::int32_t x = 0; x < width; ++x) {
      // There is no bounds check, so pixels must hold at least width times height values.
      const std::uint32_t pixel = pixels[row + static_cast<std::size_t>(x)];
      *out++ = static_cast<unsigned char>(pixel);
      *out++ = static_cast<unsigned char>(pixel >> 8);
      *out++ = static_cast<unsigned char>(pixel >> 16);
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close comes first in the expression so that it also happens after a short write; it can
  // fail too, when buffered bytes cannot be flushed.
  return std::fclose(file) == 0 && written;
}
