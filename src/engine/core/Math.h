#pragma once
// Vector and rotation maths of the game's world: left-handed, +X right, +Y up, +Z forward.
// A positive rotation about +Y turns +Z towards +X; about +X it turns +Y towards +Z (nose down).
// Euler angles are in degrees and are applied Z first, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace df {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm's order is (w, x, y, z)
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
[[nodiscard]] Quat AngleAxis(float degrees, Vec3 axis);
// Rotation from Euler angles in degrees: Z, then X, then Y.
[[nodiscard]] Quat Euler(Vec3 degrees);
[[nodiscard]] inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles of a rotation in degrees, each in [0, 360).
[[nodiscard]] Vec3 EulerAngles(Quat q);
// Rotation whose +Z points along `forward` and whose +Y is as close to `up` as possible.
// A zero `forward` gives identity.
[[nodiscard]] Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Moves `current` towards `target` by at most `maxDelta`, never past it.
[[nodiscard]] Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }
[[nodiscard]] inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }
[[nodiscard]] inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
[[nodiscard]] Quat Slerp(Quat a, Quat b, float t);
[[nodiscard]] Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Angle between two rotations in degrees.
[[nodiscard]] float Angle(Quat a, Quat b);
// Repeats t in [0, length).
[[nodiscard]] float Repeat(float t, float length);
[[nodiscard]] float PingPong(float t, float length);
// Rounds to the nearest whole number, halves to the even neighbour.
[[nodiscard]] float RoundToEven(float v);
[[nodiscard]] bool Approximately(float a, float b);

}  // namespace math
}  // namespace df
