// The small aids: the camera target at the dude's height, the camera shake and its run-down,
// the swipe logger's line, and the test jump.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Trace.h"
#include "engine/input/SwipeDetector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/TraceTestKit.h"
#include "game/dude/Player.h"
#include "game/steering/Cam_Target.h"
#include "game/steering/CameraShake.h"
#include "tests/game/steering/SteeringTestKit.h"
#include "game/steering/SwipeLogger.h"
#include "game/steering/Test_Jump.h"

namespace df::game::test {
namespace {

constexpr float kEps = 1e-4f;

TEST_F(SteeringTest, CameraTargetFollowsTheDudesHeightOnly) {
  // The hub is in Start, so the following checked here does not depend on Play.
  BuildHub(GameState::Start);
  GameObject* dude = world.CreateObject("Dude");
  gm->player = dude->AddComponent<Player>();
  dude->transform().SetPosition({4, 2, 9});
  auto* target = world.CreateObject("CamTarget")->AddComponent<Cam_Target>();
  target->offset = 1.5f;
  target->transform().SetPosition({-1, 0, 3});
  Frames(1);
  // The height is set, not added to: 2 + 1.5 = 3.5. The target keeps its own x and z although the
  // dude stands at 4 and 9.
  EXPECT_EQ(target->transform().position(), Vec3(-1, 3.5f, 3));
  dude->transform().SetPosition({4, -6, 20});  // a fall
  Frames(1);
  // −6 + 1.5 = −4.5, reached within a single frame, so even a sudden fall is followed without lag.
  EXPECT_EQ(target->transform().position(), Vec3(-1, -4.5f, 3));
  gm->player = nullptr;
  Frames(1);
  EXPECT_EQ(target->transform().position(), Vec3(-1, -4.5f, 3)) << "no dude: stays put";
}

class ShakeTest : public SteeringTest {
 protected:
  ShakeTest() {
    camera = world.CreateObject("Camera");
    camera->transform().SetLocalPosition(kRest);
    shake = camera->AddComponent<CameraShake>();
  }
  // Measured in local space, because that is the position a shake moves and later restores.
  [[nodiscard]] float Displacement() const {
    return glm::distance(camera->transform().localPosition(), kRest);
  }
  // The resting place is away from the origin, so a restore to zero would not pass for a restore
  // to rest.
  static inline const Vec3 kRest{0, 8, -10};
  GameObject* camera = nullptr;
  CameraShake* shake = nullptr;
};

TEST_F(ShakeTest, AShakeStaysWithinItsAmountRunsDownThenRestoresAndDisables) {
  shake->SetEnabled(false);  // idle and disabled: ShakeCamera switches it on
  shake->ShakeCamera(0.5f, 0.3f);
  EXPECT_TRUE(shake->enabled());
  EXPECT_TRUE(shake->shaketrue);
  int shaken = 0;
  float largest = 0.0f;
  // 29 frames are about 0.48 s, just inside the 0.5 s shake. If the shake ended early the loop
  // would stop and the check after it would fail.
  for (int i = 0; i < 29 && shake->shaketrue; ++i) {
    Frames(1);
    largest = std::max(largest, Displacement());
    if (Displacement() > 0.0f) ++shaken;
  }
  // 0.5 s at 1 per second: 30 frames of shaking, the restore in the 31st.
  EXPECT_TRUE(shake->shaketrue);
  EXPECT_GT(shaken, 20) << "a new point every frame";
  EXPECT_LE(largest, 0.3f + kEps);
  // These are frames 30 and 31: the first uses up the time left, the second puts the camera back
  // and disables the component.
  Frames(2);
  EXPECT_FALSE(shake->shaketrue);
  EXPECT_FALSE(shake->enabled());
  EXPECT_EQ(camera->transform().localPosition(), kRest);

  // A faster run-down ends sooner: factor 5 makes 0.5 last a tenth of a second.
  shake->decreaseFactor = 5.0f;
  shake->ShakeCamera(0.5f, 0.3f);
  // A tenth of a second is 6 frames and the restore takes a seventh, so 8 leave one to spare.
  Frames(8);
  EXPECT_FALSE(shake->shaketrue);
}

TEST_F(ShakeTest, NoDurationRestoresAtOnceAndASecondShakeKeepsTheFirstRestingPlace) {
  // The large amount would make even one shaken frame plain to see.
  shake->ShakeCamera(0.0f, 1.0f);
  Frames(1);
  EXPECT_FALSE(shake->shaketrue);
  EXPECT_FALSE(shake->enabled());
  EXPECT_EQ(camera->transform().localPosition(), kRest) << "never displaced";

  shake->ShakeCamera(1.0f, 0.5f);
  Frames(5);
  shake->ShakeCamera(0.2f, 0.1f);  // while shaking: the camera is off its rest right now
  // Taking the displaced position as the new rest would leave the camera off its place for good
  // once the shake ended.
  EXPECT_EQ(shake->restingPosition(), kRest);
  // The new duration replaces what was left of the first second; it is not added to it.
  EXPECT_NEAR(shake->remaining(), 0.2f, kEps);
  Seconds(0.3);
  EXPECT_EQ(camera->transform().localPosition(), kRest);

  // A run-down of 0 or less would never end the shake: it reads as 1.
  shake->decreaseFactor = 0.0f;
  shake->ShakeCamera(0.1f, 0.1f);
  Seconds(0.2);
  EXPECT_FALSE(shake->shaketrue);
}

class SwipeLogTest : public SteeringTest {
 protected:
  SwipeLogTest() {
    // The process id in the name keeps test processes that run side by side from writing to the
    // same file.
    tracePath = (std::filesystem::temp_directory_path() /
                 ("swipe_trace_" + std::to_string(::getpid()) + ".jsonl"))
                    .string();
    Trace::Open(tracePath);
  }
  ~SwipeLogTest() override {
    // The trace is closed before its file is removed, so nothing still holds it open.
    Trace::Close();
    std::filesystem::remove(tracePath);
  }
  std::vector<std::string> LogLines() {
    return TraceLogMessages(tracePath);
  }
  std::string tracePath;
};

TEST_F(SwipeLogTest, EachSwipeIsLoggedWithItsDirectionUntilTheLoggerIsFirstDisabled) {
  auto* logger = world.CreateObject("Logger")->AddComponent<SwipeLogger>();
  world.CreateObject("Swipes")->AddComponent<SwipeDetector>();
  // This swipe goes through the detector: y falls from 500 to 300 with x unchanged, which reads as
  // Down. The next one is raised on the event directly.
  Down(100, 500);
  Frames(1);
  Move(100, 300);
  Frames(1);
  Up();
  Frames(1);
  SwipeDetector::OnSwipe.Raise(SwipeData{{0, 0}, {50, 0}, SwipeDirection::Right});

  // Switching the logger off ends its logging, and switching it on again does not resume it, so
  // the Up swipe is missing from the expected lines.
  logger->SetEnabled(false);
  logger->SetEnabled(true);
  SwipeDetector::OnSwipe.Raise(SwipeData{{0, 0}, {0, 50}, SwipeDirection::Up});
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Swipe in Direction: Down",
                                                  "Swipe in Direction: Right"}));
}

