// --levels: a level counts once per load of the game scene when it reaches Completed, and the
// run ends at the reload after the last one, or a few seconds after it.
#include "app/LevelCounter.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "tests/EngineHost.h"

namespace df::app {
namespace {

using game::GameManager;
using game::GameState;

class LevelCounterTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  LevelCounterTest() { Log::SetStderrLevel(LogLevel::Silent); }

  // A fresh game scene: the old hub goes, a new one comes.
  GameManager* Load() {
    world.Clear();
    World::ActivationBatch batch(world);
    GameManager* gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
    batch.Close();
    return gm;
  }
  bool Frame(LevelCounter& counter) {
    engine.RunFrame(1.0f / 60);
    return counter.Done();
  }
};

TEST_F(LevelCounterTest, CountsEachSceneOnceAndEndsAtTheReloadAfterTheLast) {
  LevelCounter counter(2);
  GameManager* gm = Load();
  gm->SetState(GameState::Play);
  EXPECT_FALSE(Frame(counter));
  gm->SetState(GameState::Completed);
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(Frame(counter));
  EXPECT_EQ(counter.finished(), 1) << "a completed scene counts once, however long it stays";

  gm = Load();
  EXPECT_FALSE(Frame(counter));
  gm->SetState(GameState::Completed);
  EXPECT_FALSE(Frame(counter)) << "the last level's records are still to be written";
  EXPECT_EQ(counter.finished(), 2);
  EXPECT_FALSE(counter.Short());
  Load();  // the replay
  EXPECT_TRUE(Frame(counter));
}

TEST_F(LevelCounterTest, WithoutAReloadTheRunEndsAFewSecondsAfterTheLastLevel) {
  LevelCounter counter(1);
  Load()->SetState(GameState::Completed);
  EXPECT_FALSE(Frame(counter));
  bool done = false;
  int frames = 0;
  while (!done && frames < 60 * (LevelCounter::kAfterLastLevel + 5)) {
    done = Frame(counter);
    ++frames;
  }
  EXPECT_TRUE(done);
  EXPECT_NEAR(frames / 60.0, LevelCounter::kAfterLastLevel, 0.05);
}

}  // namespace
}  // namespace df::app
