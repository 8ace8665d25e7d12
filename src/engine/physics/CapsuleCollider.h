#pragma once
// A capsule-shaped collider: a cylinder with a half-sphere at each end, around `center` in the
// object's local space. `height` is the whole length from end to end, caps included (a height
// below 2 × radius gives a sphere); `direction` is the long axis: 0 = X, 1 = Y (default), 2 = Z.
// Scale along the axis stretches the height; the radius follows the larger of the other two.

#include "engine/physics/Collider.h"

namespace df {

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() noexcept = default;
  CapsuleCollider(const CapsuleCollider& other) noexcept;

  [[nodiscard]] Vec3 center() const noexcept { return center_; }
  [[nodiscard]] float radius() const noexcept { return radius_; }
  [[nodiscard]] float height() const noexcept { return height_; }
  [[nodiscard]] int direction() const noexcept { return direction_; }
  void SetCenter(Vec3 v) noexcept { center_ = v; Written(); }
  void SetRadius(float r) noexcept { radius_ = r; Written(); }
  void SetHeight(float h) noexcept { height_ = h; Written(); }
  void SetDirection(int axis) noexcept { direction_ = axis; Written(); }

  [[nodiscard]] ColliderShape shape() const override;

 private:
  friend void RegisterPhysicsComponents();
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace df
