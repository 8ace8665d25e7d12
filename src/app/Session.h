#pragma once
// Everything one run of the program owns from its start to its exit, on every platform: the
// engine's state (an EngineContext, which takes over the trace, input and application state
// the platform set up before the run), the store in the data folder, the asset root, the
// component registry, the world with its engine, physics and scene manager, and the level a
// --level run plays. Open builds it and loads the first scene of the build order; Close quits
// the game, flushes the store and closes the trace. What a platform adds (a window, a frame
// loop) sits outside.
//
// Lifetime: one session at a time; its context is the current one from Open to the
// destructor, which gives the one before back. The trace is opened by the caller before Open
// (a run may fail before its session starts).

#include <memory>

#include "app/CommandLine.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df {
class Engine;
class EngineContext;
class PhysicsWorld;
class Store;
class World;
}  // namespace df

namespace df::game {
class OneLevel;
}  // namespace df::game

namespace df::app {

class Session {
 public:
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the store, checks the asset folder, loads a --level file and the first scene. Null
  // with `code` set when the run ends here: --dump-prefs printed the store (code 0), or a bad
  // asset folder or data file (code 2, the message logged).
  [[nodiscard]] static std::unique_ptr<Session> Open(const Options& options, int& code);

  // Quits the game (OnApplicationQuit, unless a frame failed), tears the scene down, flushes
  // the store, writes the trace's `quit` {code} line and closes the trace. Returns `code`, or
  // a failure code if quitting itself failed. Call once; the destructor does it with the
  // failure code otherwise.
  int Close(int code);
  // A frame failed (a load error or a crash): the game is not asked to quit at Close.
  void FrameFailed() noexcept { quitGame_ = false; }

  [[nodiscard]] Engine& engine() noexcept { return *engine_; }
  [[nodiscard]] World& world() noexcept { return *world_; }
  [[nodiscard]] Store& store() noexcept { return *store_; }

 private:
  Session();
  // --level FILE: every load of the game scene plays it in place of the levels its list holds.
  void ServeLevelOverride();

  std::unique_ptr<EngineContext> context_;  // first: everything below lives inside it
  EngineContext* previous_ = nullptr;
  std::unique_ptr<Store> store_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<game::OneLevel> level_;
  bool quitGame_ = true;
  bool closed_ = false;
};

// Registers every component class of the engine and the game (again: idempotent).
void RegisterComponents();

}  // namespace df::app