TEST_F(SteeringTest, TestJumpPushesAlongTheObjectsUpAndStopHaltsTheBodyWhereItIs) {
  PhysicsWorld physics;
  physics.Attach(engine);
  GameObject* body = world.CreateObject("Body");
  auto* rb = body->AddComponent<Rigidbody>();
  auto* jump = body->AddComponent<Test_Jump>();
  jump->rb = rb;
  jump->jump_force = 500.0f;  // 1 kg over one 0.02 s step: 10 m/s
  // With the push lying sideways, gravity changes only y, which is why the speed below is measured
  // from x and z.
  body->transform().SetRotation(math::AngleAxis(90, math::kForward));  // up now points along -x
  jump->Jump();
  // A frame is about 0.017 s, shorter than the 0.02 s physics step, so one frame alone might not
  // reach a step.
  Frames(2);  // at least one physics step
  const Vec3 v = rb->velocity();
  EXPECT_NEAR(glm::length(Vec3{v.x, 0, v.z}), 10.0f, 0.5f) << "along the object's own up";
  // The length would be the same for a push the wrong way; the dot product also checks the sign.
  EXPECT_GT(glm::dot(v, body->transform().up()), 9.0f);

  jump->Stop_Jump();
  EXPECT_EQ(rb->velocity(), Vec3(0, 0, 0));
  const Vec3 stopped = body->transform().position();
  // Stop_Jump clears the velocity once and does not hold the body: gravity pulls it down again
  // while x stays put, so no sideways push is left over.
  Frames(6);
  EXPECT_LT(body->transform().position().y, stopped.y) << "free to fall again";
  EXPECT_NEAR(body->transform().position().x, stopped.x, 1e-3f);
}

}  // namespace
}  // namespace df::game::test
