#pragma once
// A fixture for the steering classes: a World and an Engine, a GameManager, and the scene
// chain the runner and the finger controller expect: runner → "HolderPlayer" → dude (the
// steered object) and "Indicator" (2 units ahead of the dude). The pointer is driven by
// pushing events before each frame; the screen is 540 × 960 pixels.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/steering/ControllerFollowFinger.h"
#include "tests/EngineHost.h"

namespace df::game::test {

constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class SteeringTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  SteeringTest() {
    Input::SetScreenSize(kWidth, kHeight);
    Log::SetStderrLevel(LogLevel::Silent);
    ExecutionOrder::Set<GameManager>(GameManager::kExecutionOrder);
  }

  // The hub, in state Play with the run released.
  GameManager* BuildHub(GameState state = GameState::Play) {
    World::ActivationBatch batch(world);
    gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->gameState = state;
    gm->allow_move = true;
    batch.Close();
    return gm;
  }

  // runner → HolderPlayer → {Dude, Indicator}; `configure` sets the controller's fields before
  // its Awake, as a scene would.
  template <class Configure>
  ControllerFollowFinger* BuildChain(Configure&& configure) {
    World::ActivationBatch batch(world);
    runner = world.CreateObject("Runner");
    holder = world.CreateObject("HolderPlayer", &runner->transform());
    dude = world.CreateObject("Dude", &holder->transform());
    indicator = world.CreateObject("Indicator", &holder->transform());
    indicator->transform().SetLocalPosition({0, 0, 2});
    finger = dude->AddComponent<ControllerFollowFinger>();
    finger->indicatorChild = indicator;
    configure(*finger);
    batch.Close();
    return finger;
  }
  ControllerFollowFinger* BuildChain() {
    return BuildChain([](ControllerFollowFinger&) {});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  void Seconds(double seconds) {
    const double until = Time::frameTime() + seconds - 1e-6;
    while (Time::frameTime() < until) engine.RunFrame(kFrame);
  }
  // Pointer events, applied at the next frame.
  static void Down(float x, float y = 300) { Input::Push({PointerEvent::Kind::Down, {x, y}}); }
  static void Move(float x, float y = 300) { Input::Push({PointerEvent::Kind::Move, {x, y}}); }
  static void Up() { Input::Push({PointerEvent::Kind::Up, Input::PointerPosition()}); }

  [[nodiscard]] Vec3 IndicatorLocal() const { return indicator->transform().localPosition(); }
  [[nodiscard]] Vec3 DudeLocal() const { return dude->transform().localPosition(); }

  GameManager* gm = nullptr;
  GameObject *runner = nullptr, *holder = nullptr, *dude = nullptr, *indicator = nullptr;
  ControllerFollowFinger* finger = nullptr;
};

}  // namespace df::game::test
