// The game scene as players meet it: home panel, play button, HUD, the machine's opening and the
// release of the run, the skip after a won level, and the same run through the program's trace.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Demo.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SplinePath.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PanelManager.h"
#include "game/ui/HUDPanel.h"

#include "AppRun.h"
#include "tests/app/GameSceneFixture.h"

namespace df::game {
namespace {

constexpr float kFrame = 1.0f / 60;

// The game scene loaded the way the app loads it, driven frame by frame from the test.
class GameScene : public app::test::GameSceneFixture {
 protected:
  void Load() {
    SceneManager::LoadScene("game");
    SceneManager::ApplyPending();
  }
  void Frame() { engine.RunFrame(kFrame); }
  // Runs frames until the game clock has passed `t` seconds since the scene's load.
  void RunUntil(double t) {
    while (Time::frameTime() - loadedAt < t - 1e-6) Frame();
  }
  // Runs frames until `done` holds (at most `limit` seconds); returns the game time since the
  // load at which it first held, or -1.
  template <class Pred>
  double TimeWhen(Pred done, double limit = 10.0) {
    const double until = Time::frameTime() + limit;
    while (Time::frameTime() < until) {
      Frame();
      if (done()) return Time::frameTime() - loadedAt;
    }
    return -1;
  }
  static GameObject* Find(const char* name) { return GameObject::Find(name); }
  static bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
  // The screen centre of an object's laid-out rectangle.
  Vec2 CentreOf(const char* name) {
    UiLayout::Update(world);
    GameObject* go = Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go) return {};
    const UiRect r = go->GetComponent<RectTransform>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void Press(Vec2 at) { Input::Push({PointerEvent::Kind::Down, at}); }
  void Release(Vec2 at) { Input::Push({PointerEvent::Kind::Up, at}); }
  void Tap(Vec2 at) {
    Press(at);
    Frame();
    Release(at);
    Frame();
  }

