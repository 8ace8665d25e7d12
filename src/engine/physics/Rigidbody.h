#pragma once
// Rigidbody: puts its object under the physics world's control. Each physics step a dynamic
// body moves under gravity, forces and contacts, and its world pose is written back to the
// Transform. Code may still move the Transform (or a parent of it): the new pose is pushed to
// Bullet before the next step and the body keeps its velocity, so a body carried by a moving
// parent still falls and lands. A kinematic body follows its Transform and pushes dynamic
// bodies out of its way, but nothing moves it.
//
// The solid colliders on this object and on its children (down to the next Rigidbody) form the
// body's shape; its origin is the object's origin. Units: kilograms, metres, seconds; angular
// velocity in radians per second.
//
// Switching the Rigidbody off (or deactivating its object) takes the body out of the physics
// world, keeping its velocity for when it comes back; its colliders stay and act as static
// colliders meanwhile (or join the next body up the hierarchy).
//
// The public fields may be changed at any time; each change takes effect at the next step.
// A dynamic body whose mass is not above 0 is bad content: an error naming the object is
// logged and the body is held still, as if kinematic, until the mass is fixed.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df {

class PhysicsWorld;
namespace detail {
struct BodyRec;
}

// How AddForce's vector acts on the body's velocity v (mass m, step length dt):
enum class ForceMode {
  Force,           // newtons, for one step: v += f × dt ÷ m
  Acceleration,    // m/s², for one step, whatever the mass: v += f × dt
  Impulse,         // newton-seconds, at once: v += f ÷ m
  VelocityChange,  // m/s, at once, whatever the mass: v += f
};

class Rigidbody final : public Component {
 public:
  float mass = 1.0f;          // kilograms, above 0
  float drag = 0.0f;          // linear damping per second: 0 = none
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;     // off: the world's gravity does not act on this body
  bool isKinematic = false;   // on: moved only by its Transform
  // Rotation the physics world may not change: all axes, or single world axes.
  bool freezeRotation = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  // World axes along which the physics world may not move the body.
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;

  Rigidbody() = default;
  // A copy has the original's settings and velocity and none of its physics state.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

  // World-space linear velocity in m/s.
  [[nodiscard]] Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  // World-space angular velocity in radians per second.
  [[nodiscard]] Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  // Adds to the body's velocity as `mode` says (see ForceMode). Every mode takes effect at the
  // next physics step, so velocity() reads unchanged until then; forces and impulses given in
  // one step add up. A kinematic or held body ignores them.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

  // True while the body is dynamic: simulated, not kinematic and not held still for bad setup.
  [[nodiscard]] bool isSimulated() const noexcept;

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  // Set while the body is in a physics world, whose btRigidBody then holds the velocities.
  PhysicsWorld* world_ = nullptr;
  detail::BodyRec* rec_ = nullptr;
  // Velocities while the body is outside a physics world.
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  // What AddForce gathered since the last step, by kind.
  Vec3 forces_{0, 0, 0};           // N
  Vec3 accelerations_{0, 0, 0};    // m/s²
  Vec3 impulses_{0, 0, 0};         // N·s
  Vec3 velocityChanges_{0, 0, 0};  // m/s
};

}  // namespace df
