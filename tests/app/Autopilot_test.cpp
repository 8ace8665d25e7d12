// The autopilot on a small level: it starts the run once it is released, steers the dude past
// the saws only by dragging the pointer, and lifts the finger at the end of the path.
#include "app/Autopilot.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimRegistration.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "game/GameRegistration.h"
#include "game/dude/Order.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/steering/Movement.h"
#include "tests/EngineHost.h"

namespace df::app {
namespace {

using namespace df::game;

constexpr float kFrame = 1.0f / 60;

// Saws in the middle, on the left and on the right, with a jump pad between: no lane stays
// free all the way, so passing needs steering both ways.
constexpr const char* kLevel = R"({
  "path": {"points": [[0, 0, 0], [0, 0, 30], [0, 0, 60]]},
  "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
  "strips": [{"template": "templates/level/ground.json", "from": 0, "to": 60, "width": 8}],
  "items": [
    {"template": "templates/level/saw.json", "at": 10},
    {"template": "templates/level/saw.json", "at": 20, "offset": -2.5},
    {"template": "templates/level/saw.json", "at": 20, "offset": 0.5},
    {"template": "templates/level/jump_pad.json", "at": 30, "scale": [3, 1, 1]},
    {"template": "templates/level/saw.json", "at": 42, "offset": 2.5},
    {"template": "templates/level/saw.json", "at": 42, "offset": -0.5},
    {"template": "templates/level/finish_place.json", "at": 55, "name": "Finish"}]})";

// A saw in the middle, passed on the right; the next saw, on the right, comes into view just as
// the dude is beside the first one. The way to the left crosses the first saw's place, so it
// may be taken only once that saw is behind the dude, however quickly the finger moves.
constexpr const char* kCrossing = R"({
  "path": {"points": [[0, 0, 0], [0, 0, 30], [0, 0, 60]]},
  "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
  "strips": [{"template": "templates/level/ground.json", "from": 0, "to": 60, "width": 8}],
  "items": [
    {"template": "templates/level/saw.json", "at": 10},
    {"template": "templates/level/saw.json", "at": 25.5, "offset": 2},
    {"template": "templates/level/finish_place.json", "at": 55, "name": "Finish"}]})";

// A body row, then a leg row with a saw close behind its middle and one behind each side.
constexpr const char* kGateLevel = R"({
  "path": {"points": [[0, 0, 0], [0, 0, 30], [0, 0, 50]]},
  "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
  "strips": [{"template": "templates/level/ground.json", "from": 0, "to": 50, "width": 8}],
  "items": [
    {"template": "templates/gates/body_row.json", "at": 10},
    {"template": "templates/gates/leg_row.json", "at": 22},
    {"template": "templates/level/saw.json", "at": 28},
    {"template": "templates/level/saw.json", "at": 30, "offset": -2.6},
    {"template": "templates/level/saw.json", "at": 30, "offset": 2.6},
    {"template": "templates/level/finish_place.json", "at": 45, "name": "Finish"}]})";

// Counts the taps a button passes on.
struct TapCounter : Component {
  int taps = 0;
  void Tap() { ++taps; }
};

class AutopilotTest : public ::testing::Test, protected df::test::EngineHost {
 protected:
  AutopilotTest() {
    Input::SetScreenSize(540, 960);
    Log::SetStderrLevel(LogLevel::Silent);
    RegisterPhysicsComponents();
    RegisterAnimComponents();
    RegisterRenderComponents();
    RegisterServiceComponents();
    RegisterGameComponents();
    RegisterUiComponents();
    Registry::Class<TapCounter>("TapCounter").Op("Tap", &TapCounter::Tap);
    Assets::SetRoot(DF_ASSETS_DIR);
    Input::SetSource(&autopilot);
  }
  ~AutopilotTest() override {
    Input::SetSource(nullptr);
    world.Clear();
  }

