#pragma once
// A fixture for the flow managers: a World and an Engine, an empty in-memory store, quiet log,
// and a hub object carrying GameManager and its six managers with five panel objects (home
// active, the others inactive), built the way a scene load builds them (all references set
// before any Awake).

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "engine/store/Prefs.h"
#include "game/flow/CoinManager.h"
#include "game/flow/FileManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PanelManager.h"
#include "game/flow/ScoreManager.h"
#include "game/flow/TapticManager.h"
#include "tests/EngineHost.h"

namespace df::game::test {

constexpr float kFrame = 1.0f / 60;

// A template of one empty object called `name`.
inline Template NamedTemplate(const std::string& name) {
  ObjectDef def;
  def.name = name;
  return Template(std::make_shared<const ObjectDef>(std::move(def)), "templates/" + name + ".json");
}

// Counts its OnEnable calls, to show when a panel's behaviour runs.
struct EnableCounter : Component {
  int enables = 0;
  void OnEnable() override { ++enables; }
};

class FlowTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  FlowTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    ExecutionOrder::Set<GameManager>(GameManager::kExecutionOrder);
  }

  // Builds the hub; the managers are added before GameManager so that the execution order,
  // not the order of addition, is what puts GameManager's Awake first.
  GameManager* BuildHub() {
    World::ActivationBatch batch(world);
    home = world.CreateObject("HomePanel");
    hud = world.CreateObject("HUDPanel");
    complete = world.CreateObject("LevelCompletePanel");
    over = world.CreateObject("GameOverPanel");
    chest = world.CreateObject("ChestPanel");
    for (GameObject* p : {hud, complete, over, chest}) p->SetActive(false);
    hub = world.CreateObject("GameManager");
    panels = hub->AddComponent<PanelManager>();
    panels->homePanel = home;
    panels->hudPanel = hud;
    panels->levelCompletePanel = complete;
    panels->gameOverPanel = over;
    panels->chestPanel = chest;
    levels = hub->AddComponent<LevelManager>();
    levels->levels = {NamedTemplate("level0")};
    hub->AddComponent<ScoreManager>();
    coins = hub->AddComponent<CoinManager>();
    taptic = hub->AddComponent<TapticManager>();
    hub->AddComponent<FileManager>();
    GameManager* gm = hub->AddComponent<GameManager>();
    batch.Close();
    return gm;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  // Runs frames until `seconds` of game time have passed since now.
  void Seconds(double seconds) {
    const double until = Time::frameTime() + seconds - 1e-6;
    while (Time::frameTime() < until) engine.RunFrame(kFrame);
  }

  GameObject* hub = nullptr;
  GameObject *home = nullptr, *hud = nullptr, *complete = nullptr, *over = nullptr,
             *chest = nullptr;
  PanelManager* panels = nullptr;
  LevelManager* levels = nullptr;
  CoinManager* coins = nullptr;
  TapticManager* taptic = nullptr;
};

}  // namespace df::game::test
