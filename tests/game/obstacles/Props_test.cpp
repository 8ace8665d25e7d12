// The level props: movers, spinners, loose arms, tints, fading boxes and self-removal.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "tests/game/dude/DudeTestKit.h"
#include "game/obstacles/Box_Hide.h"
#include "game/obstacles/Destroy_Me.h"
#include "game/obstacles/Gar_Rag.h"
#include "game/obstacles/Hodloh.h"
#include "game/obstacles/RandomColor.h"
#include "game/obstacles/Rotation.h"

namespace df::game::test {
namespace {

// The angle (degrees) between two rotations, and whether `q` equals turning `degrees` about
// `axis` (in the object's own frame, starting from identity).
bool Turned(Quat q, Vec3 axis, float degrees) {
  const Quat want = glm::angleAxis(glm::radians(degrees), axis);
  // The dot product of two unit quaternions is the cosine of half the angle between them, and q
  // and -q are the same rotation, hence the absolute value. 0.9999 allows about 1.6 degrees of
  // difference.
  return std::abs(glm::dot(q, want)) > 0.9999f;
}

class PropTest : public DudeTest {
 protected:
  GameObject* Prop(const char* name, Vec3 at = {}) {
    GameObject* go = world.CreateObject(name);
    go->transform().SetPosition(at);
    return go;
  }
  Transform* Mark(const char* name, Vec3 at) { return &Prop(name, at)->transform(); }
};

// ---- Spinners and loose arms: how far and about which axis one second (or frame) turns ----

struct SpinCase {
  std::string name;
  bool x, y, z, reverse;
  Quat expected;  // after one second at 90 degrees per second
};

class RotationSpins : public PropTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(RotationSpins, TurnsAboutItsOwnAxesBySpeedTimesFrameTime) {
  const SpinCase& c = GetParam();
  auto* spin = Prop("Spinner")->AddComponent<Rotation>();
  spin->x = c.x;
  spin->y = c.y;
  spin->z = c.z;
  spin->reverse = c.reverse;
  spin->speed = 90;
  Seconds(1.0);
  const Quat got = spin->transform().rotation();
  // 0.999 allows about 5 degrees, room for the two-axis case, where small alternating turns
  // approximate the expected one. A turn the wrong way is still caught: quarter turns in opposite
  // directions give a dot product of cos(90 degrees) = 0.
  EXPECT_GT(std::abs(glm::dot(got, c.expected)), 0.999f);
}

const Quat kQuarterY = glm::angleAxis(glm::radians(90.0f), math::kUp);
const Quat kQuarterX = glm::angleAxis(glm::radians(90.0f), math::kRight);
const Quat kQuarterZ = glm::angleAxis(glm::radians(90.0f), math::kForward);

INSTANTIATE_TEST_SUITE_P(
    Props, RotationSpins,
    ::testing::Values(
        SpinCase{"UpOnly", false, true, false, false, kQuarterY},
        SpinCase{"UpReversed", false, true, false, true, glm::inverse(kQuarterY)},
        SpinCase{"RightOnly", true, false, false, false, kQuarterX},
        SpinCase{"NoAxisStandsStill", false, false, false, false, Quat{1, 0, 0, 0}},
        // Each turn about the own axes: over a second the many small x-then-z turns compose
        // close to turning about the sum of the axes.
        SpinCase{"RightAndForward", true, false, true, false,
                 glm::angleAxis(glm::radians(90.0f * std::sqrt(2.0f)),
                                glm::normalize(Vec3{1, 0, 1}))}),
    [](const auto& info) { return info.param.name; });

struct ArmsCase {
  std::string name;
  bool x, y, z;
  Vec3 axis;          // the first arm's axis
  float secondSign;   // the second arm turns this way about the same axis
};

class GarRagSpins : public PropTest, public ::testing::WithParamInterface<ArmsCase> {};

TEST_P(GarRagSpins, FirstSetAxisWinsAndTurnsPerFrameWhateverTheFrameTime) {
  const ArmsCase& c = GetParam();
  GameObject* arms = Prop("Gar_Tas");
  auto* rag = arms->AddComponent<Gar_Rag>();
  auto arm = [&](const char* n) {
    GameObject* go = world.CreateObject(n, &arms->transform());
    return go->AddComponent<MeshRenderer>();
  };
  rag->skin_01 = arm("Arm1");
  rag->skin_02 = arm("Arm2");
  rag->x = c.x;
  rag->y = c.y;
  rag->z = c.z;
  rag->rotate_speed = 5;
  rag->Duration = 100;
  // Two frames of 5 degrees make 10. Scaled by frame time they would make 5 * 0.21, about 1
  // degree, so the two rules cannot be confused.
  engine.RunFrame(0.01f);
  engine.RunFrame(0.2f);  // a long frame turns no further than a short one
  EXPECT_TRUE(Turned(rag->skin_01->transform().localRotation(), c.axis, 10));
  EXPECT_TRUE(Turned(rag->skin_02->transform().localRotation(), c.axis, 10 * c.secondSign));
}

// Read together, the cases fix the order of precedence x, y, z: x wins over y, and y wins over z.
// With y the arms turn in opposite directions.
INSTANTIATE_TEST_SUITE_P(Props, GarRagSpins,
                         ::testing::Values(ArmsCase{"XOnly", true, false, false, math::kRight, 1},
                                           ArmsCase{"XBeatsY", true, true, false, math::kRight, 1},
                                           ArmsCase{"YSpinsArmsApart", false, true, true, math::kUp, -1},
                                           ArmsCase{"ZOnly", false, false, true, math::kForward, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PropTest, GarRagLastsItsDurationAndZeroGoesAfterTheFirstFrame) {
  for (float duration : {0.0f, 0.5f}) {
    auto* rag = Prop("Gar_Tas")->AddComponent<Gar_Rag>();
    rag->Duration = duration;
    const Ref<GameObject> alive = &rag->gameObject();
    Frames(1);
    EXPECT_EQ(alive.Get() != nullptr, duration > 0) << duration;
    // For 0.5 the frame and 0.45 s stay short of the duration and the next 0.1 s passes it; for 0
    // the object is already gone after the single frame.
    Seconds(0.45);
    EXPECT_EQ(alive.Get() != nullptr, duration > 0) << duration;
    Seconds(0.1);
    EXPECT_FALSE(alive.Get()) << duration;
  }
}

// ---- Movers ----

TEST_F(PropTest, HodlohTravelsAtItsSpeedKeepingItsHeightThenJumpsBackToTheStart) {
  GameObject* prop = Prop("Mover", {0, 2, 0});
  auto* mover = prop->AddComponent<Hodloh>();
  // The marks lie at heights -7 and 9, so a mover that took its height or its distance from them
  // would not pass: what counts is the 3 units along x.
  mover->start_pos = Mark("Start", {0, -7, 0});
  mover->target_pos = Mark("Target", {3, 9, 0});
  mover->speed = 2;
  Seconds(1.0);
  EXPECT_NEAR(prop->transform().position().x, 2.0f, 0.05f);
  EXPECT_FLOAT_EQ(prop->transform().position().y, 2.0f);
  // Past the target it starts again from the start, in the same direction.
  Seconds(0.55);
  // The 3 units take 1.5 s at speed 2. At 1.55 s the mover has jumped back and gone about 0.1, and
  // half a second later it is about 1.1 from the start.
  EXPECT_LT(prop->transform().position().x, 0.2f);
  EXPECT_FLOAT_EQ(prop->transform().position().y, 2.0f);
  Seconds(0.5);
  EXPECT_NEAR(prop->transform().position().x, 1.0f, 0.2f);
}

TEST_F(PropTest, HodlohWhoseStartIsAtTheTargetStandsStillAndOneWithoutMarksStaysPut) {
  GameObject* still = Prop("Still", {0, 1, 0});
  auto* a = still->AddComponent<Hodloh>();
  // The marks differ in height alone, which leaves no horizontal direction to travel in. At speed
  // 100 any leftover motion would carry the prop far off the mark within half a second.
  a->start_pos = Mark("Start", {4, 0, 5});
  a->target_pos = Mark("Target", {4, 3, 5});
  a->speed = 100;
  GameObject* loose = Prop("Loose", {1, 1, 1});
  auto* b = loose->AddComponent<Hodloh>();
  b->target_pos = Mark("Target2", {9, 0, 9});
  b->speed = 5;
  Seconds(0.5);
  const Vec3 p = still->transform().position();
  EXPECT_NEAR(p.x, 4, 1e-4f);
  EXPECT_NEAR(p.z, 5, 1e-4f);
  EXPECT_FLOAT_EQ(p.y, 1);
  EXPECT_EQ(loose->transform().position(), (Vec3{1, 1, 1}));
}

// ---- Tints and self-removal ----

TEST_F(PropTest, RandomColorStaysInsideItsRangesOnItsOwnMaterial) {
  auto shared = std::make_shared<Material>();
  auto make = [&](float lo, float hi) {
    World::ActivationBatch batch(world);
    GameObject* go = Prop("Tinted");
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    auto* c = go->AddComponent<RandomColor>();
    c->hueMin = 0;
    c->hueMax = 0;  // red
    c->saturationMin = c->valueMin = lo;
    c->saturationMax = c->valueMax = hi;
    // The colour is drawn as the batch closes, so the renderer's material and the ranges have to
    // be in place before this, and the result can be read right after.
    batch.Close();
    return r->renderedMaterial().color;
  };
  Random::Seed(3);
  // Equal ends always give one colour: pure red at full saturation and value.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(make(1, 1), (Vec4{1, 0, 0, 1}));
  for (int i = 0; i < 20; ++i) {
    // At hue 0 the red channel equals the value itself, so red has to lie in the value range
    // whatever saturation was drawn; saturation shows in green and blue.
    const Vec4 c = make(0.4f, 0.6f);
    EXPECT_GE(c.r, 0.4f - 1e-5f);
    EXPECT_LE(c.r, 0.6f + 1e-5f);
    EXPECT_FLOAT_EQ(c.a, 1);
  }
  EXPECT_EQ(shared->color, (Vec4{1, 1, 1, 1})) << "the template's material is left alone";
}

TEST_F(PropTest, DestroyMeGoesTwoSecondsAfterCreation) {
  const Ref<GameObject> fx = Prop("Burst");
  fx->AddComponent<Destroy_Me>();
  Seconds(Destroy_Me::kLifetime - 0.05);
  EXPECT_TRUE(fx.Get());
  Seconds(0.1);
  EXPECT_FALSE(fx.Get());
}

// ---- Fading box ----

class BoxHideTest : public PropTest {
 protected:
  BoxHideTest() {
    World::ActivationBatch batch(world);
    box = Volume("Box", {0, 0, 20})->AddComponent<Box_Hide>();
    for (int i = 0; i < 2; ++i) {
      auto* r = Prop("Wall")->AddComponent<MeshRenderer>();
      // The channels differ from each other and alpha starts below 1, so a fade that touched
      // colour or restarted from full opacity would show.
      r->material().color = {0.2f, 0.4f, 0.6f, 0.8f};
      walls.push_back(r);
      box->had.push_back(r);
    }
    tree = Prop("Tree");
    box->ga_had.push_back(tree);
    other = Volume("Crate", {0, 0, -20}, {1, 1, 1});
    // Without gravity the crate stays where a test puts it.
    other->AddComponent<Rigidbody>()->useGravity = false;
    batch.Close();
    Steps(2);
  }
  void Put(GameObject* who) {
    who->transform().SetPosition(box->transform().position());
    Steps(1);
  }
  void Away(GameObject* who) {
    // Takes the visitor out of the box and lets a step notice it; a later Put() is then a new
    // entry instead of a continued stay.
    who->transform().SetPosition({0, 0, -40});
    Steps(1);
  }
  Box_Hide* box = nullptr;
  std::vector<MeshRenderer*> walls;
  GameObject* tree = nullptr;
  GameObject* other = nullptr;
};

TEST_F(BoxHideTest, OnlyThePlayerFadesTheWallsOverASecondAndHidesTheScenery) {
  Put(other);
  Frames(10);
  EXPECT_TRUE(tree->activeSelf());
  EXPECT_FLOAT_EQ(walls[0]->material().color.a, 0.8f);

  Put(dude);
  EXPECT_FALSE(tree->activeSelf());
  // Half the second takes alpha from 0.8 to about 0.4. The next 0.6 s passes the end, and the ten
  // frames after it show that the value has settled.
  Seconds(0.5);
  for (MeshRenderer* w : walls) {
    EXPECT_NEAR(w->material().color.a, 0.4f, 0.05f);
    EXPECT_EQ(Vec3(w->material().color), (Vec3{0.2f, 0.4f, 0.6f})) << "only alpha fades";
  }
  Seconds(0.6);
  const float rest = walls[0]->material().color.a;
  EXPECT_LT(rest, 0.03f);
  Frames(10);
  EXPECT_FLOAT_EQ(walls[0]->material().color.a, rest) << "the fade has ended";
}

TEST_F(BoxHideTest, ASecondEntryFadesAgainFromTheAlphaReached) {
  Put(dude);
  Seconds(0.5);
  Away(dude);
  // About 0.4 by now. A fade that began again from 0.8 would exceed this after one frame.
  const float reached = walls[1]->material().color.a;
  Put(dude);
  Frames(1);
  EXPECT_LE(walls[1]->material().color.a, reached);
  Seconds(1.1);
  EXPECT_LT(walls[1]->material().color.a, 0.03f);
  EXPECT_FALSE(tree->activeSelf());
}

TEST_F(BoxHideTest, FadesStopWhenTheBoxIsDeactivatedAndSurviveARemovedWall) {
  Put(dude);
  Seconds(0.3);
  // Removed in mid-fade, so the next frame runs the fade with one of its walls gone. `walls[0]`
  // must not be used after this.
  world.Destroy(&walls[0]->gameObject());
  Frames(1);
  box->gameObject().SetActive(false);
  // Roughly 0.55 is left after 0.3 s of the fade, far enough from the end for continued fading to
  // show in the next half second.
  const float held = walls[1]->material().color.a;
  Seconds(0.5);
  EXPECT_FLOAT_EQ(walls[1]->material().color.a, held);
}

}  // namespace
}  // namespace df::game::test