  void Build(const char* level = kLevel) {
    World::ActivationBatch batch(world);
    gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
    GameObject* runner = world.CreateObject("Runner");
    movement = runner->AddComponent<Movement>();
    movement->speed = 6.0f;
    movement->crawl_speed = 3.0f;
    GameObject* holder = world.CreateObject("HolderPlayer", &runner->transform());
    dude = world.CreateObject("Dude", &holder->transform());
    dude->tag = "Player";
    auto* body = dude->AddComponent<Rigidbody>();
    body->freezeRotation = true;
    body->useGravity = false;
    auto* capsule = dude->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.6f);
    capsule->SetCenter({0, 0.8f, 0});
    player = dude->AddComponent<Player>();
    player->jump_force = 600.0f;
    GameObject* indicator = world.CreateObject("Indicator", &holder->transform());
    indicator->transform().SetLocalPosition({0, 0, 2});
    steering = dude->AddComponent<ControllerFollowFinger>();
    steering->moveStepUnit = {7, 10};
    steering->indicatorChild = indicator;
    gm->movement = movement;
    gm->horder = steering;
    gm->player = player;
    batch.Close();
    (void)Instantiate(ParseTemplateJson(nlohmann::json::parse(level), "levels/test.json"));
  }

  Autopilot autopilot;
  GameManager* gm = nullptr;
  Movement* movement = nullptr;
  ControllerFollowFinger* steering = nullptr;
  Player* player = nullptr;
  GameObject* dude = nullptr;
};

struct Course {
  const char* name;
  const char* level;
  int fps;  // the desktop build runs at whatever rate the display gives
  bool jumpPad;
};

class AutopilotCourse : public AutopilotTest, public ::testing::WithParamInterface<Course> {};

TEST_P(AutopilotCourse, StartsWhenReleasedSteersPastEverySawAndStopsAtTheEnd) {
  const Course& c = GetParam();
  const float frame = 1.0f / static_cast<float>(c.fps);
  Build(c.level);
  for (int i = 0; i < 30; ++i) engine.RunFrame(frame);
  EXPECT_FALSE(Input::PointerHeld()) << "no press before the run is released";

  gm->allow_move = true;
  engine.RunFrame(frame);
  EXPECT_TRUE(Input::PointerDown()) << "the press that starts the run";
  gm->SetState(GameState::Play);  // what the HUD does with that press

  bool jumped = false;
  for (int i = 0; i < c.fps * 14; ++i) {
    engine.RunFrame(frame);
    jumped = jumped || player->jump;
    ASSERT_FALSE(player->no_leg) << "cut by a saw at " << movement->distanceTravelled
                                 << " units, " << dude->transform().localPosition().x
                                 << " across";
  }
  EXPECT_EQ(jumped, c.jumpPad) << "the jump pad was met";
  // Every course ends with its finish place 5 units before the end of the path.
  EXPECT_TRUE(gm->CheckState(GameState::Completed)) << "the run reaches the finish";
  EXPECT_FALSE(Input::PointerHeld()) << "the finger is lifted at the end";
  const float length = movement->pathCreator->length();
  EXPECT_GE(movement->distanceTravelled, length - Autopilot::kStopBeforeEnd - 1.0f);
  EXPECT_LT(movement->distanceTravelled, length);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotCourse,
                         ::testing::Values(Course{"SawsAndPad", kLevel, 60, true},
                                           Course{"SawsAndPadAt144Fps", kLevel, 144, true},
                                           Course{"CrossingBehindASaw", kCrossing, 60, false},
                                           Course{"CrossingBehindASawAt144Fps", kCrossing, 144,
                                                  false}),
                         [](const ::testing::TestParamInfo<Course>& info) {
                           return std::string(info.param.name);
                         });

