// Collider shapes: their values, their object's scale, and changes made while the game runs.
#include <ostream>
#include <string>

#include "PhysicsTestKit.h"

namespace df::test {
namespace {

using ColliderTest = PhysicsTest;

// Drops or places shapes in the physics world and reads where they come to rest, which shows the
// size and place the simulation really uses. The RestCase table covers scale, centre and capsule
// direction on new objects. The later tests change a collider, its transform or its parent between
// steps and expect the following steps to use the new state. Step counts leave time to fall and
// settle, and the tolerances allow for small contact errors.
struct RestCase {
  const char* name;
  Vec3 scale;
  std::function<void(GameObject*)> shape;
  float restY;  // where the object's origin comes to rest above ground at y = 0
  friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

class RestingHeightTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingHeightTest, ShapeRestsOnItsScaledExtent) {
  Ground();
  GameObject* body = Object("Body", {0, 4, 0});
  // Scaled before any collider exists, so the shape is built from the scaled transform.
  body->transform().SetLocalScale(GetParam().scale);
  auto* rb = body->AddComponent<Rigidbody>();
  rb->freezeRotation = true;  // a lying capsule must not roll away
  GetParam().shape(body);
  // 150 steps of 0.02 s are 3 s, enough to fall from y = 4 and settle.
  Steps(150);
  EXPECT_NEAR(body->transform().position().y, GetParam().restY, 0.05f);
}

// restY is the scaled distance from the origin down to the lowest point. A sphere takes its
// largest axis: 0.5 * 3 = 1.5. A box of height 1 scaled by 3 gives 3 / 2 = 1.5, and a mirrored one
// uses the size without its sign, 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RestingHeightTest,
    ::testing::Values(
        RestCase{"SphereScaledTwice", {2, 2, 2},
                 [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.5f); }, 1.0f},
        RestCase{"SphereTakesTheLargestAxis", {1, 0.5f, 3},
                 [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.5f); }, 1.5f},
        RestCase{"BoxScaledOnY", {1, 3, 1}, [](GameObject* g) { g->AddComponent<BoxCollider>(); },
                 1.5f},
        RestCase{"BoxWithCentreAbove", {1, 1, 1},
                 [](GameObject* g) {
                   auto* b = g->AddComponent<BoxCollider>();
                   b->SetSize({1, 2, 1});
                   // The box is 2 high and its centre is 1 up, so its bottom is at 1 - 1 = 0,
                   // level with the origin.
                   b->SetCenter({0, 1, 0});  // origin at the feet
                 },
                 0.0f},
        RestCase{"UprightCapsule", {1, 1, 1},
                 [](GameObject* g) { g->AddComponent<CapsuleCollider>(); }, 1.0f},
        RestCase{"CapsuleAlongX", {1, 1, 1},
                 [](GameObject* g) {
                   auto* c = g->AddComponent<CapsuleCollider>();
                   c->SetDirection(0);
                   // Lying along x, the capsule rests on its radius of 0.5. The length of 3 does
                   // not affect the height.
                   c->SetHeight(3);
                 },
                 0.5f},
        RestCase{"CapsuleStretchedAlongItsAxis", {1, 2, 1},
                 [](GameObject* g) { g->AddComponent<CapsuleCollider>(); }, 2.0f},
        RestCase{"MirroredBox", {-1, -1, 1}, [](GameObject* g) { g->AddComponent<BoxCollider>(); },
                 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, CompoundOfChildrenRestsOnTheLowestChild) {
  Ground();
  GameObject* body = Object("Body", {0, 3, 0});
  body->AddComponent<Rigidbody>()->freezeRotation = true;
  // Object takes a world position, so y = 2 under a body at y = 3 is a local offset of -1.
  GameObject* leg = Object("Leg", {0, 2, 0}, &body->transform());  // 1 below the body's origin
  leg->AddComponent<SphereCollider>()->SetRadius(0.25f);
  body->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  Steps(150);
  // The leg reaches 1 + 0.25 = 1.25 below the body's origin and the body's own box only 0.25, so
  // the leg carries the weight.
  EXPECT_NEAR(body->transform().position().y, 1.25f, 0.05f);
  EXPECT_NEAR(leg->transform().position().y, 0.25f, 0.05f);
}

TEST_F(ColliderTest, ChangedValuesReachThePhysicsWorldBeforeTheNextStep) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 0.5f, 0});
  // The centre is moved off the origin later. If the ball could turn then, the origin would swing
  // around it and its height would say nothing.
  ball->GetComponent<Rigidbody>()->freezeRotation = true;
  auto* sphere = ball->GetComponent<SphereCollider>();
  Steps(20);
  ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.05f);

  // The ball now reaches 0.5 into the ground. The steps that follow give the solver time to push
  // it out.
  sphere->SetRadius(1.0f);
  Steps(60);
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f) << "a bigger sphere rests higher";

  ball->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  Steps(60);
  // The radius is still 1, and 1 * 0.5 = 0.5.
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "and the scale shrinks it again";

  // The centre is scaled too: 1 * 0.5 puts it 0.5 above the origin, which with a scaled radius of
  // 0.5 brings the origin down to 0.
  sphere->SetCenter({0, 1, 0});
  Steps(60);
  EXPECT_NEAR(ball->transform().position().y, 0.0f, 0.05f) << "a raised centre lowers the origin";

  sphere->SetIsTrigger(true);
  Steps(20);
  EXPECT_LT(ball->transform().position().y, -0.5f) << "a trigger holds nothing up";
}

