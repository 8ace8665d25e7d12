// A rotation track's Euler angles turned into a rotation: the same bits as the plain formula
// (cosine and sine of every half angle, Ry * Rx * Rz), which a headless replay relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

namespace df {
namespace {

Quat PlainEuler(Vec3 degrees) {
  const Vec3 half = degrees * (0.5f * math::kDeg2Rad);
  const Quat qx(std::cos(half.x), std::sin(half.x), 0, 0);
  const Quat qy(std::cos(half.y), 0, std::sin(half.y), 0);
  const Quat qz(std::cos(half.z), 0, 0, std::sin(half.z));
  return qy * qx * qz;
}

bool SameBits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

TEST(AnimationTrackEuler, GivesThePlainFormulasBitsForEveryMixOfZeroAndTurnedAxes) {
  const Vec3 cases[] = {
      {0, 0, 0},        {-0.0f, 0, 0},    {0, -0.0f, 0},   {0, 0, -0.0f},
      {-0.0f, -0.0f, -0.0f},
      {90, 0, 0},       {0, 137.5f, 0},   {0, 0, -45},     {0, 360, 0},
      {0, 180, 0},      {-0.0f, 30, 0},   {12, 0, -0.0f},  {70, 210, -35},
      {1e-30f, 0, 0},   {0, -1e-30f, 0},  {3600.25f, 0, 0}, {0, 0, 719.9f},
  };
  for (const Vec3& d : cases) {
    SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z
                                    << (std::signbit(d.x) || std::signbit(d.y) || std::signbit(d.z) ? " (a -0 or below)" : ""));
    EXPECT_TRUE(SameBits(AnimationTrack::EulerRotation(d), PlainEuler(d)));
  }
  // A turn about one axis is that axis's rotation, as the general Euler rotation says.
  EXPECT_LT(math::Angle(AnimationTrack::EulerRotation({0, 137.5f, 0}), math::Euler(0, 137.5f, 0)), 1e-3f);
}

}  // namespace
}  // namespace df
