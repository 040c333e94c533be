#pragma once
#include <cstdint>

// A pre-transformed vertex in Direct3D's flexible format XYZRHW | DIFFUSE |
// SPECULAR | TEX1 (0x1C4), which every draw call names.
struct ScreenVertex {
  float x;
  float y;
  float z;
  float rhw;
  std::uint32_t diffuse;   // ARGB
  std::uint32_t specular;  // ARGB
  float u;
  float v;
};
static_assert(sizeof(ScreenVertex) == 32, "ScreenVertex must match the 32-byte vertex format");

inline constexpr std::uint32_t kScreenVertexFormat = 0x1C4;
