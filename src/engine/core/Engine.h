#pragma once
// The frame loop. RunFrame advances the game by one frame, always in this order:
//   1. input is sampled            2. Start of components not started yet
//   3. physics steps of 0.02 s while the accumulated time holds one (FixedUpdate, the world
//      step, contact callbacks), at most 0.333 s of steps per frame
//   4. Update                      5. timed sequences whose wait has ended
//   6. LateUpdate                  7. drawing, end-of-frame destruction, the scene change, and
//                                     the end-of-frame services (the store's commit)
// While the game is paused (Time::paused) a frame runs only 1, 2, the Update of components
// that run while paused, and 7: game time, physics, sequences and animation stand still.
// Nothing else calls the phases. Modules outside the core plug in through Hooks.

#include <functional>

#include "engine/core/EngineContext.h"
#include "engine/core/World.h"

namespace df {

class Engine {
 public:
  struct Hooks {
    // One physics world step of `step` seconds, then its trigger and collision callbacks.
    std::function<void(float step)> physicsStep;
    // Draws the frame (desktop only).
    std::function<void()> draw;
    // Activates a scene requested during the frame, after destruction (so the old scene's
    // queued work is done) and before the store commits.
    std::function<void()> sceneChange;
    // Services that close the frame, e.g. the store hands this frame's writes to its writer.
    std::function<void()> endOfFrame;
  };

  explicit Engine(World& world);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one frame that lasts `deltaSeconds` of game time.
  void RunFrame(float deltaSeconds);
  // OnApplicationQuit on every component; call once before shutting down.
  void Quit();

  [[nodiscard]] World& world() noexcept { return world_; }
  [[nodiscard]] static Engine* Current() noexcept { return EngineContext::Current().engine; }

  Hooks hooks;

 private:
  void StepPhysics(float deltaSeconds);
  void RunPausedFrame();
  void EndFrame();

  World& world_;
  double accumulator_ = 0.0;
};

}  // namespace df
