// Follow cameras: which one drives the view, and how each places and turns the camera.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/FollowCamera.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Checks which follow camera a CameraBrain obeys and where that camera puts the view. The fixture
// builds one camera object with a brain and a target at z = 50, and the tests then add follow
// cameras that start inactive. Activate switches them on or off, Frame lets the engine run one
// update, and only then do the tests read the brain's choice and its transform. The order of
// Activate calls matters, because recency decides between cameras of equal priority.
class FollowCameraTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    GameObject* main = world.CreateObject("Main Camera");
    main->AddComponent<Camera>();
    brain = main->AddComponent<CameraBrain>();
    dude = &world.CreateObject("Dude")->transform();
    dude->SetPosition({0, 0, 50});
  }
  // A follow camera on its own object, inactive until the test switches it on.
  FollowCamera* MakeCamera(const char* name, Vec3 offset) {
    GameObject* go = world.CreateObject(name);
    // Switched off before the component is added, so creating a camera never counts as activating
    // it and recency comes from the test's own Activate calls.
    go->SetActive(false);
    auto* cam = go->AddComponent<FollowCamera>();
    cam->follow = dude;
    cam->offset = offset;
    return cam;
  }
  static void Activate(FollowCamera* cam, bool on = true) { cam->gameObject().SetActive(on); }
  void Frame(float dt = 1.0f / 60) { engine.RunFrame(dt); }
  [[nodiscard]] Vec3 View() const { return brain->transform().position(); }

  CameraBrain* brain = nullptr;
  Transform* dude = nullptr;
};

TEST_F(FollowCameraTest, NewestActiveDrivesTheViewAndSwitchingOffFallsBack) {
  FollowCamera* start = MakeCamera("Start", {0, 5, -10});
  FollowCamera* run = MakeCamera("Run", {0, 8, -6});
  FollowCamera* judge = MakeCamera("Judge", {4, 2, 4});
  const Vec3 at = dude->position();

  Activate(start);
  Frame();
  EXPECT_EQ(brain->activeCamera(), start);
  EXPECT_EQ(View(), at + Vec3(0, 5, -10));

  Activate(run);  // the hand-over to the run camera
  Frame();
  EXPECT_EQ(brain->activeCamera(), run);
  EXPECT_EQ(View(), at + Vec3(0, 8, -6));

  Activate(judge);
  Activate(run, false);  // switching an older one off changes nothing
  Frame();
  EXPECT_EQ(brain->activeCamera(), judge);

  Activate(judge, false);  // back to the newest still active
  Frame();
  EXPECT_EQ(brain->activeCamera(), start);

  // Run becomes the newest active camera again but is destroyed before a frame runs, so the brain
  // must fall back to start without touching the dead object.
  Activate(run);
  world.DestroyImmediate(&run->gameObject());
  Frame();
  EXPECT_EQ(brain->activeCamera(), start) << "a destroyed camera is gone from the choice";

  Activate(start, false);
  const Vec3 last = View();
  Frame();
  EXPECT_EQ(brain->activeCamera(), nullptr);
  EXPECT_EQ(View(), last) << "with no follow camera the view stays put";
}

TEST_F(FollowCameraTest, PriorityWinsOverRecencyAndDisablingTheComponentCounts) {
  FollowCamera* high = MakeCamera("High", {0, 1, 0});
  FollowCamera* low = MakeCamera("Low", {0, 2, 0});
  // Low is activated later and would win on recency alone, so only the priority can explain high
  // being chosen.
  high->priority = 5;
  Activate(high);
  Activate(low);
  Frame();
  EXPECT_EQ(brain->activeCamera(), high);
  high->SetEnabled(false);
  Frame();
  EXPECT_EQ(brain->activeCamera(), low);
}

TEST_F(FollowCameraTest, OffsetTurnsWithTheTargetsHeadingOnly) {
  FollowCamera* cam = MakeCamera("Run", {0, 2, -5});
  Activate(cam);
  // The heading of 90 degrees turns the offset (0, 2, -5) into (-5, 2, 0), which is behind a
  // target facing +X. The height stays 2 because the pitch of 30 degrees is left out.
  dude->SetRotation(math::Euler(30, 90, 0));  // facing +X, nose down 30 degrees
  Frame();
  EXPECT_LE(glm::distance(View(), dude->position() + Vec3(-5, 2, 0)), 1e-4f);

  cam->offsetSpace = FollowCamera::OffsetSpace::World;
  Frame();
  EXPECT_LE(glm::distance(View(), dude->position() + Vec3(0, 2, -5)), 1e-4f);
}

TEST_F(FollowCameraTest, LooksAtItsTargetAndFreezesWhenBothTargetsAreCleared) {
  FollowCamera* cam = MakeCamera("Run", {0, 6, -8});
  Transform* head = &world.CreateObject("Head", dude)->transform();
  head->SetLocalPosition({0, 1, 0});
  cam->lookAt = head;
  Activate(cam);
  Frame();
  const Vec3 toHead = glm::normalize(head->position() - View());
  EXPECT_GT(glm::dot(brain->transform().forward(), toHead), 0.99999f);
  EXPECT_NEAR(brain->transform().right().y, 0.0f, 1e-5f) << "no roll";

  const Quat rotation = brain->transform().rotation();
  cam->lookAt.Reset();  // follow only: the camera moves but keeps its rotation
  // The goal is now z = 60 - 8 = 52 at height 6, while the rotation must stay as it was saved
  // above.
  dude->SetPosition({0, 0, 60});
  Frame();
  EXPECT_LE(glm::distance(View(), Vec3(0, 6, 52)), 1e-4f);
  EXPECT_LT(math::Angle(brain->transform().rotation(), rotation), 1e-3f);

  cam->follow.Reset();  // both cleared: the view freezes
  dude->SetPosition({0, 0, 90});
  Frame();
  EXPECT_LE(glm::distance(View(), Vec3(0, 6, 52)), 1e-4f);
}

TEST_F(FollowCameraTest, DampingTrailsTheSameAtAnyFrameRateAndASwitchIsACut) {
  // Each run makes its own camera and destroys it at the end, so the second run starts with a
  // fresh cut instead of trailing on from the first.
  auto trailAfterHalfASecond = [&](float dt) {
    FollowCamera* cam = MakeCamera("Damped", {0, 0, -10});
    cam->damping = 0.5f;
    dude->SetPosition({0, 0, 0});
    Activate(cam);
    Frame(dt);
    EXPECT_LE(glm::distance(View(), Vec3(0, 0, -10)), 1e-4f) << "starts at its goal";
    dude->SetPosition({10, 0, 0});
    // Rounding gives 30 steps at 1/60 and 10 at 1/20, so both runs cover the same half second.
    for (int i = 0; i < static_cast<int>(std::lround(0.5f / dt)); ++i) Frame(dt);
    const float gap = glm::distance(View(), Vec3(10, 0, -10));
    world.DestroyImmediate(&cam->gameObject());
    return gap;
  };
  const float at60 = trailAfterHalfASecond(1.0f / 60);
  const float at20 = trailAfterHalfASecond(1.0f / 20);
  // With half a second elapsed and damping 0.5 the gap shrinks by exp(-0.5 / 0.5), from 10 to
  // about 3.68.
  EXPECT_NEAR(at60, 10.0f * std::exp(-1.0f), 0.05f) << "about 63 % of the gap closed in `damping`";
  EXPECT_NEAR(at20, at60, 1e-3f);
}

}  // namespace
}  // namespace df
