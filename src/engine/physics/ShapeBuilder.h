#pragma once
// Turns a collider's values and its object's lossyScale into a Bullet shape. Internal to the
// physics module.

#include <memory>
#include <string>

#include "engine/physics/BulletApi.h"

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace df::detail {

// How far a shape's bounds reach beyond it (world units): at least the distance at which a
// pair still counts as touching.
inline constexpr float kBoundsPadding = 0.03f;

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;  // null when the values give no volume
  btVector3 offset{0, 0, 0};                // the scaled centre, in the object's frame
  std::string problem;                      // why `shape` is null, for the error line
};

// Sizes are taken as absolute values (a mirrored object keeps its collider); a size, radius or
// scale of zero, or anything not finite, gives no shape.
[[nodiscard]] BuiltShape BuildShape(const ColliderShape& values, Vec3 lossyScale);

}  // namespace df::detail
