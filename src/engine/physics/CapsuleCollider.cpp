/*
 * Packs a capsule's unscaled values into a ColliderShape.
 */
#include "engine/physics/CapsuleCollider.h"

namespace df {

CapsuleCollider::CapsuleCollider(const CapsuleCollider& other) noexcept
    : Collider(other, 0),
      center_(other.center_),
      radius_(other.radius_),
      height_(other.height_),
      direction_(other.direction_) {}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  // Size stays zero, so between two capsules SameShape turns only on the fields set here.
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

}  // namespace df