TEST_F(ColliderTest, StaticColliderMovedByCodeCarriesItsNewPlace) {
  GameObject* platform = Ground("Platform", 0.0f, {2, 1, 2});
  GameObject* dude = Dude("Dude", {6, 3, 0});
  ContactLog* log = Listen(dude);
  Steps(5);
  // The platform is 1 thick, so a centre at -0.5 keeps its top at 0, and the dude comes to rest
  // with his origin 1 above it.
  platform->transform().SetPosition({6, -0.5f, 0});  // slid under the falling dude
  Steps(100);
  EXPECT_NEAR(dude->transform().position().y, 1.0f, 0.05f);
  EXPECT_EQ(log->Count("CollisionEnter", "Platform"), 1);
}

TEST_F(ColliderTest, ReparentingUnderABodyMakesAStaticColliderMoveWithIt) {
  GameObject* body = Object("Body", {0, 5, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* bar = Object("Bar", {3, 5, 0});
  auto* box = bar->AddComponent<BoxCollider>();
  Steps(2);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);

  // The bar keeps its world place when it gets a parent, as the unchanged x = 3 below confirms.
  bar->transform().SetParent(&body->transform());
  rb->SetVelocity({0, 0, 1});
  Steps(50);
  EXPECT_EQ(box->attachedRigidbody(), rb);
  // 1 m/s over 50 steps of 0.02 s is 1 m.
  EXPECT_NEAR(bar->transform().position().z, 1.0f, 1e-3f);
  EXPECT_NEAR(bar->transform().position().x, 3.0f, 1e-3f);
}

TEST_F(ColliderTest, BadValuesAreReportedOnceAndLeftOutOfContacts) {
  Ground();
  GameObject* level = Object("Level", {0, 0, 0});
  // The parent is there so that the message has a path to show, Level/Coin.
  GameObject* coin = Object("Coin", {0, 1, 0}, &level->transform());
  auto* capsule = coin->AddComponent<CapsuleCollider>();
  capsule->SetIsTrigger(true);
  capsule->SetDirection(5);
  GameObject* ball = Ball("Ball", {0, 1, 0});
  ball->GetComponent<Rigidbody>()->useGravity = false;
  ContactLog* log = Listen(ball);

  testing::internal::CaptureStderr();
  Steps(10);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("CapsuleCollider on 'Level/Coin': direction 5"), std::string::npos) << err;
  // The first line break must be the last character. An empty text would pass here as well, which
  // the check above rules out.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line, once: " << err;
  EXPECT_TRUE(log->entries.empty());

  // The ball has been inside the coin all along. A valid direction lets the trigger into contacts,
  // and the overlap counts as a new enter in the next step.
  capsule->SetDirection(1);
  Steps(1);
  EXPECT_EQ(log->Lines(), std::vector<std::string>{"TriggerEnter Coin"});
}

}  // namespace
}  // namespace df::test
