#pragma once
// A sphere-shaped collider of `radius` around `center`, in the object's local space. A
// non-uniform scale makes the sphere as large as the largest scale axis demands.

#include "engine/physics/Collider.h"

namespace df {

class SphereCollider final : public Collider {
 public:
  SphereCollider() noexcept : Collider(&center, &radius + 1) {}
  SphereCollider(const SphereCollider& other) noexcept;

  // The shape fields, kept side by side: the physics world watches them as one block.
  Vec3 center{0, 0, 0};
  float radius = 0.5f;

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace df
