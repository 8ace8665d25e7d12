#include "engine/physics/Collider.h"

#include <bit>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace df {

bool SameShape(const ColliderShape& a, const ColliderShape& b) noexcept {
  auto same = [](float x, float y) {
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
  };
  return a.kind == b.kind && a.direction == b.direction && same(a.center.x, b.center.x) &&
         same(a.center.y, b.center.y) && same(a.center.z, b.center.z) &&
         same(a.size.x, b.size.x) && same(a.size.y, b.size.y) && same(a.size.z, b.size.z) &&
         same(a.radius, b.radius) && same(a.height, b.height);
}

Collider::~Collider() {
  // The world's hooks normally took it out already; this covers a component freed without them.
  if (world_) world_->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

}  // namespace df
