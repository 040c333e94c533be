#pragma once
#include <cstdint>

#include "sim/matrix.h"
#include "sim/random.h"

struct OrbitCamera {
  float angle = 0.0f;
  std::int32_t radius = 1000;
  std::int32_t radiusTarget = 1000;
  std::int32_t height = 20000;
  std::int32_t heightTarget = 20000;
  std::int32_t holdFrames = 300;
};

inline constexpr Vector3 kCameraTarget{0.0f, 5000.0f, 0.0f};
inline constexpr float kNearPlane = 100.0f;
inline constexpr float kFarPlane = 100000.0f;
inline constexpr float kFieldOfView = 0.785f;

// New targets and hold time from their draws.
std::int32_t RadiusTargetFromDraw(std::int32_t draw);
std::int32_t HeightTargetFromDraw(std::int32_t draw);
std::int32_t HoldFramesFromDraw(std::int32_t draw);

// Once per frame: hold at the reached targets, draw new ones, or drift toward them.
void DriftCamera(OrbitCamera& camera, RandomGenerator& random);

Vector3 CameraEye(const OrbitCamera& camera);

void AdvanceCameraAngle(OrbitCamera& camera);

// Look-at with world up (0, -1, 0); leaves m14, m24, m34 as they were.
void BuildViewMatrix(Matrix4& matrix, Vector3 eye, Vector3 target);

void BuildProjectionMatrix(Matrix4& matrix, float nearPlane, float farPlane, float fieldOfView, float aspect);
