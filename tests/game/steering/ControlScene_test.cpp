// The controls as a scene file sets them up: a joystick on a canvas steering an object, a
// sculpted mesh, and the load errors of bad values.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputRegistration.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/CurveSculptModifier.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/DynamicJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "game/steering/ControllerJoystickSmooth.h"
#include "tests/game/steering/SteeringTestKit.h"
#include "game/ui/HUDPanel.h"

namespace df::game::test {
namespace {

// StickArea refers to ids 3 and 4, which come later in the text as its own descendants, so
// references must work whatever the order of the objects. Its anchors cover the lower half of the
// canvas. The Walker is given no joystick here. The Leg's curve rises from 0 to 0.5 and is scaled
// by 2.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"class": "Canvas"}, {"class": "RectTransform"}],
   "children": [
    {"name": "StickArea", "id": 2, "components": [
      {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}},
      {"class": "DynamicJoystick", "fields": {"handleRange": 100, "deadZone": 0.1, "axisOptions": "Horizontal",
        "snapX": true, "background": {"ref": 3}, "handle": {"ref": 4}}}],
     "children": [{"name": "Base", "id": 3, "components": [
        {"class": "RectTransform", "fields": {"sizeDelta": [220, 220]}},
        {"class": "Image", "fields": {"color": [1, 1, 1, 0.35], "cornerRadius": 110}}],
       "children": [{"name": "Knob", "id": 4, "components": [
          {"class": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
          {"class": "Image", "fields": {"cornerRadius": 50}}]}]}]}]},
  {"name": "Walker", "components": [{"class": "ControllerJoystickSmooth",
     "fields": {"controllerDirection": "Line", "moveSpeed": 5, "range": 3}}]},
  {"name": "Leg", "components": [{"class": "MeshRenderer", "fields": {"mesh": "cylinder"}},
     {"class": "MeshDeformer"},
     {"class": "CurveSculptModifier", "fields": {"xOffsetAxis": "Y", "xOffsetCurve": [[0, 0], [1, 0.5]],
       "xOffsetAmount": 2, "sculptFromCentre": true}}]}
]})";

class ControlSceneTest : public SteeringTest {
 protected:
  // The class names in a scene text must be registered before it is parsed. The error cases below
  // rely on this as well: without it they would fail on an unknown class before reaching the bad
  // field.
  ControlSceneTest() {
    RegisterRenderComponents();
    RegisterServiceComponents();
    RegisterUiComponents();
    RegisterInputComponents();
    RegisterGameComponents();
  }
  GameObject* Named(const std::string& name) const {
    // Returns the first object with that name, or null when there is none, so names must be unique
    // within a test scene, and a caller that uses the result directly relies on the object being
    // there.
    for (const auto& go : world.objects()) {
      if (go->name == name) return go.get();
    }
    return nullptr;
  }
};

TEST_F(ControlSceneTest, AJoystickOnACanvasSteersAndASculptShapesItsMesh) {
  BuildHub();
  BuildScene(*ParseSceneFile(kScene, "scenes/controls.json"), world);
  auto* stick = Named("StickArea")->GetComponent<DynamicJoystick>();
  auto* walker = Named("Walker")->GetComponent<ControllerJoystickSmooth>();
  // Both pointers are used below, so a missing component must end the test here.
  ASSERT_TRUE(stick && walker);
  EXPECT_EQ(walker->controllerDirection, ControllerDirection::Line);
  EXPECT_EQ(stick->background.Get(), Named("Base"));
  // Raised by hand in place of the game's own level start; after it the walker holds the joystick
  // from the canvas, though the scene text never links the two.
  HUDPanel::LevelStart.Raise();
  ASSERT_EQ(walker->joystick.Get(), stick);

  Frames(1);  // the first layout
  Down(270, 200);  // in the lower half: the stick's
  Frames(1);
  Move(290, 260);  // mostly up, but the stick reads across only, snapped: h = 1
  Frames(1);
  // The travel is 20 px across and 60 px up. The axis option drops the upward part, and snapping
  // turns the small sideways part into a full 1.
  EXPECT_EQ(stick->Direction(), Vec2(1, 0));
  Seconds(0.2);
  // At a moveSpeed of 5, full speed would cover 1 unit in 0.2 s; asking for half of that leaves
  // room for a smoothed start and stays well inside the range of 3.
  EXPECT_GT(walker->transform().position().x, 0.5f) << "running along the right arm";
  EXPECT_EQ(walker->transform().position().z, 0.0f);

  // The cylinder (radius 0.5, y from -1 to 1) swells towards the top by up to 1.
  EXPECT_NEAR(Named("Leg")->GetComponent<MeshRenderer>()->mesh->boundsMax.x, 1.5f, 1e-4f);
}

