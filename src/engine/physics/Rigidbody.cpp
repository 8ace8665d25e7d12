/*
 * Keeps a body's velocities in one of two places: in Bullet's body while rec_ is set, otherwise in
 * the component's own fields, with the accessors choosing between them. Enabling and disabling
 * hand the component to the physics world and take it out again. Forces are only summed here, for
 * the next step to use.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace df {

using detail::ToBt;
using detail::ToVec3;

// Reads velocities through the accessors, because the original's own fields may be stale while it
// is in a world. Gathered forces are not copied and start at zero.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      freezeRotation(other.freezeRotation),
      freezeRotationX(other.freezeRotationX),
      freezeRotationY(other.freezeRotationY),
      freezeRotationZ(other.freezeRotationZ),
      freezePositionX(other.freezePositionX),
      freezePositionY(other.freezePositionY),
      freezePositionZ(other.freezePositionZ),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
  // The world's hooks normally took it out already; this covers a component freed without them.
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
  return rec_ ? ToVec3(rec_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (rec_) {
    rec_->body->setLinearVelocity(ToBt(v));
  } else {
    velocity_ = v;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return rec_ ? ToVec3(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (rec_) {
    rec_->body->setAngularVelocity(ToBt(w));
  } else {
    angularVelocity_ = w;
  }
}

// Four separate sums, because mass and step length enter differently by mode. With mass 2 and a
// step of 0.02 s, a Force of 10 adds 0.1 m/s, an Impulse of 10 adds 5.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: forces_ += force; break;
    case ForceMode::Acceleration: accelerations_ += force; break;
    case ForceMode::Impulse: impulses_ += force; break;
    case ForceMode::VelocityChange: velocityChanges_ += force; break;
  }
}

bool Rigidbody::isSimulated() const noexcept { return rec_ && rec_->inWorld && !rec_->kinematic; }

}  // namespace df
