#pragma once
// PhysicsWorld: the game's rigid-body world, on Bullet. It holds every enabled Rigidbody and
// Collider of the scene (they add and remove themselves in OnEnable / OnDisable) and advances
// them one fixed step at a time. One PhysicsWorld lives for the whole run, next to the World,
// on the main thread.
//
// Each Step(dt), in this order:
//   1. changes made by code since the last step reach Bullet: moved, reparented or rescaled
//      transforms, new or switched-off components, changed fields;
//   2. one Bullet step of exactly dt seconds;
//   3. dynamic bodies write their new world pose back to their Transforms;
//   4. the pairs of colliders touching now are compared with the last step's, and the trigger
//      and collision exits, then enters, are sent (see ContactTracker.h for the rules).
// The frame loop runs FixedUpdate before each step, so forces added there act in that step.
//
// Pairs: a pair counts as touching while Bullet's contact manifold for it holds a point no
// further apart than 0.02 world units. This skin keeps a capsule sliding on the ground from
// flickering between touching and not. Who meets whom:
//   dynamic body     meets everything;
//   kinematic body   meets dynamic bodies and triggers;
//   static collider  meets dynamic bodies and the triggers of bodies;
//   trigger          meets every body, and nothing without a body.
// A body never meets its own colliders.
//
// Lifetimes: the newest PhysicsWorld is Current(); components find it there when enabled, and
// one created after the scene adopts the enabled components already in World::Current(). When
// it is destroyed every component forgets it (and the Engine hook set by Attach is cleared if
// that Engine is still current). Units: metres, seconds, m/s².

#include <cstddef>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"

namespace df {

class Collider;
class Engine;
class Rigidbody;

class PhysicsWorld {
 public:
  // Contacts (pairs of shapes whose bounds overlap) and collision algorithms kept ready in
  // pools; a step that needs more takes them from the heap. A scene whose bodies meet a few at
  // a time needs a handful: the pools leave room for several times that, and each element of
  // a pool is written when the world is made, so a larger pool is memory the process holds for
  // nothing.
  static constexpr int kManifoldPool = 32;
  static constexpr int kAlgorithmPool = 64;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  [[nodiscard]] static PhysicsWorld* Current() noexcept { return EngineContext::Current().physics; }

  // Makes the engine's frame loop call Step for each of its physics steps.
  void Attach(Engine& engine);

  // One physics step of `dt` seconds (the frame loop passes Time::kFixedStep), then the
  // contact events. A dt that is not above 0 does nothing. Not re-entrant: a Step asked for
  // from inside a contact handler is ignored.
  void Step(float dt);

  // World gravity in m/s²; default (0, -9.81, 0). A change acts from the next step on.
  void SetGravity(Vec3 gravity) noexcept { gravity_ = gravity; }
  [[nodiscard]] Vec3 gravity() const noexcept { return gravity_; }

  // Whether the two colliders touched at the end of the last step (for tests and tools).
  [[nodiscard]] bool IsTouching(const Collider& a, const Collider& b) const;
  [[nodiscard]] std::size_t touchingPairCount() const noexcept;
  [[nodiscard]] std::size_t bodyCount() const noexcept;
  [[nodiscard]] std::size_t colliderCount() const noexcept;
  // Transforms watched for moves: those of bodies and colliders, and their ancestors.
  [[nodiscard]] std::size_t watchedTransformCount() const noexcept;

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void Written(Collider& c);

  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace df
