/*
 * Describes a sphere to the physics module by copying its fields, unscaled, into a ColliderShape.
 */
#include "engine/physics/SphereCollider.h"

namespace df {

// The base gets this copy's own field addresses, not the original's.
SphereCollider::SphereCollider(const SphereCollider& other) noexcept
    : Collider(other, &center, &radius + 1),
      center(other.center), radius(other.radius) {}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace df
