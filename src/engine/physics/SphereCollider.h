#pragma once
// A sphere-shaped collider of `radius` around `center`, in the object's local space. A
// non-uniform scale makes the sphere as large as the largest scale axis demands.

#include "engine/physics/Collider.h"

namespace df {

class SphereCollider final : public Collider {
 public:
  SphereCollider() noexcept = default;
  SphereCollider(const SphereCollider& other) noexcept;

  [[nodiscard]] Vec3 center() const noexcept { return center_; }
  [[nodiscard]] float radius() const noexcept { return radius_; }
  void SetCenter(Vec3 v) noexcept { center_ = v; Written(); }
  void SetRadius(float r) noexcept { radius_ = r; Written(); }

  [[nodiscard]] ColliderShape shape() const override;

 private:
  friend void RegisterPhysicsComponents();
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

}  // namespace df
