// Moves that reach the physics world without a step looking at every collider: a write to any
// transform above a collider, at any depth, reparenting, field writes, and transforms that go.
#include <memory>
#include <ostream>
#include <string>

#include "PhysicsTestKit.h"

namespace df::test {
namespace {

// Level → Row → Gate (a static trigger, 1 × 1 × 1), far from a still ball at (0, 1, 0); the
// case's move brings the gate onto the ball by writing one transform of the chain.
struct Scene {
  GameObject* level;
  GameObject* row;
  GameObject* gate;
  GameObject* ball;
  GameObject* other;  // a second root, for reparenting
};

struct MoveCase {
  const char* name;
  std::function<void(Scene&)> move;
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class MoveReachesTheColliderTest : public PhysicsTest,
                                   public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveReachesTheColliderTest, TriggerMovedOntoTheBallIsEntered) {
  Scene s;
  s.level = Object("Level", {20, 0, 0});
  s.row = Object("Row", {20, 0, 0}, &s.level->transform());
  s.gate = Trigger("Gate", {0, 0, 0}, {1, 1, 1});
  s.gate->transform().SetParent(&s.row->transform(), false);
  s.gate->transform().SetLocalPosition({0, 1, 0});  // world (20, 1, 0)
  s.other = Object("Other", {0, 0, 30});
  s.ball = Ball("Ball", {0, 1, 0}, 0.25f);
  s.ball->GetComponent<Rigidbody>()->useGravity = false;
  ContactLog* log = Listen(s.ball);
  Steps(3);
  ASSERT_EQ(log->Count("TriggerEnter"), 0);

  GetParam().move(s);
  Steps(2);
  EXPECT_EQ(log->Count("TriggerEnter", "Gate"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, MoveReachesTheColliderTest,
    ::testing::Values(
        MoveCase{"OwnTransform", [](Scene& s) { s.gate->transform().SetPosition({0, 1, 0}); }},
        MoveCase{"Parent", [](Scene& s) { s.row->transform().SetLocalPosition({-20, 0, 0}); }},
        MoveCase{"Grandparent",
                 [](Scene& s) { s.level->transform().SetLocalPosition({0, 0, 0}); }},
        MoveCase{"GrandparentTurned",
                 [](Scene& s) {
                   // The row 10 beyond the level, turned half round: 10 - 10 = 0.
                   s.level->transform().SetLocalPosition({10, 0, 0});
                   s.level->transform().SetLocalEulerAngles({0, 180, 0});
                   s.row->transform().SetLocalPosition({10, 0, 0});
                 }},
        MoveCase{"GrandparentScaled",
                 [](Scene& s) {
                   // The gate doubled, its bottom at y = 1, just under the ball's top.
                   s.level->transform().SetLocalPosition({0, 0, 0});
                   s.level->transform().SetLocalScale({2, 2, 2});
                 }},
        MoveCase{"ReparentedThenNewParentMoved",
                 [](Scene& s) {
                   s.row->transform().SetParent(&s.other->transform(), true);
                   s.other->transform().SetPosition({-20, 0, 30});
                 }},
        MoveCase{"ShapeFieldGrown",
                 [](Scene& s) { s.gate->GetComponent<BoxCollider>()->SetSize({41, 1, 1}); }},
        MoveCase{"CentreFieldMoved",
                 [](Scene& s) { s.gate->GetComponent<BoxCollider>()->SetCenter({-20, 0, 0}); }}),
    [](const auto& info) { return std::string(info.param.name); });

using MoveTrackingTest = PhysicsTest;

TEST_F(MoveTrackingTest, ReparentedColliderFollowsOnlyItsNewParent) {
  GameObject* oldParent = Object("Old", {0, 0, 0});
  GameObject* newParent = Object("New", {40, 0, 0});
  GameObject* gate = Trigger("Gate", {20, 1, 0}, {1, 1, 1});
  gate->transform().SetParent(&oldParent->transform(), true);
  GameObject* ball = Ball("Ball", {0, 1, 0}, 0.25f);
  ball->GetComponent<Rigidbody>()->useGravity = false;
  ContactLog* log = Listen(ball);
  Steps(2);

  gate->transform().SetParent(&newParent->transform(), true);
  Steps(2);
  oldParent->transform().SetPosition({-20, 0, 0});  // no longer the gate's: it stays
  Steps(2);
  EXPECT_EQ(log->Count("TriggerEnter"), 0);
  newParent->transform().SetPosition({20, 0, 0});  // the gate's: (20, 1, 0) - 20 in x
  Steps(2);
  EXPECT_EQ(log->Count("TriggerEnter", "Gate"), 1);
}

TEST_F(MoveTrackingTest, ParentDestroyedWithItsColliderLeavesNothingBehind) {
  GameObject* level = Object("Level", {0, 0, 0});
  GameObject* gate = Trigger("Gate", {0, 1, 0}, {1, 1, 1});
  gate->transform().SetParent(&level->transform(), true);
  GameObject* ball = Ball("Ball", {0, 1, 0}, 0.25f);
  ball->GetComponent<Rigidbody>()->useGravity = false;
  Steps(2);
  ASSERT_EQ(physics.colliderCount(), 2u);

  level->transform().SetPosition({1, 0, 0});  // written, then gone before the next step
  world.DestroyImmediate(level);
  Steps(2);
  EXPECT_EQ(physics.colliderCount(), 1u);
  EXPECT_EQ(physics.watchedTransformCount(), 1u) << "only the ball's transform is watched";
}

TEST_F(MoveTrackingTest, SecondPhysicsWorldStillSeesMovesOfSharedTransforms) {
  // The first world listens to the level's transform; a collider that joins a second world
  // under the same parent is asked about every step instead.
  GameObject* level = Object("Level", {0, 0, 0});
  GameObject* first = Trigger("First", {0, 5, 0}, {1, 1, 1});
  first->transform().SetParent(&level->transform(), true);
  Steps(1);
  {
    PhysicsWorld second;
    GameObject* gate = Trigger("Gate", {20, 1, 0}, {1, 1, 1});
    gate->transform().SetParent(&level->transform(), true);
    ASSERT_TRUE(gate->GetComponent<BoxCollider>()->inPhysicsWorld());
    GameObject* ball = Ball("Ball", {0, 1, 0}, 0.25f);
    ball->GetComponent<Rigidbody>()->useGravity = false;
    ContactLog* log = Listen(ball);
    second.Step(Time::kFixedStep);
    level->transform().SetPosition({-20, 0, 0});
    second.Step(Time::kFixedStep);
    second.Step(Time::kFixedStep);
    EXPECT_EQ(log->Count("TriggerEnter", "Gate"), 1);
    world.DestroyImmediate(ball);
    world.DestroyImmediate(gate);
  }
  Steps(1);
}

}  // namespace
}  // namespace df::test