// For each ordered letter the autopilot runs through the fitting gate of each row, wherever the
// row put it, and still passes the saws behind the leg row.
class AutopilotGates : public AutopilotTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutopilotGates, TakesTheGateThatFitsTheOrderInEveryRow) {
  Order* order = world.CreateObject("Order")->AddComponent<Order>();
  order->Leg_Mat = order->Hand_Mat = order->Body_Mat = GetParam();
  order->Leg_Type = order->Hand_Type = "muscle";
  Build(kGateLevel);
  gm->allow_move = true;
  engine.RunFrame(kFrame);
  // What the HUD does with the press that starts the run: Play, and the steering's anchor.
  gm->SetState(GameState::Play);
  steering->GetDistanceMove();
  for (int i = 0; i < 60 * 7; ++i) {
    engine.RunFrame(kFrame);
    ASSERT_FALSE(player->no_leg) << "cut at " << movement->distanceTravelled;
  }
  ASSERT_GT(movement->distanceTravelled, 32.0f);
  EXPECT_EQ(player->Body_Mat, GetParam());
  EXPECT_EQ(player->Leg_Mat, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Letters, AutopilotGates, ::testing::Values("A", "B", "C"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(AutopilotTest, TapsAShownButtonOnceAfterALookAndLeavesItAloneDuringTheRun) {
  const auto scene = ParseSceneFile(R"({"objects": [
    {"name": "Hub", "components": [{"class": "GameManager", "fields": {"gameState": "GameOver"}},
                                   {"class": "TapCounter", "id": 1}]},
    {"name": "Canvas", "components": [{"class": "Canvas"}, {"class": "RectTransform"}],
     "children": [{"name": "Replay", "components": [
        {"class": "RectTransform", "fields": {"anchorMin": [0.5, 0.2], "anchorMax": [0.5, 0.2],
                                              "sizeDelta": [400, 160]}},
        {"class": "Image"},
        {"class": "Button", "fields": {"onClick": [{"target": {"ref": 1}, "operation": "Tap"}]}}]}]}
  ]})", "scenes/panel.json");
  BuildScene(*scene, world);
  auto* counter = FindObjectOfType<TapCounter>();
  gm = GameManager::Instance();
  ASSERT_TRUE(counter && gm);

  for (int i = 0; i < 12; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(counter->taps, 0) << "looked at before it is tapped";
  for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(counter->taps, 1);

  // In a run the finger is the dude's: the button is not tapped.
  gm->SetState(GameState::Play);
  for (int i = 0; i < 300; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(counter->taps, 1);
}


// A magnet in the middle of the path: the autopilot swerves round it only when the part it
// takes counts, for the order or for a hang stretch further on.
struct MagnetCase {
  const char* name;
  const char* magnet;  // template
  bool headFits;       // the dude's head letter is the ordered one
  bool hangAhead;
  bool kept;           // the part is still on the dude after the magnet
};

class AutopilotMagnet : public AutopilotTest, public ::testing::WithParamInterface<MagnetCase> {};

TEST_P(AutopilotMagnet, PassesBesideAMagnetOnlyWhenItsPartCounts) {
  const MagnetCase& c = GetParam();
  Order* order = world.CreateObject("Order")->AddComponent<Order>();
  order->Leg_Mat = order->Hand_Mat = order->Body_Mat = "B";
  order->Leg_Type = order->Hand_Type = "fat";
  const std::string level = std::string(R"({
  "path": {"points": [[0, 0, 0], [0, 0, 40]]},
  "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
  "strips": [{"template": "templates/level/ground.json", "from": 0, "to": 40, "width": 8}],
  "items": [{"template": "templates/level/)") + c.magnet + R"(.json", "at": 16})" +
                            (c.hangAhead ? R"(, {"template": "templates/level/hang_start.json", "at": 30})" : "") +
                            R"(, {"template": "templates/level/finish_place.json", "at": 35, "name": "Finish"}]})";
  Build(level.c_str());
  player->head_d = false;
  (c.headFits ? player->head_b : player->head_a) = true;
  player->Head_Mat = c.headFits ? "B" : "A";
  gm->allow_move = true;
  engine.RunFrame(kFrame);
  gm->SetState(GameState::Play);
  steering->GetDistanceMove();
  while (movement->distanceTravelled < 20.0f && Time::frameTime() < 10.0) engine.RunFrame(kFrame);
  ASSERT_GE(movement->distanceTravelled, 20.0f);
  const bool lost = std::string(c.magnet) == "magnet_head" ? player->no_head : player->no_hand;
  EXPECT_EQ(!lost, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, AutopilotMagnet,
    ::testing::Values(MagnetCase{"AFittingHeadIsKept", "magnet_head", true, false, true},
                      MagnetCase{"AnOtherHeadIsNotWorthASwerve", "magnet_head", false, false, false},
                      MagnetCase{"HandsAHangAheadNeedsAreKept", "magnet_hands", false, true, true},
                      MagnetCase{"HandsThatCountForNothingAreLetGo", "magnet_hands", false, false,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace df::app
