/*
 * Moves a camera around a vertical axis and builds the view and projection matrices. DriftCamera
 * changes height and radius, CameraEye turns them and the angle into a position, and
 * BuildViewMatrix aims from there at the target. Intermediate results are computed in double and
 * rounded to float at each store, so merging steps can change the last bits.
 */
#include "sim/orbit_camera.h"

#include <cmath>

#include "sim/constants.h"

namespace {

// Moves by at most 100 and lands exactly on the target, as the equality test in DriftCamera needs:
// 1000 toward 1250 goes 1100, 1200, 1250.
std::int32_t StepToward(std::int32_t value, std::int32_t target) {
  if (value > target) return value - 100 < target ? target : value - 100;
  if (value < target) return value + 100 > target ? target : value + 100;
  return value;
}

float Length(double x, double y, double z) { return static_cast<float>(std::sqrt(x * x + y * y + z * z)); }

}  // namespace

// Draws of 0 to 32767 give 20000 to 34990 in tens, because both divisions truncate before the
// final multiplication.
std::int32_t RadiusTargetFromDraw(std::int32_t draw) { return 20000 + 10 * (draw / 10 * 15000 / 32767); }
// The range is 2000 to 17003: the largest draw gives 49150500 / 3276 = 15003 above the base.
std::int32_t HeightTargetFromDraw(std::int32_t draw) { return 2000 + 1500 * draw / 3276; }
std::int32_t HoldFramesFromDraw(std::int32_t draw) { return 1000 + 3000 * draw / 32767; }

void DriftCamera(OrbitCamera& camera, RandomGenerator& random) {
  if (camera.height == camera.heightTarget && camera.radius == camera.radiusTarget) {
    if (camera.holdFrames == 0) {
      // The three draws must keep this order, since they share one generator. The camera stays
      // still in this frame and starts to drift in the next.
      camera.radiusTarget = RadiusTargetFromDraw(NextRandom(random));
      camera.heightTarget = HeightTargetFromDraw(NextRandom(random));
      camera.holdFrames = HoldFramesFromDraw(NextRandom(random));
    } else {
      --camera.holdFrames;
    }
    return;
  }
  // Height and radius move independently; whichever arrives first waits there for the other.
  camera.height = StepToward(camera.height, camera.heightTarget);
  camera.radius = StepToward(camera.radius, camera.radiusTarget);
}

Vector3 CameraEye(const OrbitCamera& camera) {
  const double angle = camera.angle;
  return {static_cast<float>(-std::cos(angle) * camera.radius), static_cast<float>(camera.height),
          static_cast<float>(std::sin(angle) * camera.radius)};
}

void AdvanceCameraAngle(OrbitCamera& camera) {
  // At about 0.002 radians a frame, a full circle takes some 3142 frames.
  camera.angle = static_cast<float>(static_cast<double>(camera.angle) + 2.0 * constants::kAngleUnit);
}

void BuildViewMatrix(Matrix4& matrix, Vector3 eye, Vector3 target) {
  auto& m = matrix.m;
  const float dx = static_cast<float>(static_cast<double>(target.x) - eye.x);
  const float dy = static_cast<float>(static_cast<double>(target.y) - eye.y);
  const float dz = static_cast<float>(static_cast<double>(target.z) - eye.z);
  const float length = Length(dx, dy, dz);
  const float fx = static_cast<float>(static_cast<double>(dx) / length);
  const float fy = static_cast<float>(static_cast<double>(dy) / length);
  const float fz = static_cast<float>(static_cast<double>(dz) / length);
  m[0][2] = fx;
  m[1][2] = fy;
  m[2][2] = fz;
  if (length < 1e-6) return;

  // This is world up (0, -1, 0) with its part along the view direction removed, which leaves a
  // vector at right angles to that direction.
  float ux = static_cast<float>(static_cast<double>(fx) * fy);
  float uy = static_cast<float>(static_cast<double>(fy) * fy - 1.0);
  float uz = static_cast<float>(static_cast<double>(fy) * fz);
  m[0][1] = ux;
  m[1][1] = uy;
  m[2][1] = uz;
  const float upLength = Length(ux, uy, uz);
  // Looking straight up or down leaves no usable up direction; the side column, the translation
  // and m[3][3] then keep their earlier values.
  if (upLength < 1e-6) return;

  ux = static_cast<float>(static_cast<double>(ux) / upLength);
  uy = static_cast<float>(static_cast<double>(uy) / upLength);
  uz = static_cast<float>(static_cast<double>(uz) / upLength);
  m[0][1] = ux;
  m[1][1] = uy;
  m[2][1] = uz;
  m[3][3] = 1.0f;

  // The side axis is the cross product of up and forward, already of unit length because those two
  // are perpendicular unit vectors.
  const float sx = static_cast<float>(static_cast<double>(uy) * fz - static_cast<double>(uz) * fy);
  const float sy = static_cast<float>(static_cast<double>(uz) * fx - static_cast<double>(ux) * fz);
  const float sz = static_cast<float>(static_cast<double>(ux) * fy - static_cast<double>(uy) * fx);
  m[0][0] = sx;
  m[1][0] = sy;
  m[2][0] = sz;

  auto dot = [&eye](float ax, float ay, float az) {
    return static_cast<double>(ax) * eye.x + static_cast<double>(ay) * eye.y + static_cast<double>(az) * eye.z;
  };
  // The negated dot products move the eye to the origin of view space.
  m[3][0] = static_cast<float>(-dot(sx, sy, sz));
  m[3][1] = static_cast<float>(-dot(ux, uy, uz));
  m[3][2] = static_cast<float>(-dot(fx, fy, fz));
}

void BuildProjectionMatrix(Matrix4& matrix, float nearPlane, float farPlane, float fieldOfView, float /*aspect*/) {
  const double half = static_cast<float>(static_cast<double>(fieldOfView) * 0.5);
  const float c = static_cast<float>(std::cos(half) / std::sin(half));
  // Together with m[3][2] this maps depth to 0 at the near plane and 1 at the far one. For planes
  // 100 and 100000, q is about 1.001 and the offset about -100.1.
  const float q = static_cast<float>(static_cast<double>(farPlane) / (static_cast<double>(farPlane) - nearPlane));
  matrix = Matrix4{};
  matrix.m[0][0] = c;
  matrix.m[1][1] = c;
  matrix.m[2][2] = q;
  // Copies view-space z into w, so the later division by w gives perspective.
  matrix.m[2][3] = 1.0f;
  matrix.m[3][2] = static_cast<float>(-static_cast<double>(q) * nearPlane);
}