  double loadedAt = 0;
};

TEST_F(GameScene, FromAnEmptyStorePlayButtonHudMachineAndTheFirstTouch) {
  Load();
  loadedAt = Time::frameTime();
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  PanelManager* panels = gm->panelManager.Get();
  ASSERT_NE(panels, nullptr);
  Frame();
  EXPECT_TRUE(gm->CheckState(GameState::Start));
  EXPECT_TRUE(Active(panels->homePanel));
  EXPECT_FALSE(Active(panels->hudPanel));
  EXPECT_TRUE(gm->path) << "the spawned level handed its path to the hub";

  // The play button shows at 0.8 s; a press before then reaches nothing. On a 540 × 960
  // screen it is centred at (270, 165): reference (540, 330) at half scale.
  const Vec2 play{270, 165};
  RunUntil(0.5);
  EXPECT_EQ(UiHitTest::ButtonAt(world, play), nullptr);
  Tap(play);
  const double shown = TimeWhen([] { return Find("PlayButton") != nullptr; });
  EXPECT_NEAR(shown, 0.8, 1.5 * kFrame);
  EXPECT_TRUE(Active(panels->homePanel)) << "the early press did nothing";
  const Vec2 centre = CentreOf("PlayButton");
  EXPECT_NEAR(centre.x, play.x, 1.0);
  EXPECT_NEAR(centre.y, play.y, 1.0);
  ASSERT_NE(UiHitTest::ButtonAt(world, play), nullptr);
  Tap(play);
  const double pressedAt = Time::frameTime() - loadedAt;
  RunUntil(pressedAt + 0.7);
  EXPECT_TRUE(Active(panels->homePanel)) << "the panels change 1 s after the press";
  EXPECT_FLOAT_EQ(panels->homePanel->GetComponent<FadeGroup>()->alpha, 0.0f)
      << "faded out before it goes";
  const double hudAt = TimeWhen([&] { return Active(panels->hudPanel); });
  EXPECT_NEAR(hudAt - pressedAt, 1.0, 2.5 * kFrame);
  EXPECT_FALSE(Active(panels->homePanel));

  // The machine's opening: four display steps, then the camera hand-over. A finger held during
  // it does not start the run.
  Press({270, 300});
  const char* steps[] = {"HeadDisplay", "HandDisplay", "BodyDisplay", "LegDisplay"};
  double last = hudAt;
  for (const char* step : steps) {
    const double at = TimeWhen([&] { return Find(step) && Find((std::string(step) + "Clone").c_str()); });
    ASSERT_GT(at, last) << step;
    last = at;
  }
  const double handOver =
      TimeWhen([&] { return !gm->startCamera->gameObject().activeInHierarchy(); });
  ASSERT_GT(handOver, last);
  EXPECT_TRUE(gm->followCamera && gm->followCamera->gameObject().activeInHierarchy());
  EXPECT_FALSE(gm->allow_move);
  EXPECT_FALSE(Active(gm->level_bar));

  // 2 s later: tip, bars and order display together, the run allowed, and the finger that is
  // still down starts the run on the next frame.
  HUDPanel* hud = panels->hudPanel->GetComponent<HUDPanel>();
  const double released = TimeWhen([&] { return gm->allow_move; });
  EXPECT_NEAR(released - handOver, 2.0, 2.5 * kFrame);
  EXPECT_TRUE(hud->Player_pos);
  for (const Ref<GameObject>& shownNow :
       {hud->tip, gm->level_bar, gm->coint_bar, gm->order_frame, gm->order_skin}) {
    EXPECT_TRUE(Active(shownNow));
  }
  EXPECT_TRUE(gm->CheckState(GameState::Start)) << "not in the frame that armed the HUD";
  Frame();
  EXPECT_TRUE(gm->CheckState(GameState::Play));
  EXPECT_FALSE(Active(hud->tip));
}

// As the run starts, the camera sweeps over the assembly machine: its ready lamp stays a small
// light on the way, never a ball across the player's view of the first gates.
TEST_F(GameScene, TheRunCameraSweepsPastTheMachineLampWithoutFillingTheView) {
  Load();
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  const Vec2 play{270, 165};
  ASSERT_GT(TimeWhen([&] { return UiHitTest::ButtonAt(world, play) != nullptr; }), 0);
  Tap(play);
  Press({270, 300});  // held: the run starts as soon as it is allowed
  ASSERT_GT(TimeWhen([&] { return gm->allow_move; }), 0);
  GameObject* lamp = Find("Lamp");
  ASSERT_NE(lamp, nullptr);
  const float radius = 0.5f * lamp->transform().lossyScale().x;  // a sphere 1 across
  float largest = 0;  // the lamp's radius on screen, as a share of the screen's height
  const double until = Time::frameTime() + 3.0;
  while (Time::frameTime() < until) {
    Frame();
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vec3 at = camera->WorldToScreenPoint(lamp->transform().position(), 540, 960);
    if (!lamp->activeInHierarchy() || at.z <= radius) continue;
    const float onScreen =
        radius / (at.z * std::tan(glm::radians(camera->fieldOfView) / 2)) / 2;  // of the height
    const float margin = onScreen * 960;
    if (at.x < -margin || at.x > 540 + margin || at.y < -margin || at.y > 960 + margin) continue;
    largest = std::max(largest, onScreen);
  }
  EXPECT_GT(largest, 0.0f) << "the lamp is seen on the way";
  EXPECT_LT(largest, 0.05f) << "a radius of " << largest * 960 << " px";
}

// The HUD's labels stay inside their boxes for their longest values: the order card's build
// words, a long coin balance, three-digit levels.
TEST_F(GameScene, HudLabelsFitTheirBoxesForLongValues) {
  Load();
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  struct Case {
    Ref<GameObject> holder;
    const char* path;
    std::vector<const char*> texts;
  };
  const Case cases[] = {
      {gm->order_frame, "OrderBuild/BuildLabel", {"THIN", "FAT", "MUSCLE"}},
      {gm->coint_bar, "CoinText", {"0", "1234567"}},
      {gm->level_bar, "Current/CurrentLevelText", {"1", "118"}},
      {gm->level_bar, "Next/NextLevelText", {"2", "119"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.holder) << c.path;
    for (Transform* t = &c.holder->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    Transform* label = c.holder->transform().Find(c.path);
    ASSERT_NE(label, nullptr) << c.path;
    Text* text = label->gameObject().GetComponent<Text>();
    ASSERT_NE(text, nullptr) << c.path;
    for (const char* value : c.texts) {
      text->text = value;
      UiLayout::Update(world);
      const UiRect rect = label->gameObject().GetComponent<RectTransform>()->ScreenRect();
      const UiRect block = text->Layout().bounds;
      ASSERT_GT(rect.width, 0.0f) << c.path;
      EXPECT_GE(block.x, rect.x - 0.5f) << c.path << " " << value;
      EXPECT_LE(block.x + block.width, rect.x + rect.width + 0.5f) << c.path << " " << value;
    }
  }
}

TEST_F(GameScene, AWinSkipsTheHomePanelOnceAfterTheReplay) {
  Load();
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  Frame();
  gm->levelManager->SaveLevel();
  EXPECT_EQ(Prefs::GetInt("LevelUp"), 1);
  gm->SetState(GameState::Replay);
  Frame();  // the reload lands at the end of this frame

  gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(Prefs::GetInt("LevelUp", -1), 0);
  Frame();
  PanelManager* panels = gm->panelManager.Get();
  EXPECT_FALSE(Active(panels->homePanel));
  EXPECT_TRUE(Active(panels->hudPanel));
  EXPECT_EQ(Prefs::GetInt("Level"), 2);

  gm->SetState(GameState::Replay);  // no new win
  Frame();
  Frame();
  panels = GameManager::Instance()->panelManager.Get();
  EXPECT_TRUE(Active(panels->homePanel));
  EXPECT_FALSE(Active(panels->hudPanel));
}

// The program itself, headless from an empty data folder, pressing the play button through
// the pointer and holding a finger down: the trace shows the flow in order.
class GameProgram : public app::test::AppRun {};

TEST_F(GameProgram, HeadlessFlowFromAnEmptyDataFolder) {
  // 540 × 960 screen: the play button's centre is at (270, 165) (reference (540, 330) at half
  // scale). The finger goes down during the machine's opening and stays down.
  {
    std::ofstream in(dir / "input.jsonl");
    in << R"({"t": 1.0, "down": [270, 165]})" "\n"
       << R"({"t": 1.1, "up": [270, 165]})" "\n"
       << R"({"t": 3.0, "down": [270, 500]})" "\n";
  }
  const app::test::Result run = RunApp("--headless --seconds 12 --input '" +
                                       (dir / "input.jsonl").string() + "' --trace - " + DataDir());
  ASSERT_NE(run.code, -1) << "the program exited";
  EXPECT_EQ(run.code, 0);

  std::istringstream trace(run.out);
  std::vector<std::string> flow;  // the state and panel events, in order
  double homeHidden = -1, hudShown = -1, play = -1;
  for (std::string line; std::getline(trace, line);) {
    const auto ev = nlohmann::json::parse(line, nullptr, false);
    if (ev.is_discarded()) continue;
    const std::string name = ev.value("ev", "");
    if (name == "state") {
      flow.push_back(ev["state"].get<std::string>());
      if (ev["state"] == "Play") play = ev["t"];
    } else if (name == "panel") {
      flow.push_back(ev["panel"].get<std::string>() + (ev["active"].get<bool>() ? "+" : "-"));
      if (ev["panel"] == "HomePanel" && !ev["active"]) homeHidden = ev["t"];
      if (ev["panel"] == "HUDPanel" && ev["active"]) hudShown = ev["t"];
    }
  }
  EXPECT_EQ(flow, (std::vector<std::string>{"Start", "HomePanel-", "HUDPanel+", "Play"}));
  EXPECT_NEAR(homeHidden, 2.1, 0.05) << "1 s after the click (the release at 1.1 s)";
  EXPECT_NEAR(hudShown, homeHidden, 1e-9);
  // The opening lasts 3 s to the camera hand-over, and the run is released 2 s after it.
  EXPECT_NEAR(play, hudShown + 5.0, 0.1);

  // Quitting cleared the session score in the store the run left behind; the progression of
  // an unfinished level is untouched.
  const app::test::Result dump = RunApp("--dump-prefs " + DataDir());
  ASSERT_EQ(dump.code, 0);
  const auto prefs = nlohmann::json::parse(dump.out, nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  EXPECT_EQ(prefs.value("SessionScore", -1), 0);
  EXPECT_FALSE(prefs.contains("LevelUp"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "file.data")) << "the save file was created";
}

}  // namespace
}  // namespace df::game
