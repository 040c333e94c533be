/*
 * Checks the camera that circles the scene: how random draws become its targets, how it drifts
 * towards them, and the view and projection matrices built for it. DriftCamera counts down a hold,
 * draws new targets when the hold is used up, then moves until radius and height have both
 * arrived. The matrix tests use row vectors, with the translation in the last row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/orbit_camera.h"

namespace {

// 0 and 32767 are the ends of the generator's range. The highest height target, 17003, stays below
// the start height of 20000.
TEST(CameraTargets, DrawsMapToTheirRanges) {
  EXPECT_EQ(RadiusTargetFromDraw(32767), 34990);
  EXPECT_EQ(RadiusTargetFromDraw(9), 20000);
  EXPECT_EQ(RadiusTargetFromDraw(0), 20000);
  EXPECT_EQ(HeightTargetFromDraw(32767), 17003);
  EXPECT_EQ(HeightTargetFromDraw(0), 2000);
  EXPECT_EQ(HoldFramesFromDraw(32767), 4000);
  EXPECT_EQ(HoldFramesFromDraw(0), 1000);
}

TEST(DriftCamera, HoldsThreeHundredFramesThenDrawsTargetsThenMoves) {
  OrbitCamera camera;
  RandomGenerator random;
  for (int frame = 1; frame <= 300; ++frame) {
    DriftCamera(camera, random);
    EXPECT_EQ(camera.holdFrames, 300 - frame);
  }
  EXPECT_EQ(random.state, 1u);

  // The copy repeats the three draws of frame 301. Their order, radius then height then hold, is
  // part of the behaviour, so the next three checks must keep their sequence.
  RandomGenerator replay = random;
  DriftCamera(camera, random);  // frame 301
  EXPECT_EQ(camera.radiusTarget, RadiusTargetFromDraw(NextRandom(replay)));
  EXPECT_EQ(camera.heightTarget, HeightTargetFromDraw(NextRandom(replay)));
  EXPECT_EQ(camera.holdFrames, HoldFramesFromDraw(NextRandom(replay)));
  EXPECT_EQ(random.state, replay.state);
  // The frame that draws the targets does not move the camera yet.
  EXPECT_EQ(camera.radius, 1000);
  EXPECT_EQ(camera.height, 20000);

  const std::int32_t hold = camera.holdFrames;
  DriftCamera(camera, random);  // frame 302: first move
  EXPECT_EQ(camera.radius, 1100);
  EXPECT_EQ(camera.height, 19900);  // every height target lies below the start height
  EXPECT_EQ(camera.holdFrames, hold);
}

// The radius needs (20000 - 1000) / 100 = 190 steps. The height falls by 2997, which is 29 steps
// of 100 and a last one of 97, so it lands on the target without passing it.
TEST(DriftCamera, StepsByHundredAndLandsExactlyOnTheTarget) {
  OrbitCamera camera;
  camera.radiusTarget = 20000;
  camera.heightTarget = 17003;
  camera.holdFrames = 5;
  RandomGenerator random;
  int heightFrames = 0;
  int radiusFrames = 0;
  while (camera.radius != camera.radiusTarget) {
    const std::int32_t before = camera.height;
    DriftCamera(camera, random);
    ++radiusFrames;
    if (camera.height != before) {
      ++heightFrames;
      if (camera.height == 17003) { EXPECT_EQ(before - camera.height, 97); }
    }
    EXPECT_EQ(camera.holdFrames, 5);  // the hold waits until both are reached
  }
  EXPECT_EQ(radiusFrames, 190);
  EXPECT_EQ(heightFrames, 30);
  // The hold resumes one frame after the arrival, not in the frame that arrives.
  DriftCamera(camera, random);
  EXPECT_EQ(camera.holdFrames, 4);
}

TEST(CameraAngle, GrowsByTwoThousandthsInSinglePrecision) {
  OrbitCamera camera;
  AdvanceCameraAngle(camera);
  EXPECT_EQ(camera.angle, 0.002f);
  AdvanceCameraAngle(camera);
  // The sum is formed in double and rounded to float once; adding in single precision throughout
  // could round differently.
  EXPECT_EQ(camera.angle, static_cast<float>(static_cast<double>(0.002f) + 2.0 * static_cast<double>(0.001f)));
}

// Leaves out w, which is 1 for a view matrix because its last column is 0, 0, 0, 1.
Vector3 Transform(const Matrix4& matrix, Vector3 p) {
  const auto& m = matrix.m;
  return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
          p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
          p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

TEST(BuildViewMatrix, StartViewLooksDownAtTheTargetWithScreenYDown) {
  OrbitCamera camera;
  const Vector3 eye = CameraEye(camera);
  EXPECT_EQ(eye.x, -1000.0f);
  EXPECT_EQ(eye.y, 20000.0f);
  EXPECT_EQ(eye.z, 0.0f);

  Matrix4 view;
  BuildViewMatrix(view, eye, kCameraTarget);
  const float expected[4][4] = {{0, -0.997785f, 0.066519f, 0},
                                {0, -0.066519f, -0.997785f, 0},
                                {1, 0, 0, 0},
                                {0, 332.595f, 20022.2f, 1}};
  // The translation row carries the cancellation in fy * fy - 1 of a
  // single-precision forward vector, hence its looser bound.
  for (int row = 0; row < 4; ++row) {
    const double relative = row == 3 ? 2e-4 : 1e-5;
    for (int column = 0; column < 4; ++column) {
      // The added 1e-6 gives elements expected to be 0 a tolerance, as their relative part is 0.
      EXPECT_NEAR(view.m[row][column], expected[row][column], std::abs(expected[row][column]) * relative + 1e-6)
          << row << "," << column;
    }
  }
  const Vector3 target = Transform(view, kCameraTarget);
  EXPECT_NEAR(target.x, 0.0f, 1e-3);
  EXPECT_NEAR(target.y, 0.0f, 0.05);
  // The target lies 15000 below the eye and 1000 aside, so its depth is sqrt(15000^2 + 1000^2),
  // about 15033.3.
  EXPECT_NEAR(target.z, 15033.3f, 0.05);
  const Vector3 aside = Transform(view, {0.0f, 5000.0f, 1000.0f});
  EXPECT_NEAR(aside.x, 1000.0f, 1e-3);
  EXPECT_NEAR(aside.z, 15033.3f, 0.05);
  // A point above the target gets a negative view y.
  EXPECT_LT(Transform(view, {0.0f, 6000.0f, 0.0f}).y, 0.0f);
}

TEST(BuildViewMatrix, GuardsStopWithThePartWrittenSoFar) {
  Matrix4 view;
  // Marks elements that an early stop must leave alone. A complete build would set the last one to
  // 1.
  view.m[0][0] = 7.0f;
  view.m[3][3] = 9.0f;
  BuildViewMatrix(view, {0.0f, 0.0f, 0.0f}, {0.0f, 5000.0f, 0.0f});  // looking straight up: no up vector
  EXPECT_EQ(view.m[1][2], 1.0f);
  EXPECT_EQ(view.m[1][1], 0.0f);
  EXPECT_EQ(view.m[0][0], 7.0f);
  EXPECT_EQ(view.m[3][3], 9.0f);
  BuildViewMatrix(view, kCameraTarget, kCameraTarget);  // no distance at all
  EXPECT_EQ(view.m[3][3], 9.0f);
}

TEST(BuildProjectionMatrix, FixedArgumentsGiveTheDesignedElements) {
  Matrix4 projection;
  // Shows that the builder clears old contents: this element must end as 0.
  projection.m[3][3] = 5.0f;
  BuildProjectionMatrix(projection, kNearPlane, kFarPlane, kFieldOfView, 1.0f);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const bool used = (row == column && row < 3) || (row == 2 && column == 3) || (row == 3 && column == 2);
      if (!used) {
        EXPECT_EQ(projection.m[row][column], 0.0f) << row << "," << column;
      }
    }
  }
  EXPECT_EQ(projection.m[0][0], 2.4155735f);
  EXPECT_EQ(projection.m[1][1], 2.4155735f);
  EXPECT_EQ(projection.m[2][2], 1.001001f);
  EXPECT_EQ(projection.m[2][3], 1.0f);
  // This is -100 times element [2][2], so a point at depth 100 gets projected depth 0.
  EXPECT_EQ(projection.m[3][2], -100.1001f);
}

}  // namespace
