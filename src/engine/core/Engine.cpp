#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace df {

Engine::Engine(World& world) : world_(world) {
  EngineContext::Current().engine = this;
  World::SetCurrent(&world);
}

Engine::~Engine() { EngineContext::Forget(this); }

void Engine::RunFrame(float deltaSeconds) {
  EngineContext::TimeState& time = Time::state();
  ++time.frameCount;
  time.unscaledDeltaTime = deltaSeconds;
  if (time.paused) {
    RunPausedFrame();
    return;
  }
  time.deltaTime = deltaSeconds;

  Input::Sample(time.time);
  world_.RunStarts();
  StepPhysics(deltaSeconds);
  world_.RunUpdate();
  // Sequences resume after Update so that a wait sees this frame's state changes.
  world_.scheduler().ResumeDue();
  world_.RunLateUpdate();

  EndFrame();
  // A frame that paused the game ends with its time counted; the next one stands still.
  time.time += deltaSeconds;
}

void Engine::RunPausedFrame() {
  EngineContext::TimeState& time = Time::state();
  time.deltaTime = 0.0f;
  Input::Sample(time.time);
  world_.RunStarts();
  world_.RunPausedUpdate();
  EndFrame();
}

void Engine::EndFrame() {
  if (hooks.draw) hooks.draw();
  // Destruction goes last among the game's work: anything that queued a Destroy this frame
  // may still have expected the object to be there until now.
  world_.FlushDestroyed();
  if (hooks.sceneChange) hooks.sceneChange();
  if (hooks.endOfFrame) hooks.endOfFrame();
}

void Engine::StepPhysics(float deltaSeconds) {
  constexpr double kStep = Time::kFixedStep;
  constexpr double kTolerance = 1e-9;  // keeps 3 steps in 5 frames of 1/60 s exact
  // A long hitch replays at most 0.333 s of steps; the rest of it is dropped, so the fixed-step
  // clock may fall behind the frame clock (deadlines are kept on the frame clock).
  accumulator_ = std::min(accumulator_ + deltaSeconds, static_cast<double>(Time::kMaxStepTimePerFrame));
  EngineContext::TimeState& time = Time::state();
  while (accumulator_ + kTolerance >= kStep) {
    time.inFixedStep = true;
    world_.RunFixedUpdate();
    if (hooks.physicsStep) hooks.physicsStep(Time::kFixedStep);
    time.fixedTime += kStep;
    time.inFixedStep = false;
    accumulator_ -= kStep;
  }
}

void Engine::Quit() { world_.RunApplicationQuit(); }

}  // namespace df
