/*
 * A copied box gives the base class its own field addresses, never the original's, and shape()
 * packs the current values into a ColliderShape.
 */
#include "engine/physics/BoxCollider.h"

namespace df {

BoxCollider::BoxCollider(const BoxCollider& other) noexcept
    : Collider(other, &center, &size + 1),
      center(other.center), size(other.size) {}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace df
