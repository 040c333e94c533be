#pragma once

// Single-precision constants nearest to the given fractions. Arithmetic with
// them widens to double and the result is stored as float.
namespace constants {
inline constexpr float kInverse32767 = static_cast<float>(1.0 / 32767.0);      // 3.0518509e-05
inline constexpr float kInverse42840 = static_cast<float>(1.0 / 42840.0);      // 2.3342671e-05
inline constexpr float kFloorPerDraw = static_cast<float>(80000.0 / 32767.0);  // 2.4414809
inline constexpr float kSpeedPerDraw = static_cast<float>(100.0 / 32767.0);    // 0.0030518509
inline constexpr float kSparkDrag = 0.98f;
inline constexpr float kAngleUnit = 0.001f;
}  // namespace constants
