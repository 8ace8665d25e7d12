// Bodies under gravity, forces, moves by code and bad setup, driven through the frame loop.
#include <cmath>

#include <ostream>

#include "PhysicsTestKit.h"

namespace df::test {
namespace {

using RigidbodyTest = PhysicsTest;

// The capsule's centre starts at 3 and rests at 1. A fall of 2 takes about 0.64 s, or 32 steps, so
// 100 steps leave time to settle before the velocity is read.
TEST_F(RigidbodyTest, CapsuleFallsAndRestsOnTheGround) {
  Ground();
  GameObject* dude = Dude("Dude", {0, 3, 0});
  Steps(100);
  EXPECT_NEAR(dude->transform().position().y, 1.0f, 0.05f);
  EXPECT_NEAR(dude->transform().position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(dude->GetComponent<Rigidbody>()->velocity()), 0.0f, 0.05f);
}

// Ten steps of 0.02 s give -9.81 * 0.2 = -1.962 m/s. With gravity off the ball coasts at that
// speed, 0.39 further down in the next ten steps, and one step with gravity on again adds just
// 0.196 m/s. No ground is made, so nothing else can change the speed.
TEST_F(RigidbodyTest, GravitySwitchedOffMidFallKeepsTheVelocity) {
  GameObject* ball = Ball("Ball", {0, 100, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  Steps(10);
  const Vec3 falling = rb->velocity();
  ASSERT_NEAR(falling.y, -9.81f * 0.2f, 1e-3f);

  rb->useGravity = false;
  const float y0 = ball->transform().position().y;
  Steps(10);
  EXPECT_NEAR(rb->velocity().y, falling.y, 1e-5f);
  EXPECT_NEAR(ball->transform().position().y, y0 + falling.y * 0.2f, 1e-3f);

  rb->useGravity = true;
  Steps(1);
  EXPECT_NEAR(rb->velocity().y, falling.y - 9.81f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, WorldGravityChangesAtRunTime) {
  EXPECT_EQ(physics.gravity(), Vec3(0, -9.81f, 0));
  auto* rb = Ball("Ball", {0, 100, 0})->GetComponent<Rigidbody>();
  Steps(1);
  physics.SetGravity({0, -80, 0});
  // Taken after the first step at normal gravity, so that the difference holds one step of the new
  // value only: -80 * 0.02 = -1.6.
  const float before = rb->velocity().y;
  Steps(1);
  EXPECT_NEAR(rb->velocity().y - before, -80.0f * 0.02f, 1e-4f);
}

// One push and the speed change it must give. Mass divides Force and Impulse only, and the step
// length scales Force and Acceleration only: 0.1, 0.2, 5 and 10 m/s in the order of the list
// below.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float deltaV;  // for a force of 10 on a mass of 2, over one step of 0.02 s
  friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class AddForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(AddForceTest, ChangesVelocityOnceAtTheNextStep) {
  GameObject* box = Object("Box", {0, 10, 0});
  auto* rb = box->AddComponent<Rigidbody>();
  box->AddComponent<BoxCollider>();
  rb->mass = 2.0f;
  rb->useGravity = false;
  auto* push = box->AddComponent<EachStep>();
  int pushes = 0;
  // Starts at a value the body never has, so the check for zero fails if the hook does not run.
  Vec3 seenInStep{-1};
  // The lambda holds the test's locals by reference, so frames may run only while this body is on
  // the stack.
  push->fn = [&](EachStep&) {
    // FixedUpdate comes round in each step; only the first call pushes, which lets the later steps
    // show whether the force lingers.
    if (pushes++ > 0) return;
    rb->AddForce({10, 0, 0}, GetParam().mode);
    seenInStep = rb->velocity();
  };

  Steps(1);
  EXPECT_EQ(seenInStep, Vec3(0)) << "the velocity changes in the step, not in the call";
  EXPECT_NEAR(rb->velocity().x, GetParam().deltaV, 1e-5f);
  Steps(3);
  EXPECT_NEAR(rb->velocity().x, GetParam().deltaV, 1e-5f) << "one push acts for one step only";
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Modes, AddForceTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10 * 0.02f / 2},
                                           ForceCase{"Acceleration", ForceMode::Acceleration,
                                                     10 * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10 / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange,
                                                     10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pushes given between frames wait for the next step and are summed there. The impulse of 2 gives
// 2 m/s because the ball keeps its default mass of 1.
TEST_F(RigidbodyTest, ForcesOfOneStepAddUpAndIgnoreKinematicBodies) {
  auto* rb = Ball("Ball", {0, 10, 0})->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  rb->AddForce({0, 0, 2}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-5f);

  rb->isKinematic = true;
  rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
  const Vec3 at = rb->transform().position();
  Steps(2);
  // The body was moving at (1, 0, 2) when it became kinematic, so an exact match shows that the
  // old velocity no longer carries it.
  EXPECT_EQ(rb->transform().position(), at);
  rb->isKinematic = false;
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f) << "a push given while kinematic is dropped";
}

TEST_F(RigidbodyTest, BodyCarriedByAMovingParentStillFallsAndLands) {
  // The ground runs from z = -5 to 55, so the dude still has floor under it after being carried to
  // z = 10.
  Ground("Ground", 0.0f, {4, 1, 60}, 0.0f, 25.0f);
  GameObject* holder = Object("HolderPlayer", {0, 0, 0});
  GameObject* dude = Dude("Dude", {0, 3, 0}, &holder->transform());
  ContactLog* log = Listen(dude);
  auto* carry = holder->AddComponent<EachStep>();
  carry->fn = [](EachStep& self) { self.transform().Translate({0, 0, 0.1f}); };

  Steps(100);  // 2 s at 5 m/s
  EXPECT_NEAR(holder->transform().position().z, 10.0f, 1e-3f);
  const Vec3 p = dude->transform().position();
  EXPECT_NEAR(p.z, 10.0f, 1e-2f) << "the parent's moves reach the body";
  EXPECT_NEAR(p.y, 1.0f, 0.05f) << "it fell and landed below its new place";
  // A local z near 0 means that the carry was applied once: had the body's own result been added
  // on top of the parent's move, the child would drift away from the holder.
  EXPECT_NEAR(dude->transform().localPosition().z, 0.0f, 1e-2f);
  // The full list is compared, so an exit and a second enter caused by the parent's moves would
  // fail here.
  EXPECT_EQ(log->Lines(), std::vector<std::string>{"CollisionEnter Ground"});
}

// After five steps the speed is -0.981, and the step after the move makes it -1.177. The position
// uses the speed already updated in that step: 50 - 1.177 * 0.02 = 49.976.
TEST_F(RigidbodyTest, MovedByCodeKeepsItsVelocity) {
  auto* rb = Ball("Ball", {0, 100, 0})->GetComponent<Rigidbody>();
  Steps(5);
  const float v = rb->velocity().y;
  rb->transform().SetPosition({7, 50, 0});
  Steps(1);
  EXPECT_NEAR(rb->velocity().y, v - 9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(rb->transform().position().x, 7.0f, 1e-4f);
  EXPECT_NEAR(rb->transform().position().y, 50.0f + rb->velocity().y * 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  Ground();
  GameObject* ball = Ball("Ball", {2, 0.5f, 0});
  GameObject* pusher = Object("Pusher", {0, 0.5f, 0});
  auto* rb = pusher->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  pusher->AddComponent<BoxCollider>();
  auto* drive = pusher->AddComponent<EachStep>();
  // 50 moves of 0.06 take the pusher from 0 to 3, past the ball's starting place at x = 2, so the
  // ball can't have stayed where it was. The velocity expected below is 0.06 / 0.02 = 3.
  drive->fn = [](EachStep& self) { self.transform().Translate({0.06f, 0, 0}); };  // 3 m/s

  Steps(50);
  EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-6f) << "no gravity on a kinematic body";
  EXPECT_GT(ball->transform().position().x, 3.4f) << "the ball was pushed ahead";
  EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f) << "a kinematic body's velocity comes from its moves";
}

struct FreezeCase {
  const char* name;
  bool freeze;
  friend void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }
};

class FreezeRotationTest : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeRotationTest, CapsuleOnAnEdgeTipsOverOnlyWhenFree) {
  Ground("Ledge", 0.0f, {2, 1, 2});  // edge at x = 1
  // With radius 0.5 the capsule reaches back to x = 0.8, so it touches the ledge while its centre
  // is 0.3 beyond the edge, which makes it tip. It starts 0.05 above the top so as not to begin
  // inside the box.
  GameObject* dude = Dude("Dude", {1.3f, 1.05f, 0});
  auto* rb = dude->GetComponent<Rigidbody>();
  rb->freezeRotation = GetParam().freeze;
  Steps(60);
  const float tilt = math::Angle(dude->transform().rotation(), math::kIdentity);
  if (GetParam().freeze) {
    EXPECT_LT(tilt, 0.01f);
  } else {
    EXPECT_GT(tilt, 10.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Rotation, FreezeRotationTest,
                         ::testing::Values(FreezeCase{"Free", false}, FreezeCase{"Frozen", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault put on a crate that is otherwise complete, and its cure. Both act on the live object,
// spoil before the first step and fix after twenty.
struct BadSetupCase {
  const char* name;
  int errorLines;  // the body's line, and the collider's own when the collider is at fault
  std::function<void(GameObject*)> spoil;
  std::function<void(GameObject*)> fix;
  friend void PrintTo(const BadSetupCase& c, std::ostream* os) { *os << c.name; }
};

class BadSetupTest : public PhysicsTest, public ::testing::WithParamInterface<BadSetupCase> {};

TEST_P(BadSetupTest, LogsOnceAndHoldsTheBodyStillUntilFixed) {
  GameObject* box = Object("Crate", {0, 5, 0}, &Object("Level", {0, 0, 0})->transform());
  box->AddComponent<Rigidbody>();
  box->AddComponent<BoxCollider>();
  GetParam().spoil(box);
  // The error count is shared by the whole process, so the test compares against its value here,
  // not against zero.
  const int errors = Log::ErrorCount();

  Steps(20);
  EXPECT_EQ(Log::ErrorCount(), errors + GetParam().errorLines)
      << "reported when found, not every step";
  const Vec3 p = box->transform().position();
  // Exact equality is meant: a held body must not have its transform written at all, not even by a
  // small amount.
  EXPECT_EQ(p, Vec3(0, 5, 0));
  EXPECT_EQ(box->GetComponent<Rigidbody>()->velocity(), Vec3(0));
  EXPECT_FALSE(box->GetComponent<Rigidbody>()->isSimulated());

  GetParam().fix(box);
  // Ten steps of free fall from rest drop the crate by about 0.22, to 4.78, which clears the 4.9
  // limit.
  Steps(10);
  EXPECT_TRUE(box->GetComponent<Rigidbody>()->isSimulated());
  EXPECT_LT(box->transform().position().y, 4.9f) << "falls once the setup is fixed";
  EXPECT_FALSE(std::isnan(box->transform().position().y));
}

// NaN has a row of its own because each ordered comparison with it is false: a check written as
// mass <= 0 would let it through. A zero size is reported by the collider and again by the body,
// hence two lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSetupTest,
    ::testing::Values(
        BadSetupCase{"ZeroMass", 1, [](GameObject* g) { g->GetComponent<Rigidbody>()->mass = 0; },
                     [](GameObject* g) { g->GetComponent<Rigidbody>()->mass = 1; }},
        BadSetupCase{"NegativeMass", 1,
                     [](GameObject* g) { g->GetComponent<Rigidbody>()->mass = -3; },
                     [](GameObject* g) { g->GetComponent<Rigidbody>()->mass = 3; }},
        BadSetupCase{"NaNMass", 1,
                     [](GameObject* g) { g->GetComponent<Rigidbody>()->mass = std::nanf(""); },
                     [](GameObject* g) { g->GetComponent<Rigidbody>()->mass = 1; }},
        BadSetupCase{"ZeroSize", 2,
                     [](GameObject* g) { g->GetComponent<BoxCollider>()->SetSize(Vec3(0)); },
                     [](GameObject* g) { g->GetComponent<BoxCollider>()->SetSize(Vec3(1)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ErrorLinesNameTheObjectByItsPath) {
  GameObject* level = Object("Level", {0, 0, 0});
  GameObject* crate = Object("Crate", {0, 5, 0}, &level->transform());
  crate->AddComponent<Rigidbody>()->mass = 0;
  // Capture starts after the setup, so it holds what the step prints. The fixture's stderr level
  // of Error still lets these lines out.
  testing::internal::CaptureStderr();
  Steps(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Rigidbody on 'Level/Crate'"), std::string::npos) << err;
  EXPECT_NE(err.find("mass"), std::string::npos) << err;
}

TEST_F(RigidbodyTest, CopyHasTheSettingsAndItsOwnBody) {
  GameObject* a = Ball("A", {0, 10, 0});
  auto* original = a->GetComponent<Rigidbody>();
  original->mass = 4;
  original->useGravity = false;
  original->SetVelocity({1, 0, 0});
  GameObject* b = Object("B", {5, 10, 0});
  // Builds the component from the live one, which brings over the settings and the velocity; the
  // collider is not part of it and is added separately.
  auto* copy = b->AddComponent<Rigidbody>(*original);
  b->AddComponent<SphereCollider>();
  EXPECT_EQ(copy->mass, 4);
  EXPECT_FALSE(copy->useGravity);
  EXPECT_EQ(copy->velocity(), Vec3(1, 0, 0));

  // Changing the copy must leave the original at 1 m/s: in 0.2 s it moves 0.2 in x, while the copy
  // moves 0.4 in z and keeps its x of 5.
  copy->SetVelocity({0, 0, 2});
  Steps(10);
  EXPECT_NEAR(a->transform().position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(b->transform().position().z, 0.4f, 1e-4f);
  EXPECT_NEAR(b->transform().position().x, 5.0f, 1e-4f);
  EXPECT_EQ(physics.bodyCount(), 2u);
}

// Uses a bare WorldHost, not the fixture, because the physics world must arrive after the
// components and leave before them. Attach takes in the body and collider that already exist. When
// the block ends the components live on, the body with its last velocity, and a further frame no
// longer moves the ball.
TEST(PhysicsWorldLifetime, AdoptsComponentsEnabledBeforeItAndReleasesThemAfter) {
  WorldHost host;
  World& world = host.world;
  Engine& engine = host.engine;
  GameObject* ball = world.CreateObject("Ball");
  ball->transform().SetPosition({0, 10, 0});
  auto* rb = ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>();
  {
    PhysicsWorld physics;
    physics.Attach(engine);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(physics.colliderCount(), 1u);
    for (int i = 0; i < 10; ++i) engine.RunFrame(Time::kFixedStep);
    EXPECT_LT(ball->transform().position().y, 10.0f);
  }
  EXPECT_FALSE(engine.hooks.physicsStep) << "the hook would outlive the world";
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f) << "the velocity is kept";
  const float y = ball->transform().position().y;
  engine.RunFrame(Time::kFixedStep);
  EXPECT_EQ(ball->transform().position().y, y);
}

}  // namespace
}  // namespace df::test
