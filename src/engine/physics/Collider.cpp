/*
 * Ties a collider to a physics world: enabling joins the current one, while writes, disabling and
 * destruction go to the one held in world_.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace df {

// The unused int sets this apart from the deleted copy constructor.
Collider::Collider(const Collider& other, int) noexcept
    : Component(other), isTrigger_(other.isTrigger_) {}

void Collider::Written() noexcept {
  // A write while switched off needs no notice: joining a world syncs everything.
  if (world_) world_->Written(*this);
}

Collider::~Collider() {
  // The world's hooks normally took it out already; this covers a component freed without them.
  if (world_) world_->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // A disabled body is passed over, so an enabled one higher up can still be found.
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
