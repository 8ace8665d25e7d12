/*
 * Copies a capsule's settings and packs its current values into a ColliderShape.
 */
#include "engine/physics/CapsuleCollider.h"

namespace df {

// The base is constructed before these fields, so it can only note their addresses; they must be
// this object's own, not those of `other`.
CapsuleCollider::CapsuleCollider(const CapsuleCollider& other) noexcept
    : Collider(other, &center, &direction + 1),
      center(other.center),
      radius(other.radius),
      height(other.height),
      direction(other.direction) {}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace df
