#pragma once
// A sphere-shaped collider of `radius` around `center`, in the object's local space. A
// non-uniform scale makes the sphere as large as the largest scale axis demands.

#include "engine/physics/Collider.h"

namespace df {

class SphereCollider final : public Collider {
 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace df
