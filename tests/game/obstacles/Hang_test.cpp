// The hang obstacle: the bar that slides to the dude and attaches, the hang state that pauses
// the runner and the steering, and the end-of-hang volume.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "tests/game/dude/DudeTestKit.h"
#include "game/dude/Stand_Hang_Behaviour.h"
#include "game/obstacles/Climb.h"
#include "game/obstacles/Stop_Climb.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/steering/Movement.h"

namespace df::game::test {
namespace {

// A hang sequence as the dude's controllers have it: the trigger "hang" leads from anywhere to a
// half-second grab (which carries the pause) and on to the hanging loop, which "hang_stop" ends.
const char* const kHangSequence = R"({
  "defaultState": "run",
  "states": [
    {"name": "run", "loop": true, "clip": {"length": 0.6, "tracks": []}},
    {"name": "hang", "clip": {"length": 0.5, "tracks": []}, "behaviours": ["Stand_Hang_Behaviour"]},
    {"name": "hanging", "loop": true, "clip": {"length": 1.0, "tracks": []}}
  ],
  "transitions": [
    {"from": "hang", "to": "hanging", "conditions": [], "hasExitTime": true, "exitTime": 1.0},
    {"from": "hanging", "to": "run", "conditions": [{"param": "hang_stop", "mode": "if"}]}
  ],
  "anyStateTransitions": [
    {"to": "hang", "conditions": [{"param": "hang", "mode": "if"}]}
  ]
})";

// The hang sequence over the dude's own parameters.
std::string HangController() {
  // The sequence text declares no parameters, so the list of the dude's controllers is copied in
  // before the text goes to the parser; "hang" and "hang_stop", which the transitions test, have
  // to be in that list.
  auto controller = nlohmann::json::parse(kHangSequence);
  controller["parameters"] = nlohmann::json::parse(kDudeParameters)["parameters"];
  return controller.dump();
}

// Puts a runner and a steering object on the hub and the hang sequence on the dude's animators.
// Tests then bring a volume over the dude, let physics steps and frames pass, and read the pause
// from the two stop flags.
class HangTest : public DudeTest {
 protected:
  HangTest() {
    World::ActivationBatch batch(world);
    movement = world.CreateObject("Runner")->AddComponent<Movement>();
    steering = world.CreateObject("Steering")->AddComponent<ControllerFollowFinger>();
    gm->movement = movement;
    gm->horder = steering;
    const auto controller = AnimatorController::Parse(HangController(), "hang_dude.json");
    for (Animator* a : animators) a->controller = controller;
    batch.Close();
  }

  // A Climb volume around the dude whose bar stands `barOffset` from the dude.
  Climb* ClimbAt(Vec3 barOffset, bool x, bool z, float speed = 10.0f) {
    World::ActivationBatch batch(world);
    GameObject* volume = Volume("Untagged", dude->transform().position());
    GameObject* bar = world.CreateObject("Turba", &volume->transform());
    // A world position, set after parenting: the bar is a child of the volume but is measured from
    // the dude.
    bar->transform().SetPosition(dude->transform().position() + barOffset);
    auto* climb = volume->AddComponent<Climb>();
    climb->turba = bar;
    climb->speed = speed;
    climb->x = x;
    climb->z = z;
    batch.Close();
    return climb;
  }
  GameObject* StopClimbAt() {
    World::ActivationBatch batch(world);
    GameObject* volume = Volume("Untagged", dude->transform().position());
    volume->AddComponent<Stop_Climb>();
    batch.Close();
    return volume;
  }
  bool Paused() const { return movement->stop && steering->stop_dude; }
  // Not the opposite of Paused(): with one flag set and the other clear both answer false, so a
  // pause that reaches just the runner or just the steering fails either check.
  bool Running() const { return !movement->stop && !steering->stop_dude; }

  Movement* movement = nullptr;
  ControllerFollowFinger* steering = nullptr;
};

