#pragma once
#include "sim/matrix.h"

// A view whose depth is the world z and whose screen offsets are x/z and y/z;
// with the identity as projection the passes see exactly that.
inline Matrix4 DepthIsZView() {
  Matrix4 m;
  m.m[0][0] = 1.0f;
  m.m[1][1] = 1.0f;
  m.m[2][3] = 1.0f;
  return m;
}

inline Matrix4 Identity() {
  Matrix4 m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}
