#pragma once
// A capsule-shaped collider: a cylinder with a half-sphere at each end, around `center` in the
// object's local space. `height` is the whole length from end to end, caps included (a height
// below 2 × radius gives a sphere); `direction` is the long axis: 0 = X, 1 = Y (default), 2 = Z.
// Scale along the axis stretches the height; the radius follows the larger of the other two.

#include "engine/physics/Collider.h"

namespace df {

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() noexcept : Collider(&center, &direction + 1) {}
  CapsuleCollider(const CapsuleCollider& other) noexcept;

  // The shape fields, kept side by side: the physics world watches them as one block.
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace df