TEST_F(HangTest, TheBarAttachesTheDudeHangsPausedThenRunsOnAndTheEndVolumeReleasesIt) {
  Climb* climb = ClimbAt({3, 2.3f, 0}, true, false);
  // Both objects are watched through Ref, which tests false once its object is gone. The volume
  // goes during this test, after which `climb` no longer points at anything usable.
  Ref<GameObject> volume = &climb->gameObject();
  Ref<GameObject> bar = climb->turba;
  Steps(1);
  EXPECT_EQ(player->turba_dude, bar) << "the dude holds the obstacle's bar once inside";

  Seconds(0.5);  // 3 units at 10 per second
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->transform().parent(), &dude->transform());
  EXPECT_NEAR(bar->transform().position().x, dude->transform().position().x, 1e-3f);
  EXPECT_NEAR(bar->transform().position().y, dude->transform().position().y + 2.3f, 1e-4f)
      << "only x slides";
  EXPECT_FALSE(volume) << "the volume removes itself once the bar is attached";

  Enter("Hang_Start");
  EXPECT_TRUE(player->hang);
  Frames(1);
  EXPECT_TRUE(Paused()) << "the grab holds the runner and the steering";
  // The grab clip lasts 0.5 s and exits at its end: 0.3 s after the first frame is still inside
  // it, a further 0.4 s makes 0.7 s and is past it.
  Seconds(0.3);
  EXPECT_TRUE(Paused());
  Seconds(0.4);
  EXPECT_TRUE(Running()) << "the dude travels on hanging once the grab is over";
  EXPECT_EQ(animators[0]->currentStateName(), "hanging");
  EXPECT_FALSE(rb->useGravity);

  // Gives the end volume something to restore even if the expectation above has failed, since
  // EXPECT lets the test go on.
  rb->useGravity = false;
  StopClimbAt();
  Steps(1);
  EXPECT_FALSE(player->hang);
  EXPECT_TRUE(rb->useGravity);
  // Read before the next frame runs, since that frame takes the animators on to "run".
  EXPECT_EQ(OnAll("hang_stop"), Five(true));
  Frames(1);
  EXPECT_FALSE(bar) << "the bar the dude held is removed";
  EXPECT_EQ(player->turba_dude, nullptr);
  EXPECT_EQ(animators[0]->currentStateName(), "run");
}

TEST_F(HangTest, ADudeWithoutHandsTakesNoBarAndDoesNotHang) {
  player->no_hand = true;
  Climb* climb = ClimbAt({3, 2.3f, 0}, true, false);
  Ref<GameObject> volume = &climb->gameObject();
  Ref<GameObject> bar = climb->turba;
  const Vec3 barAt = bar->transform().position();
  Steps(1);
  Seconds(1.0);
  EXPECT_EQ(player->turba_dude, nullptr);
  ASSERT_TRUE(volume);
  EXPECT_EQ(bar->transform().position(), barAt);

  Enter("Hang_Start");
  Frames(2);
  EXPECT_FALSE(player->hang);
  EXPECT_TRUE(Running());
}

