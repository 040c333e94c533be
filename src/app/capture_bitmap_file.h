#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A 24-bit BMP file of an image given as 0x00RRGGBB pixels, rows from the top.
bool WriteBitmapFile(const std::string& path, std::int32_t width, std::int32_t height,
                     const std::vector<std::uint32_t>& pixels);
