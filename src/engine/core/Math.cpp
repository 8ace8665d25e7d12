/*
 * Builds and takes apart the world's rotations on top of glm and adds stepping, wrapping and
 * comparing helpers. Degenerate input such as a zero axis or a zero length gets a fixed answer
 * instead of a division by zero.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace df::math {

Quat AngleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (len < 1e-9f) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat Euler(Vec3 d) {
  // Applied Z first, then X, then Y: q = Ry * Rx * Rz.
  return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360 in float; this brings it back to 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 EulerAngles(Quat q) {
  // Inverse of Euler(): from the matrix of Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]. Row 1, column 2 holds -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  // Without the clamp above, rounding could leave sx just past 1 and asin would return NaN.
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold z into y
    // With x near 90 or 270 degrees, y and z turn about the same axis, so just their combined turn
    // can be recovered.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float flen = glm::length(forward);
  if (flen < 1e-9f) return kIdentity;
  const Vec3 f = forward / flen;
  // The order of the operands matters: up cross forward gives +X in this left-handed world.
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // `up` is parallel to `forward`: pick any perpendicular right.
    r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Angles below about 0.16 degrees read as exactly 0, which RotateTowards relies on to snap to
  // its target and avoid dividing by zero.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Repeat(float t, float length) {
  if (length <= 0) return 0;
  // floor makes negative t wrap upwards: t = -1 with length 3 gives -1 + 3 = 2.
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // With length 3, t = 4 stays 4 within the period of 6 and folds back to 3 - 1 = 2.
  return length - std::abs(t - length);
}

float RoundToEven(float v) { return std::nearbyint(v); }  // default rounding mode is to-even

bool Approximately(float a, float b) {
  return std::abs(b - a) <
         std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8);
}

}  // namespace df::math
