#pragma once
// Collider: the shape an object has in the physics world. The subclasses (BoxCollider,
// SphereCollider, CapsuleCollider) hold the shape's values in the object's local space; the
// physics world scales them by the object's lossyScale. Units are world units.
//
// A collider moves with the nearest enabled Rigidbody on its object or an ancestor
// (attachedRigidbody()); the solid colliders of one body form one compound shape. A collider
// with no body is static, but code may still move it (a moving hazard). New poses, scales,
// shape values and isTrigger are all picked up before the next physics step: the shape values
// are written through their setters, which tell the physics world, so that a step looks only at
// the colliders that were written or moved.
//
// A trigger (isTrigger) pushes nothing; it reports what enters and leaves it through
// OnTriggerEnter / OnTriggerExit. A trigger pair needs a Rigidbody on at least one side: two
// colliders without a body never meet, trigger or not.
//
// Switching a collider off (SetEnabled(false), or its object deactivated or destroyed) takes it
// out of the physics world at once. Its contacts end silently: no exit event is sent for them,
// and of the events still waiting in this step only the other half of the one being sent
// reaches it (both sides of a contact hear of it). The game switches a coin's collider off so
// that it stops interacting; an exit at that moment would read as the dude leaving the coin.
// Switched on again while still overlapping, it starts a new contact with a new enter.
//
// A collider with no volume (a zero or non-finite size, radius or scale) is bad content: the
// physics world logs an error naming the object, leaves the collider out of all contacts, and
// holds its body still, as if static, rather than let it fall through the world.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderRec;
}

// A collider's shape values before scaling, in its object's local space.
struct ColliderShape {
  enum class Kind : int { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};   // box: edge lengths
  float radius = 0.0f;  // sphere and capsule
  float height = 0.0f;  // capsule: end to end, the two caps included
  int direction = 1;    // capsule: its long axis, 0 = X, 1 = Y, 2 = Z
};
// Equal to the bit (a NaN equals itself), so that a bad value is reported once, not each step.
// Field by field: the values were usually just written one by one, and reading them back in
// wider words would stall on the stores.
[[nodiscard]] inline bool SameShape(const ColliderShape& a, const ColliderShape& b) noexcept {
  auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  return a.kind == b.kind && a.direction == b.direction && same(a.center.x, b.center.x) &&
         same(a.center.y, b.center.y) && same(a.center.z, b.center.z) &&
         same(a.size.x, b.size.x) && same(a.size.y, b.size.y) && same(a.size.z, b.size.z) &&
         same(a.radius, b.radius) && same(a.height, b.height);
}

class Collider : public Component {
 public:
  [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
  void SetIsTrigger(bool on) noexcept {
    isTrigger_ = on;
    Written();
  }

  Collider(const Collider&) = delete;
  ~Collider() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

  // The nearest enabled Rigidbody on this object or an ancestor, or nullptr (a static collider).
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  // The shape's current values.
  [[nodiscard]] virtual ColliderShape shape() const = 0;
  // True while the collider is on and held by a physics world.
  [[nodiscard]] bool inPhysicsWorld() const noexcept { return world_ != nullptr; }

 protected:
  Collider() noexcept = default;
  // A copy has the original's settings and none of its physics state.
  Collider(const Collider& other, int) noexcept;

  void OnEnable() final;
  void OnDisable() final;
  // Tells the physics world holding this collider that a shape value or isTrigger was
  // written: it looks at the collider again before the next step.
  void Written() noexcept;

 private:
  friend class PhysicsWorld;
  // Scene files set the fields directly: a scene's fields are all set before its colliders are
  // switched on, and a collider joining a physics world is synced in full.
  friend void RegisterPhysicsComponents();

  bool isTrigger_ = false;
  // Set while the collider is in a physics world.
  PhysicsWorld* world_ = nullptr;
  detail::ColliderRec* rec_ = nullptr;
};

}  // namespace df
