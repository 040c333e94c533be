#pragma once
#include <array>

// 4x4 single-precision matrix in D3DMATRIX order: m[row][column], rows and
// columns 0-based here (m[0][0] is m11). Points are row vectors, p' = p * M.
struct Matrix4 {
  std::array<std::array<float, 4>, 4> m{};
};

struct Vector3 {
  float x;
  float y;
  float z;
};
