// Animators in scene files: the controller field is loaded while the scene is parsed, game
// components reach animators by reference, and a bad controller fails the scene load.
#include <gtest/gtest.h>

#include <string>

#include "AnimTestKit.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Template.h"

namespace df {
namespace {

using animtest::AnimFixture;

// A game script that drives an animator it is given in the scene.
class Starter : public Component {
 public:
  Ref<Animator> machin_dude;
  void Start() override { machin_dude->SetBool("start_machin", true); }
};

// The operations the fixture controller's clip calls, so that the controller passes its
// load-time check that some class has each of them (each test runs in a process of its own).
class MachineOps : public Component {
 public:
  void Op() {}
};

class AnimatorSceneTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    Registry::Class<Starter>("AnimTestStarter").Field("machin_dude", &Starter::machin_dude);
    auto ops = Registry::Class<MachineOps>("AnimTestSceneMachine");
    for (const char* name : {"Head", "Hand", "Chen", "Leg", "Starting_dude"}) ops.Op(name, &MachineOps::Op);
    ClearLoadedFiles();
  }
  static std::string Scene(const std::string& controllerValue) {
    return R"({"objects": [
      {"name": "Game", "components": [
        {"class": "AnimTestStarter", "fields": {"machin_dude": {"ref": 2}}}]},
      {"name": "Machine", "id": 1, "components": [
        {"class": "Animator", "id": 2, "fields": {"controller": )" + controllerValue + R"(}}]}]})";
  }
};

TEST_F(AnimatorSceneTest, SceneAnimatorPlaysItsControllerAndScriptsReachIt) {
  const auto scene = ParseSceneFile(Scene(R"("anim/machine.json")"), "scenes/test.json");
  BuildScene(*scene, world);
  auto* animator = world.Find("Machine")->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->controller, AnimatorController::Load("anim/machine.json"));
  Frames(2);  // Start sets the bool before the animator's first update
  EXPECT_EQ(animator->currentStateName(), "Opening");
}

TEST_F(AnimatorSceneTest, CopyOfAPlayingAnimatorStartsOverWithTheDefaults) {
  const auto scene = ParseSceneFile(Scene(R"("anim/machine.json")"), "scenes/test.json");
  BuildScene(*scene, world);
  GameObject* machine = world.Find("Machine");
  Frames(4);
  ASSERT_EQ(machine->GetComponent<Animator>()->currentStateName(), "Opening");

  GameObject* copy = Instantiate(*machine, Vec3{5, 0, 0}, math::kIdentity);
  auto* animator = copy->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->controller, machine->GetComponent<Animator>()->controller);
  EXPECT_FALSE(animator->GetBool("start_machin"));
  Frames(3);
  EXPECT_EQ(animator->currentStateName(), "Closed");
}

TEST_F(AnimatorSceneTest, BadControllerFailsTheSceneParseNamingBothFiles) {
  struct Case {
    const char* value;
    const char* message;  // a part of the one-line error, after the scene's own location
  };
  const Case cases[] = {
      {R"("anim/nowhere.json")", "anim/nowhere.json: cannot read"},
      {R"("anim/clips/broken.json")", "anim/clips/broken.json: length: unknown key"},
      {R"("anim/bad_controller.json")",
       "anim/bad_controller.json: transitions[0].conditions[0]: param: unknown parameter \"stat\""},
      {"42", "expected the asset path of a controller file, got number 42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    try {
      (void)ParseSceneFile(Scene(c.value), "scenes/test.json");
      ADD_FAILURE() << "no error";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, "scenes/test.json") << e.what();
      EXPECT_EQ(e.objectPath, "Machine") << e.what();
      EXPECT_NE(e.field.find("controller"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace df
