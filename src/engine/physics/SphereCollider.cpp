/*
 * Hands out a sphere's centre and radius as set, unscaled; BuildShape later applies the object's
 * scale and the radius's absolute value.
 */
#include "engine/physics/SphereCollider.h"

namespace df {

SphereCollider::SphereCollider(const SphereCollider& other) noexcept
    : Collider(other, 0),
      center_(other.center_), radius_(other.radius_) {}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

}  // namespace df
