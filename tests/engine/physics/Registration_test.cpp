// Physics components set up from data files, as scenes and level templates make them, and
// copied from live objects.
#include <string>

#include "PhysicsTestKit.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"

namespace df::test {
namespace {

// Loads physics objects from JSON text, runs them and checks that the loaded values take effect.
// The constructor registers the physics components before a test body runs, so the parser can find
// classes such as BoxCollider by name. Two tests turn the shared level text into a Template,
// instantiate it and step the frame loop, one of them also copying a live object. The other two
// stop at parsing and expect a LoadError that names the bad field.
class RegistrationTest : public PhysicsTest {
 protected:
  RegistrationTest() { RegisterPhysicsComponents(); }
};

// Ground is 1 thick and centred at -0.5, so its top is at y = 0. The coin spans y 0.2 to 0.8 and
// the gate 0 to 2, both at x = z = 0 under the dude, who falls through the two triggers and comes
// to rest inside them. Moving any of these breaks the contact counts below.
constexpr const char* kLevel = R"({
  "object": {
    "name": "Level",
    "children": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"class": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
      {"name": "Dude", "tag": "Player", "position": [0, 3, 0],
       "components": [
         {"class": "Rigidbody", "fields": {"mass": 2, "freezeRotation": true, "drag": 0}},
         {"class": "CapsuleCollider",
          "fields": {"center": [0, 1, 0], "radius": 0.5, "height": 2, "direction": 1}}]},
      {"name": "Coin", "position": [0, 0.5, 0],
       "components": [{"class": "SphereCollider", "fields": {"radius": 0.3, "isTrigger": true}}]},
      {"name": "Gate", "position": [0, 1, 0],
       "components": [{"class": "BoxCollider",
                       "fields": {"center": [0, 0, 0], "size": [3, 2, 0.2], "isTrigger": true}}]}
    ]
  }
})";

TEST_F(RegistrationTest, LevelFromATemplateFileBehaves) {
  const Template level = ParseTemplateFile(kLevel, "templates/level.json");
  GameObject* root = Instantiate(level);
  ASSERT_NE(root, nullptr);
  Transform* found = root->transform().Find("Dude");
  ASSERT_NE(found, nullptr);
  GameObject* dude = &found->gameObject();
  auto* rb = dude->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass, 2.0f);
  EXPECT_TRUE(rb->freezeRotation);
  ContactLog* log = Listen(dude);

  // A fall of 3 takes about 0.8 s, or 40 steps; the rest shows that standing inside the triggers
  // adds no second enter.
  Steps(120);
  // The capsule's centre is 1 above the origin: the dude stands with its feet on the ground.
  EXPECT_NEAR(dude->transform().position().y, 0.0f, 0.05f);
  EXPECT_EQ(log->Count("CollisionEnter", "Ground"), 1);
  EXPECT_EQ(log->Count("TriggerEnter", "Coin"), 1);
  EXPECT_EQ(log->Count("TriggerEnter", "Gate"), 1);
}

TEST_F(RegistrationTest, CopiedObjectGetsItsOwnColliders) {
  const Template level = ParseTemplateFile(kLevel, "templates/level.json");
  GameObject* root = Instantiate(level);
  GameObject& coin = root->transform().Find("Coin")->gameObject();
  GameObject* copy = Instantiate(coin, {5, 0.5f, 0}, math::kIdentity);
  ASSERT_NE(copy, nullptr);
  auto* sphere = copy->GetComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(sphere->isTrigger());
  EXPECT_FLOAT_EQ(sphere->radius(), 0.3f);

  // Both coins answer to the name "Coin", so only the place tells them apart: the ball drops at x
  // = 5, far beyond reach of the original.
  GameObject* ball = Ball("Ball", {5, 3, 0});
  ContactLog* log = Listen(ball);
  Steps(60);
  EXPECT_EQ(log->Count("TriggerEnter", "Coin"), 1) << "the copy, not the original at x = 0";
  coin.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_TRUE(sphere->inPhysicsWorld()) << "switching the original off leaves the copy on";
}

TEST_F(RegistrationTest, BadFieldValueIsALoadErrorNamingTheField) {
  const std::string bad = R"({"object": {"name": "Crate", "components": [
      {"class": "CapsuleCollider", "fields": {"direction": 1.5}}]}})";
  try {
    (void)ParseTemplateFile(bad, "templates/crate.json");
    // FAIL returns from the test but does not throw, so the handler below sees only the parser's
    // error.
    FAIL() << "a fractional axis must not load";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "templates/crate.json");
    EXPECT_NE(std::string(e.what()).find("direction"), std::string::npos) << e.what();
  }
}

TEST_F(RegistrationTest, AColliderOfNoSizeOrANegativeOneIsALoadErrorNamingTheField) {
  // The first row spells out std::pair so that the element type can be deduced; the other rows are
  // then plain braces.
  for (const auto& [component, field] :
       {std::pair{R"({"class": "BoxCollider", "fields": {"size": [1, 0, 1]}})", "size"},
        {R"({"class": "BoxCollider", "fields": {"size": [-2, 1, 1]}})", "size"},
        {R"({"class": "SphereCollider", "fields": {"radius": 0}})", "radius"},
        {R"({"class": "CapsuleCollider", "fields": {"radius": -0.5}})", "radius"}}) {
    const std::string file =
        std::string(R"({"object": {"name": "Crate", "components": [)") + component + "]}}";
    try {
      (void)ParseTemplateFile(file, "templates/crate.json");
      // Unlike FAIL, this does not return, so the remaining rows still run.
      ADD_FAILURE() << component << " loaded";
    } catch (const LoadError& e) {
      EXPECT_NE(e.field.find(field), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace df::test
