#pragma once
// A fresh engine for one test or benchmark, torn down after it, in three sizes:
//   ContextHost  a new EngineContext, current while the host lives: the clock at 0, no pointer
//                on a 540 x 960 screen, the random generator at seed 0, an empty in-memory
//                store, no trace, the asset folder "assets" under the working folder, the
//                default build order and no scene. The context before is given back after.
//   WorldHost    that, with a World and the Engine that runs its frames (the engine's core).
//   EngineHost   that, with a PhysicsWorld stepped by the engine and the scene manager making
//                the engine's scene changes.
// A test sets what it differs in (an asset folder, a seed, a screen size) on the host's context
// through the facades, as the game would. What is process-wide (the component registry, the
// log's level) is the test's to set and keep.
//
// Use one as a base class listed before the members that use it, or as a local: the World and
// Engine of a host are its own members, made once the context is current and gone before it.

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"

namespace df::test {

class ContextHost {
 public:
  ContextHost() : previous_(EngineContext::MakeCurrent(&context_)) {}
  ~ContextHost() { EngineContext::MakeCurrent(previous_); }
  ContextHost(const ContextHost&) = delete;
  ContextHost& operator=(const ContextHost&) = delete;

  [[nodiscard]] EngineContext& context() noexcept { return context_; }

 private:
  EngineContext context_;
  EngineContext* previous_;
};

class WorldHost : public ContextHost {
 public:
  WorldHost() = default;
  // The objects go first (OnDisable, OnDestroy), while the engine still stands.
  ~WorldHost() { world.Clear(); }

  World world;
  Engine engine{world};
};

class EngineHost : public WorldHost {
 public:
  EngineHost() {
    physics.Attach(engine);
    SceneManager::Install(engine);
  }
  // The objects go while the physics world still stands; then a background parse is waited for.
  ~EngineHost() {
    world.Clear();
    SceneManager::Reset();
  }

  PhysicsWorld physics;
};

}  // namespace df::test
