#pragma once
// A box-shaped collider: `size` is the box's edge lengths and `center` its middle, both in the
// object's local space (world units before the object's scale).

#include "engine/physics/Collider.h"

namespace df {

class BoxCollider final : public Collider {
 public:
  BoxCollider() noexcept : Collider(&center, &size + 1) {}
  BoxCollider(const BoxCollider& other) noexcept;

  // The shape fields, kept side by side: the physics world watches them as one block.
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};

  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace df