TEST_F(HangTest, ASecondBarTakenBeforeTheEndIsTheOneRemoved) {
  // An x offset of 0 is in line from the start, so a step and a frame are enough to attach each
  // bar. The player remembers one bar: the second takes the first one's place in `turba_dude`, and
  // the end volume removes what is remembered there, leaving the first in the scene.
  Ref<GameObject> first = ClimbAt({0, 2.3f, 0}, true, false)->turba;
  Steps(1);
  Frames(1);
  Ref<GameObject> second = ClimbAt({0, 2.5f, 0}, true, false)->turba;
  Steps(1);
  Frames(1);
  EXPECT_EQ(player->turba_dude, second);
  StopClimbAt();
  Steps(1);
  Frames(1);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

TEST_F(HangTest, TheEndVolumeWithoutAHangStillRestoresGravityAndSetsHangStop) {
  StopClimbAt();
  Steps(1);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_EQ(OnAll("hang_stop"), Five(true));
  EXPECT_FALSE(player->hang);
}

TEST_F(HangTest, TheHangStateNeedsNoHubToBeSafe) {
  // Leaving or entering the state with the hub's references unset changes nothing and
  // does not crash.
  gm->movement = nullptr;
  gm->horder = nullptr;
  // Running() reads the fixture's own pointers, not the hub's, so it still sees both components
  // and can tell that neither flag was touched.
  Stand_Hang_Behaviour::Hold(true);
  EXPECT_TRUE(Running());
}

// How the bar slides for each choice of axes, from where it stands relative to the dude.
struct SlideCase {
  const char* name;
  bool x, z;
  Vec3 barOffset;
  bool attaches;  // within a second at 10 units per second
};

class ClimbSlide : public HangTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(ClimbSlide, TheBarLinesUpOnItsAxisOrStays) {
  const SlideCase& c = GetParam();
  Climb* climb = ClimbAt(c.barOffset, c.x, c.z);
  Ref<GameObject> volume = &climb->gameObject();
  GameObject* bar = climb->turba.Get();
  const Vec3 start = bar->transform().position();
  Steps(1);
  Seconds(1.0);
  EXPECT_EQ(bar->transform().parent() == &dude->transform(), c.attaches);
  EXPECT_EQ(!volume, c.attaches);
  const Vec3 dudeAt = dude->transform().position();
  const Vec3 at = bar->transform().position();
  if (!c.x && !c.z) {
    EXPECT_EQ(at, start);
    return;
  }
  EXPECT_FLOAT_EQ(at.y, start.y) << "the bar keeps its height";
  // A single axis ends in line with the dude while the other keeps its starting value. With both
  // set, just the height and the attachment are checked: from {4, 2.3, 1} z is in line after 0.1
  // s, when x still has about 3 units to go, and the slide ends there.
  if (c.x && !c.z) {
    EXPECT_NEAR(at.x, dudeAt.x, 1e-3f);
    EXPECT_FLOAT_EQ(at.z, start.z);
  }
  if (c.z && !c.x) {
    EXPECT_NEAR(at.z, dudeAt.z, 1e-3f);
    EXPECT_FLOAT_EQ(at.x, start.x);
  }
}

TEST_F(HangTest, TheBarSlidesAlongTheVolumesOwnAxisWhereverTheVolumeIsTurned) {
  // A stretch heading diagonally: the volume turned as the path is there.
  Climb* climb = ClimbAt({0, 0, 0}, true, false);
  const Quat turn = math::Euler({0, 38.5f, 0});
  climb->transform().SetRotation(turn);
  GameObject* bar = climb->turba.Get();
  const Vec3 right = turn * math::kRight, ahead = turn * math::kForward;
  // Placed after the turn, because turning the parent volume would swing the bar with it. The bar
  // starts 3 units across the path, 1.2 ahead and 2.3 up; just the 3 should vanish.
  bar->transform().SetPosition(dude->transform().position() + right * 3.0f + ahead * 1.2f +
                               Vec3{0, 2.3f, 0});
  Steps(1);
  Seconds(1.0);
  ASSERT_EQ(bar->transform().parent(), &dude->transform());
  const Vec3 off = bar->transform().position() - dude->transform().position();
  // Each dot product measures the offset along one of the volume's directions; world x and z would
  // mix the two at this angle.
  EXPECT_NEAR(glm::dot(off, right), 0.0f, 1e-3f) << "in line with the dude across the path";
  EXPECT_NEAR(glm::dot(off, ahead), 1.2f, 1e-3f) << "still ahead of it by as much as before";
}

TEST_F(HangTest, ABarAlreadyInLineAttachesInTheFirstFrame) {
  // z is 1.5 away but not chosen, so it does not hold up the attachment.
  Climb* climb = ClimbAt({0, 2.3f, 1.5f}, true, false);
  Ref<GameObject> bar = climb->turba;
  Steps(1);  // entry, and the first frame's update
  EXPECT_EQ(bar->transform().parent(), &dude->transform());
}

TEST_F(HangTest, WithBothAxesTheSecondStillTakesItsStepOnTheFrameTheFirstLinesUp) {
  Climb* climb = ClimbAt({0, 2.3f, 1.5f}, true, true);
  Ref<GameObject> bar = climb->turba;
  const Vec3 start = bar->transform().position();
  // One update's worth of travel. Were the slide cut short as soon as x attached the bar, z would
  // not have moved at all.
  const float step = climb->speed * Time::kFixedStep;
  Steps(1);  // entry, and the first frame's update: x is in line at once
  EXPECT_EQ(bar->transform().parent(), &dude->transform());
  EXPECT_NEAR(start.z - bar->transform().position().z, step, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, ClimbSlide,
    ::testing::Values(SlideCase{"AlongX", true, false, {-3, 2.3f, 0.5f}, true},
                      SlideCase{"AlongZ", false, true, {0.5f, 2.3f, 3}, true},
                      SlideCase{"BothAttachOnTheFirstAxisInLine", true, true, {4, 2.3f, 1}, true},
                      SlideCase{"NeitherNeverMoves", false, false, {3, 2.3f, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace df::game::test
