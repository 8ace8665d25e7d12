/*
 * Packs a box's unscaled values into a ColliderShape; radius and height stay 0, so SameShape
 * ignores them between boxes.
 */
#include "engine/physics/BoxCollider.h"

namespace df {

BoxCollider::BoxCollider(const BoxCollider& other) noexcept
    : Collider(other, 0),
      center_(other.center_), size_(other.size_) {}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

}  // namespace df
