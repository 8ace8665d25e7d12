#pragma once
// A box-shaped collider: `size` is the box's edge lengths and `center` its middle, both in the
// object's local space (world units before the object's scale).

#include "engine/physics/Collider.h"

namespace df {

class BoxCollider final : public Collider {
 public:
  BoxCollider() noexcept = default;
  BoxCollider(const BoxCollider& other) noexcept;

  [[nodiscard]] Vec3 center() const noexcept { return center_; }
  [[nodiscard]] Vec3 size() const noexcept { return size_; }
  void SetCenter(Vec3 v) noexcept { center_ = v; Written(); }
  void SetSize(Vec3 v) noexcept { size_ = v; Written(); }

  [[nodiscard]] ColliderShape shape() const override;

 private:
  friend void RegisterPhysicsComponents();
  Vec3 center_{0, 0, 0};
  Vec3 size_{1, 1, 1};
};

}  // namespace df