TEST_F(ControlSceneTest, TheShippedJoystickTemplateShowsItsBaseUnderTheThumbOnlyWhileHeld) {
  // The template must come from the real assets folder. The root is put back right after the
  // build, before an assertion can leave the test, so later tests find the usual one.
  Assets::SetRoot(DF_ASSETS_DIR);
  BuildScene(*ParseSceneFile(R"({"objects": [{"name": "Canvas", "components": [{"class": "Canvas"},
      {"class": "RectTransform"}], "children": [{"template": "templates/ui/joystick.json"}]}]})",
                             "scenes/stick.json"),
             world);
  Assets::SetRoot("assets");
  GameObject* base = Named("Base");
  auto* stick = Named("Joystick")->GetComponent<DynamicJoystick>();
  ASSERT_TRUE(base && stick);
  Frames(1);
  // The base is hidden from the first frame, before any press, not just after a release.
  EXPECT_FALSE(base->activeSelf());
  Down(100, 150);
  Frames(1);
  Move(100 + 30, 150);  // 120 units at half a pixel a unit: 60 px is full deflection
  Frames(1);
  EXPECT_TRUE(base->activeSelf());
  // 30 px of travel out of 60 px for full deflection gives 0.5.
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
  UiLayout::Update(world);  // as the renderer lays out before it draws
  // The rectangle's x is its left edge, so half the width of 58 is added to get the centre, which
  // must be at the finger: 100 + 30 = 130.
  EXPECT_NEAR(Named("Knob")->GetComponent<RectTransform>()->ScreenRect().x + 29.0f, 130.0f, 0.5f)
      << "the knob (58 px across) is centred under the finger";
  Up();
  Frames(1);
  EXPECT_FALSE(base->activeSelf());
}

// One load-error case. The component is a whole JSON object pasted into the scene text, the field
// is the text the message must contain, and the name becomes part of the test's name, so it may
// hold only letters and digits.
struct BadValue {
  const char* name;
  const char* component;
  const char* field;
};

// Adding the parameter interface to the existing fixture keeps its registrations, which a plain
// parameterised test class would not have.
class ControlSceneErrors : public ControlSceneTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(ControlSceneErrors, NameTheFileObjectAndField) {
  // The bad component sits on a child, so the message has to give the path Rig/Part and not just
  // the object's own name.
  const std::string text = R"({"objects": [{"name": "Rig", "children": [{"name": "Part", "components": [)" +
                           std::string(GetParam().component) + "]}]}]}";
  try {
    (void)ParseSceneFile(text, "scenes/bad.json");
    // FAIL returns from the test without throwing, so the handler below sees nothing but a real
    // load error.
    FAIL() << "loaded without error";
  } catch (const LoadError& e) {
    const std::string message = e.what();
    // Looks for the three parts separately, leaving the wording of the message free to change. A
    // missing part does not stop the loop, so one run reports whatever is absent.
    for (const std::string& part : {std::string("scenes/bad.json"), std::string("Rig/Part"),
                                   std::string(GetParam().field)}) {
      EXPECT_NE(message.find(part), std::string::npos) << "missing \"" << part << "\" in: " << message;
    }
  }
}

// Each case is well-formed JSON with one wrong value: a name outside its set of choices, a curve
// key of three numbers where a pair is needed, or text or a boolean in place of a number.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlSceneErrors,
    ::testing::Values(
        BadValue{"UnknownAxis", R"({"class": "CurveSculptModifier", "fields": {"xOffsetAxis": "W"}})", "xOffsetAxis"},
        BadValue{"CurveKeyNotAPair", R"({"class": "CurveSculptModifier", "fields": {"yOffsetCurve": [[0, 1, 2]]}})", "yOffsetCurve"},
        BadValue{"UnknownDirection", R"({"class": "ControllerJoystickSmooth", "fields": {"controllerDirection": "Sideways"}})", "controllerDirection"},
        BadValue{"JoystickRangeNotANumber", R"({"class": "DynamicJoystick", "fields": {"handleRange": "wide"}})", "handleRange"},
        BadValue{"SwipeDistanceNotANumber", R"({"class": "SwipeDetector", "fields": {"minDistance": true}})", "minDistance"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace df::game::test
