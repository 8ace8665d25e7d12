/*
 * Ties a collider to the physics world: enabling adds it to the current world, and disabling or
 * destruction removes it from the one that holds it. The constructors record where the subclass
 * keeps its shape fields, which the world watches for changes.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <cassert>

namespace df {

namespace {

std::size_t Between(const void* first, const void* end) noexcept {
  const auto bytes = static_cast<std::size_t>(static_cast<const unsigned char*>(end) -
                                              static_cast<const unsigned char*>(first));
  // Two vectors of three floats give 24 bytes, within the limit of 32; a third would give 36 and
  // fail here when asserts are on.
  assert(bytes <= Collider::kMaxFieldBytes && bytes % sizeof(std::uint32_t) == 0);
  return bytes;
}

}  // namespace

Collider::Collider(const void* first, const void* end) noexcept
    : fields_(first), fieldBytes_(Between(first, end)) {}

Collider::Collider(const Collider& other, const void* first, const void* end) noexcept
    : Component(other), isTrigger(other.isTrigger), fields_(first), fieldBytes_(Between(first, end)) {}

Collider::~Collider() {
  // The world's hooks normally took it out already; this covers a component freed without them.
  if (world_) world_->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled body does not end the search: the walk goes on to the parents.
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
