// The dude's five controllers: the same parameters and state machine on each, and clips that
// really move the limbs of the spawned figure.
#include <string>
#include <vector>

#include "DudeTestKit.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Assets.h"

namespace df::game::test {
namespace {

// Drives the dude's animation controllers through their parameters and checks the states they
// reach, then checks on a spawned figure that the clips turn real limbs. The parameterised tests
// load one controller at a time onto a bare object, so they cover the state machine and no limb.
// Parameters take effect only when frames run, so every expectation follows a call that advances
// time.
const char* const kControllers[] = {"thin_feet_body_animator", "fat_feet_animator",
                                    "muscle_feet_animator", "fat_hand_animator",
                                    "muscle_hand_animator"};

class DudeController : public DudeTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The asset root has to be set before the controller is loaded, because the path is relative to
  // it.
  DudeController() {
    Assets::SetRoot(DF_ASSETS_DIR);
    controller = AnimatorController::Load(std::string("anim/") + GetParam() + ".json");
    GameObject* go = world.CreateObject("Rig");
    animator = go->AddComponent<Animator>();
    animator->controller = controller;
  }
  const std::string& State() const { return animator->currentStateName(); }
  // Sets a bool and runs frames until the machine has settled.
  void Set(const char* name, bool value) {
    animator->SetBool(name, value);
    Frames(2);
  }

  AnimatorControllerPtr controller;
  Animator* animator = nullptr;
};

TEST_P(DudeController, DeclaresEveryParameterTheGameSets) {
  // Equal counts, plus every reference name found with the same type, leave no room for an extra
  // or renamed parameter in a controller.
  const auto reference = AnimatorController::Parse(kDudeParameters, "reference.json");
  ASSERT_EQ(controller->parameters.size(), reference->parameters.size());
  for (const AnimParameter& want : reference->parameters) {
    const int i = controller->ParameterIndex(want.name);
    ASSERT_GE(i, 0) << want.name;
    EXPECT_EQ(controller->parameters[i].type, want.type) << want.name;
  }
  EXPECT_TRUE(controller->parameters[controller->ParameterIndex("stand")].defaultBool)
      << "the dude stands until the finger comes down";
  const int hang = controller->StateIndex("hang");
  ASSERT_GE(hang, 0);
  EXPECT_EQ(controller->states[hang].behaviours, std::vector<std::string>{"Stand_Hang_Behaviour"});
}

TEST_P(DudeController, RunsCrawlsAndDies) {
  Frames(1);
  EXPECT_EQ(State(), "stand");
  // Clearing "stand" is not enough to run: "start" must be set as well, and the state stays at
  // "stand" until then.
  Set("stand", false);
  EXPECT_EQ(State(), "stand") << "the run waits for its start";
  Set("start", true);
  EXPECT_EQ(State(), "run");
  Set("air", true);
  EXPECT_EQ(State(), "air");
  Set("air", false);
  EXPECT_EQ(State(), "run");
  Set("crawl", true);
  EXPECT_EQ(State(), "crawl");
  // "crawl" is still set, so standing still leads to the crawling idle state and not back to
  // "stand".
  Set("stand", true);
  EXPECT_EQ(State(), "crawl_idle");
  Set("stand", false);
  EXPECT_EQ(State(), "crawl");
  Set("die", true);
  EXPECT_EQ(State(), "die");
  // Tries a bool and a trigger that lead out of "run" in the next test, with "start" and "crawl"
  // still set, so any transition leaving "die" would show.
  Set("zagwar", true);
  animator->SetTrigger("hang");
  Frames(3);
  EXPECT_EQ(State(), "die") << "nothing leaves death";
}

TEST_P(DudeController, CheersAndHangsThenRunsOn) {
  animator->SetBool("start", true);
  Set("stand", false);
  ASSERT_EQ(State(), "run");
  // A trigger starts the cheer and no parameter ends it: the state goes back to "run" by itself
  // within a second. Hanging differs, as "hang" passes into "hanging" by itself but stays there
  // until "hang_stop" is set.
  animator->SetTrigger("happy");
  Frames(1);
  EXPECT_EQ(State(), "happy");
  Seconds(1.0);
  EXPECT_EQ(State(), "run");

  animator->SetTrigger("hang");
  Frames(1);
  EXPECT_EQ(State(), "hang");
  Seconds(1.0);
  EXPECT_EQ(State(), "hanging");
  Set("hang_stop", true);
  EXPECT_EQ(State(), "run");

  Set("zagwar", true);
  EXPECT_EQ(State(), "zagwar");
}

TEST_P(DudeController, CrawlingDudeAtTheMachineSitsOnItsStumps) {
  animator->SetBool("start", true);
  animator->SetBool("crawl", true);
  Set("stand", false);
  ASSERT_EQ(State(), "crawl");
  animator->SetTrigger("sad");
  Frames(1);
  EXPECT_EQ(State(), "crawl_sad");
  Seconds(1.0);
  EXPECT_EQ(State(), "crawl");
  // Set without running a frame, so the machine first sees "zagwar" together with "stand_crawl".
  // From "run", "zagwar" alone leads to the "zagwar" state.
  animator->SetBool("zagwar", true);
  Set("stand_crawl", true);
  EXPECT_EQ(State(), "stand_crawl");
}

INSTANTIATE_TEST_SUITE_P(Five, DudeController, ::testing::ValuesIn(kControllers),
                         [](const auto& info) { return std::string(info.param); });

// The spawned figure: running swings the legs and arms of every rig, crawling lowers the hips.
TEST_F(DudeTest, ClipsMoveTheLimbsOfTheSpawnedFigure) {
  Assets::SetRoot(DF_ASSETS_DIR);
  world.DestroyImmediate(dude);
  GameObject* figure = Instantiate(LoadTemplate("templates/dude.json"), {0, 0, 0}, math::kIdentity);
  Player* p = figure->GetComponent<Player>();
  Transform& root = figure->transform();
  // The left leg and left shoulder of the thin, fat and muscle variants, so a controller that
  // fails to move its rig shows up by the limb's path.
  const char* const limbs[] = {"Model/Body/Hips/ThinLegL", "Model/Body/Hips/FatLegs/LegL",
                               "Model/Body/Hips/MuscleLegs/LegL", "Model/Body/Hips/Spine/ShoulderL",
                               "Model/Body/Hips/Spine/FatHands/ShoulderL",
                               "Model/Body/Hips/Spine/MuscleHands/ShoulderL"};
  for (const char* limb : limbs) ASSERT_NE(root.Find(limb), nullptr) << limb;
  Transform* hips = root.Find("Model/Body/Hips");

  p->SetAnimatorsBool("start", true);
  p->SetAnimatorsBool("stand", false);
  // Lets the run begin before the starting rotations are copied; otherwise the change of state
  // itself could count as swing.
  Frames(2);
  std::vector<Quat> before;
  for (const char* limb : limbs) before.push_back(root.Find(limb)->localRotation());
  // Half a stride puts a limb far from where it was, while a full one would bring it back and make
  // the angle small.
  Seconds(0.3);  // half a stride
  for (std::size_t i = 0; i < std::size(limbs); ++i) {
    EXPECT_GT(math::Angle(before[i], root.Find(limbs[i])->localRotation()), 30.0f) << limbs[i];
  }
  // Despite its name, this is the hip height in the middle of the run, the pose the crawl is
  // compared with.
  const float standing = hips->localPosition().y;
  p->SetAnimatorsBool("crawl", true);
  Frames(2);
  EXPECT_LT(hips->localPosition().y, standing - 0.3f);
}

}  // namespace
}  // namespace df::game::test
