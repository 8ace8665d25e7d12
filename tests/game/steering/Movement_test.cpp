// The path runner: when it advances (finger, jump, stop, release of the run), how fast, where
// it puts its object, and the "stand" it gives the dude's animators.
#include "game/steering/Movement.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Assets.h"
#include "engine/services/SplinePath.h"
#include "game/dude/Player.h"
#include "tests/game/steering/SteeringTestKit.h"

namespace df::game::test {
namespace {

constexpr float kEps = 1e-3f;
constexpr float kSpeed = 5.0f;
constexpr float kCrawl = 2.0f;

class MovementTest : public SteeringTest {
 protected:
  // The hub, a straight 20-unit path along +X (so placement shows), the chain with a Player
  // (its first animator plays a controller with "stand") and the runner on the chain's root.
  void Build(bool registerPath = true) {
    BuildHub();
    gm->allow_move = false;
    World::ActivationBatch batch(world);
    GameObject* level = world.CreateObject("Level");
    path = level->AddComponent<SplinePath>();
    path->points = PathPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    BuildChain();
    player = dude->AddComponent<Player>();
    animator = dude->AddComponent<Animator>();
    Assets::SetRoot(DF_TEST_FIXTURES);
    animator->controller = AnimatorController::Load("steering/stand.json");
    player->thin_feet_body_animator = animator;
    movement = runner->AddComponent<Movement>();
    movement->speed = kSpeed;
    movement->crawl_speed = kCrawl;
    batch.Close();
    if (registerPath) gm->path = path;
  }
  // Presses and runs until the run is under way.
  void StartRunning() {
    gm->allow_move = true;
    Down(270);
    Frames(1);
  }
  [[nodiscard]] bool Stand() const { return animator->GetBool("stand"); }

  SplinePath* path = nullptr;
  Player* player = nullptr;
  Animator* animator = nullptr;
  Movement* movement = nullptr;
};

TEST_F(MovementTest, AFingerHeldBeforeTheReleaseDoesNothingUntilTheRunIsReleased) {
  Build();
  Down(270);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(movement->distanceTravelled, 0.0f);
  EXPECT_FALSE(movement->running());
  gm->allow_move = true;
  Seconds(1.0);
  EXPECT_TRUE(movement->running());
  EXPECT_NEAR(movement->distanceTravelled, kSpeed * 1.0f, kSpeed * 0.021f);
  EXPECT_FALSE(Stand());
  // Placed exactly on the path, turned along it (+X here).
  EXPECT_NEAR(runner->transform().position().x, movement->distanceTravelled, kEps);
  EXPECT_NEAR(runner->transform().forward().x, 1.0f, kEps);
}

TEST_F(MovementTest, ReleasingDuringAJumpKeepsRunningUntilTheLanding) {
  Build();
  StartRunning();
  Seconds(0.2);
  player->jump = true;
  Up();
  Frames(1);
  EXPECT_TRUE(Stand()) << "a release always sets stand";
  const float atRelease = movement->distanceTravelled;
  Seconds(0.5);
  EXPECT_NEAR(movement->distanceTravelled - atRelease, kSpeed * 0.5f, kSpeed * 0.041f);
  player->jump = false;  // landed
  Frames(2);
  EXPECT_FALSE(movement->running());
  const float landed = movement->distanceTravelled;
  Seconds(0.5);
  EXPECT_FLOAT_EQ(movement->distanceTravelled, landed);
}

TEST_F(MovementTest, StopHoldsTheRunnerAndClearingItResumesFromTheSameDistance) {
  Build();
  StartRunning();
  Seconds(0.4);
  movement->stop = true;
  Frames(1);
  const float held = movement->distanceTravelled;
  const Vec3 place = runner->transform().position();
  Seconds(0.5);
  EXPECT_FLOAT_EQ(movement->distanceTravelled, held);
  EXPECT_EQ(runner->transform().position(), place);
  EXPECT_TRUE(movement->running()) << "the finger still counts while stopped";
  movement->stop = false;
  Seconds(0.2);
  EXPECT_NEAR(movement->distanceTravelled, held + kSpeed * 0.2f, kSpeed * 0.021f);
}

TEST_F(MovementTest, WithoutLegsTheRunnerCrawls) {
  Build();
  StartRunning();
  player->no_leg = true;
  const float before = movement->distanceTravelled;
  Seconds(1.0);
  EXPECT_NEAR(movement->distanceTravelled - before, kCrawl * 1.0f, kCrawl * 0.021f);
}

TEST_F(MovementTest, ADistancePastTheEndContinuesFromTheStart) {
  Build();
  StartRunning();
  movement->distanceTravelled = path->length() - 0.5f;
  Seconds(0.4);  // 2 units: 1.5 past the end
  EXPECT_GT(movement->distanceTravelled, path->length());
  const float past = movement->distanceTravelled - path->length();
  EXPECT_NEAR(runner->transform().position().x, past, 0.01f);
}

TEST_F(MovementTest, APathRegisteredLateIsPickedUpOnceAndLaterChangesAreNotFollowed) {
  Build(/*registerPath=*/false);
  StartRunning();
  Seconds(0.3);
  EXPECT_EQ(runner->transform().position(), Vec3(0, 0, 0)) << "no path: the runner stays put";
  gm->path = path;
  Seconds(0.3);
  EXPECT_EQ(movement->pathCreator.Get(), path);
  EXPECT_GT(runner->transform().position().x, 0.5f);

  World::ActivationBatch batch(world);
  auto* other = world.CreateObject("Other")->AddComponent<SplinePath>();
  other->points = PathPoints({{0, 5, 0}, {0, 5, 10}});
  batch.Close();
  gm->path = other;
  Frames(3);
  EXPECT_EQ(movement->pathCreator.Get(), path);
}

TEST_F(MovementTest, AReleaseInAFrameWithoutAPhysicsStepIsSeenByTheNextStep) {
  Build();
  StartRunning();
  // At 250 frames per second most frames have no physics step of 0.02 s. Run until a step
  // has just moved the runner: the next frame then cannot hold a step.
  float before = movement->distanceTravelled;
  for (int i = 0; i < 10 && movement->distanceTravelled == before; ++i) engine.RunFrame(0.004f);
  ASSERT_GT(movement->distanceTravelled, before);
  animator->SetBool("stand", false);
  before = movement->distanceTravelled;
  Up();
  engine.RunFrame(0.004f);
  ASSERT_EQ(movement->distanceTravelled, before) << "the release frame had a step";
  EXPECT_FALSE(Stand());
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.004f);
  EXPECT_TRUE(Stand()) << "the release was lost";
  EXPECT_FALSE(movement->running());
}

}  // namespace
}  // namespace df::game::test
