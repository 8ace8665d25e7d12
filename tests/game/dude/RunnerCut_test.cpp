// The dude on the path runner: a saw met at full speed leaves it crawling at the crawl speed.
#include "DudeTestKit.h"
#include "engine/core/Input.h"
#include "engine/services/SplinePath.h"
#include "game/steering/Movement.h"

namespace df::game::test {
namespace {

TEST_F(DudeTest, AfterASawCutTheRunnerGoesOnAtTheCrawlSpeed) {
  constexpr float kSpeed = 5.0f;
  constexpr float kCrawl = 2.0f;
  Ground({0, -0.5f, 20}, {6, 1, 60});
  Volume("Saw", {0, 1, 5});
  World::ActivationBatch batch(world);
  GameObject* level = world.CreateObject("Level");
  auto* path = level->AddComponent<SplinePath>();
  path->points = PathPoints({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}});
  GameObject* runner = world.CreateObject("Runner");
  dude->transform().SetParent(&runner->transform(), false);
  auto* movement = runner->AddComponent<Movement>();
  movement->speed = kSpeed;
  movement->crawl_speed = kCrawl;
  batch.Close();
  gm->path = path;
  gm->allow_move = true;
  gm->SetState(GameState::Play);
  Input::Push({PointerEvent::Kind::Down, {270, 400}});

  Seconds(0.6);
  EXPECT_FALSE(player->no_leg);
  EXPECT_NEAR(movement->distanceTravelled, kSpeed * 0.6f, kSpeed * 0.05f);
  Seconds(0.8);  // through the saw at 5 units
  ASSERT_TRUE(player->no_leg);
  const float before = movement->distanceTravelled;
  Seconds(1.0);
  EXPECT_NEAR(movement->distanceTravelled - before, kCrawl, kCrawl * 0.03f);
  EXPECT_TRUE(gm->CheckState(GameState::Play)) << "one saw cuts, it does not kill";
}

// A dude the runner leaves behind (held here by a wall, as a slope too steep holds it at its
// foot) ends the attempt, where the runner and the camera would otherwise go on for ever.
TEST_F(DudeTest, ADudeTheRunnerLeavesBehindEndsTheAttempt) {
  Ground({0, -0.5f, 20}, {6, 1, 60});
  Ground({0, 2, 4}, {6, 4, 1}, "Wall");
  World::ActivationBatch batch(world);
  GameObject* level = world.CreateObject("Level");
  auto* path = level->AddComponent<SplinePath>();
  path->points = PathPoints({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}});
  GameObject* runner = world.CreateObject("Runner");
  dude->transform().SetParent(&runner->transform(), false);
  auto* movement = runner->AddComponent<Movement>();
  movement->speed = 6.0f;
  batch.Close();
  gm->path = path;
  gm->movement = movement;
  gm->allow_move = true;
  gm->SetState(GameState::Play);
  OpenTrace();
  Input::Push({PointerEvent::Kind::Down, {270, 400}});

  Seconds(0.9);  // the runner is past the wall; the dude is not, and not yet far behind
  EXPECT_TRUE(gm->CheckState(GameState::Play));
  Seconds(1.0);
  EXPECT_LT(dude->transform().position().z, 4.0f) << "the wall holds the dude";
  EXPECT_TRUE(gm->CheckState(GameState::GameOver));
  ASSERT_EQ(TraceEvents("hazard").size(), 1u);
  EXPECT_EQ(TraceEvents("hazard")[0]["tag"], "Stuck");
}

}  // namespace
}  // namespace df::game::test
