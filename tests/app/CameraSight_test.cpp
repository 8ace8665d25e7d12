// The camera keeps the dude in view: every level the game scene lists (regular and bonus) is
// played through by the autopilot in the real game scene, and in each frame, from the load to
// the end panel, the lines from the camera to the dude's sight points and the camera's
// foreground are checked against everything drawn opaque.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SeeThrough.h"
#include "engine/render/SightLine.h"
#include "engine/render/SightTarget.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/store/Prefs.h"
#include "game/dude/Player.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PanelManager.h"
#include "game/ui/LevelSlider.h"
#include "game/flow/Settings.h"
#include "game/rewards/Coin.h"
#include "engine/services/DollyCart.h"
#include "engine/ui/Image.h"

#include "tests/app/GameSceneFixture.h"

namespace df::app {
namespace {

using namespace df::game;

constexpr float kFrame = 1.0f / 60;
// An opaque thing that crosses this many of the camera's 25 foreground lines covers a good
// part of the picture right in front of the camera.
constexpr int kForegroundLines = 4;
// How far under the camera a flat thing counts as the ground.
constexpr float kBelowEye = 1.0f;
// How long the end panel is watched (the lose figure stands behind it).
constexpr double kAfterPanel = 1.3;
constexpr double kLevelLimit = 150.0;

// The level files the game scene lists, regular ones first, as asset paths.
std::vector<std::string> ListedLevels() {
  std::ifstream in(std::string(DF_ASSETS_DIR) + "/scenes/game.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  std::vector<std::string> out;
  std::vector<const nlohmann::json*> pending;
  for (const auto& o : scene.at("objects")) pending.push_back(&o);
  while (!pending.empty()) {
    const nlohmann::json& o = *pending.back();
    pending.pop_back();
    if (o.contains("components")) {
      for (const auto& c : o["components"]) {
        if (c.value("class", "") != "LevelManager") continue;
        const auto& fields = c.at("fields");
        for (const char* list : {"levels", "bonusLevels"}) {
          if (!fields.contains(list)) continue;
          for (const auto& t : fields[list]) out.push_back(t.at("template"));
        }
      }
    }
    if (o.contains("children")) {
      for (const auto& child : o["children"]) pending.push_back(&child);
    }
  }
  return out;
}

std::string PathOf(const GameObject& go) {
  std::string path = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

class CameraSight : public test::GameSceneFixture {
 protected:
  // What stands in the way in this frame, as lines of text (none when the view is clear).
  std::vector<std::string> Obstructions() const {
    std::vector<std::string> out;
    const Camera* camera = Camera::main();
    if (!camera) return out;
    const Vec3 eye = camera->transform().position();
    const OpaqueShapes shapes(world);
    std::vector<const SightTarget*> targets;
    SightTarget::InWorld(world, targets);
    for (const SightTarget* target : targets) {
      std::vector<Vec3> points;
      target->WorldPoints(points);
      int blocked = 0;
      std::string by;
      for (const Vec3& p : points) {
        const auto blockers = shapes.Blockers({eye, p}, &target->gameObject());
        if (blockers.empty()) continue;
        ++blocked;
        by += " " + PathOf(blockers.front()->gameObject());
      }
      if (2 * blocked > static_cast<int>(points.size())) {
        out.push_back(PathOf(target->gameObject()) + " hidden by" + by);
      }
    }
    // The ground fills the bottom of the picture by design: the path's ground and flat things
    // under the camera (a floor seen from above) are not counted.
    std::vector<Segment> lines;
    ForegroundLines(*camera, 540, 960, kForegroundLength, lines);
    std::vector<std::pair<const MeshRenderer*, int>> near;
    for (const Segment& line : lines) {
      for (const MeshRenderer* r : shapes.Blockers(line, nullptr, eye.y - kBelowEye)) {
        if (r->gameObject().tag == "Ground") continue;
        auto it = std::find_if(near.begin(), near.end(), [r](const auto& n) { return n.first == r; });
        if (it == near.end()) {
          near.emplace_back(r, 1);
        } else {
          ++it->second;
        }
      }
    }
    for (const auto& [r, crossed] : near) {
      if (crossed >= kForegroundLines) {
        out.push_back(PathOf(r->gameObject()) + " fills the foreground (" + std::to_string(crossed) + " of " +
                      std::to_string(lines.size()) + " lines)");
      }
    }
    return out;
  }

  // Plays `level` in the game scene with the input source already set, from the load until
  // the end panel has stood for a while; returns each obstruction seen, with when and how long.
  // `eachFrame` runs after every frame of the level.
  // `afterPanel`: how long the end panel is looked at before the watch ends (seconds).
  std::string Watch(const Template& level, const std::function<void()>& eachFrame = {},
                    double afterPanel = kAfterPanel) {
    SceneManager::LoadScene("game");
    SceneManager::ApplyPending();
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->levelManager || !gm->panelManager) return "no game scene hub";
    // Only this level, before the manager's Start spawns one.
    LevelManager* levels = gm->levelManager.Get();
    levels->levels.assign(1, level);
    levels->bonusLevels.clear();
    levels->hasBonusLevel = false;
    const ObjectId hub = gm->objectId();
    PanelManager* panels = gm->panelManager.Get();

    // Each obstruction once, with the first and last time it was seen and how many frames.
    struct Seen {
      std::string what;
      double first, last;
      int frames;
    };
    std::vector<Seen> faults;
    double panelAt = -1;
    const double start = Time::frameTime();
    while (Time::frameTime() - start < kLevelLimit) {
      engine.RunFrame(kFrame);
      if (GameManager::Instance() == nullptr || GameManager::Instance()->objectId() != hub) break;
      const double t = Time::frameTime() - start;
      if (eachFrame) eachFrame();
      for (const std::string& o : Obstructions()) {
        auto it = std::find_if(faults.begin(), faults.end(), [&](const Seen& s) { return s.what == o; });
        if (it == faults.end()) {
          faults.push_back({o, t, t, 1});
        } else {
          it->last = t;
          ++it->frames;
        }
      }
      const bool ended = (panels->levelCompletePanel && panels->levelCompletePanel->activeInHierarchy()) ||
                         (panels->gameOverPanel && panels->gameOverPanel->activeInHierarchy());
      if (ended && panelAt < 0) panelAt = t;
      if (panelAt >= 0 && t - panelAt > afterPanel) break;
    }
    std::ostringstream shown;
    shown.precision(2);
    if (panelAt < 0) shown << "\n  the level never reached an end panel";
    for (const Seen& f : faults) {
      shown << std::fixed << "\n  " << f.first << " to " << f.last << " s (" << f.frames << " frames): " << f.what;
    }
    return shown.str();
  }
};

class ListedLevel : public CameraSight, public ::testing::WithParamInterface<std::string> {};

TEST_P(ListedLevel, AutoplayedNothingHidesTheDudeOrFillsTheViewFromLoadToTheEndPanel) {
  Autopilot autopilot;
  Input::SetSource(&autopilot);
  EXPECT_EQ(Watch(LoadTemplate(GetParam())), "");
  Input::SetSource(nullptr);
}

// The progress bar over a whole autoplayed run: in Play it never goes back, and it is full
// when the dude crosses the finish (bends, spirals and U-turns included).
TEST_P(ListedLevel, AutoplayedTheProgressBarNeverGoesBackAndIsFullAtTheFinish) {
  Autopilot autopilot;
  Input::SetSource(&autopilot);
  float last = 0.0f;
  std::string fault;
  bool finished = false;
  (void)Watch(LoadTemplate(GetParam()), [&] {
    GameManager* gm = GameManager::Instance();
    const LevelSlider* slider = gm ? gm->levelSlider.Get() : nullptr;
    const Image* fill = slider ? slider->fill.Get() : nullptr;
    if (!fill || finished) return;
    const float now = fill->fillAmount;
    if (now < last - 1e-6f && fault.empty()) {
      fault = "went back from " + std::to_string(last) + " to " + std::to_string(now) + " at " +
              std::to_string(Time::frameTime());
    }
    last = now;
    finished = gm->CheckState(GameState::Completed);
  });
  Input::SetSource(nullptr);
  EXPECT_EQ(fault, "");
  ASSERT_TRUE(finished) << "the autopilot reached the finish";
  EXPECT_GT(last, 0.99f);
}

// Every face of the home panel's Play button wears the chosen skin: its lip under the button
// is a darker copy of the skin's sprite, not the first skin's colour.
TEST_F(CameraSight, ThePlayButtonsLipWearsTheChosenSkin) {
  Prefs::SetInt(Settings::kSkinsOwnedKey, 3);
  Prefs::SetInt(Settings::kSkinChoiceKey, 1);
  SceneManager::LoadScene("game");
  SceneManager::ApplyPending();
  for (int f = 0; f < 90; ++f) engine.RunFrame(kFrame);  // the button shows after its fade
  GameObject* button = GameObject::Find("PlayButton");
  ASSERT_NE(button, nullptr);
  const Transform* face = button->transform().Find("Face");
  const Transform* lip = button->transform().Find("Shadow");
  ASSERT_TRUE(face && lip);
  const Image* faceImage = face->GetComponent<Image>();
  const Image* lipImage = lip->GetComponent<Image>();
  ASSERT_NE(faceImage->sprite, nullptr);
  EXPECT_EQ(lipImage->sprite, faceImage->sprite) << "the lip shows the skin's own sprite, darker";
}

// The home panel and the machine's opening look from the start camera back over the first
// stretch of the level: a coin there, right in front of the camera, is not drawn at all (a
// see-through ghost of it would fill the view).
TEST_F(CameraSight, NoCoinIsDrawnInFrontOfTheStartCamera) {
  SceneManager::LoadScene("game");
  SceneManager::ApplyPending();
  int inTheWay = 0;
  for (int f = 0; f < 90; ++f) {
    engine.RunFrame(kFrame);
    for (const auto& go : world.objects()) {
      if (!go->GetComponent<Coin>() || !go->activeInHierarchy()) continue;
      const SeeThrough* fade = go->GetComponent<SeeThrough>();
      ASSERT_NE(fade, nullptr) << "a coin fades when in the way";
      if (!fade->inTheWay() || fade->fade() > fade->alpha + 1e-3f) continue;
      ++inTheWay;
      EXPECT_LE(fade->fade(), 0.01f) << "a coin in front of the camera still shows";
    }
  }
  EXPECT_GT(inTheWay, 0) << "the first level's first coins stand in front of the start camera";
}

// The run camera looks where the dude is, up in its jumps too: on bonus_02's high jumps the
// dude never rises into the top of the screen, where the order card and the pause button are.
TEST_F(CameraSight, OnHighJumpsTheDudeStaysClearOfTheTopOfTheScreen) {
  Autopilot autopilot;
  Input::SetSource(&autopilot);
  float highest = 0.0f;  // the dude's head on screen, pixels from the bottom
  bool jumped = false;
  (void)Watch(LoadTemplate("levels/bonus_02.json"), [&] {
    GameManager* gm = GameManager::Instance();
    const Camera* camera = Camera::main();
    const Player* dude = gm ? gm->player.Get() : nullptr;
    if (!camera || !dude || !gm->CheckState(GameState::Play)) return;
    jumped = jumped || dude->jump;
    const Vec3 head = dude->transform().position() + Vec3{0, 2.0f, 0};
    highest = std::max(highest, camera->WorldToScreenPoint(head, 540, 960).y);
  });
  Input::SetSource(nullptr);
  ASSERT_TRUE(jumped);
  // The pause button's lowest edge stands about 400 pixels from the top.
  EXPECT_LT(highest, 960.0f - 420.0f);
}

// How long a player may read an end panel while the judging camera goes on moving (seconds).
constexpr double kPanelRead = 30.0;

// At the judging the camera swings round the dude in the booth without going round behind the
// finish's posts and the booth's pillars: while it moves, and while the end panel is read, none of them
// stands on a line from the camera to the dude's body (see-through or not). Names the posts
// that did, once each, into `crossed`.
void NotePostsInTheWay(std::vector<std::string>& crossed) {
  GameManager* gm = GameManager::Instance();
  const GameObject* finish = GameObject::Find("Finish");
  const DollyCart* cart = gm ? gm->dollyCart.Get() : nullptr;
  const Camera* camera = Camera::main();
  const Player* dude = gm ? gm->player.Get() : nullptr;
  if (!finish || !cart || !camera || !dude || cart->speed <= 0.0f) return;  // not circling yet
  const Vec3 eye = camera->transform().position();
  for (const char* name : {"PostLeft", "PostRight", "Booth/PillarLeft", "Booth/PillarRight"}) {
    const Transform* post = finish->transform().Find(name);
    if (!post || std::find(crossed.begin(), crossed.end(), name) != crossed.end()) continue;
    // The post is a unit box scaled by its transform: a point of a line is inside it when its
    // local coordinates are all within half a unit.
    bool in = false;
    for (float height : {0.5f, 1.0f, 1.5f}) {
      const Vec3 body = dude->transform().position() + Vec3{0, height, 0};
      for (float t = 0.0f; t <= 1.0f && !in; t += 0.02f) {
        const Vec3 local = post->InverseTransformPoint(eye + (body - eye) * t);
        in = std::abs(local.x) <= 0.5f && std::abs(local.y) <= 0.5f && std::abs(local.z) <= 0.5f;
      }
    }
    if (in) crossed.push_back(name);
  }
}

TEST_P(ListedLevel, AtTheJudgingNoPostOfTheFinishCrossesTheView) {
  Autopilot autopilot;
  Input::SetSource(&autopilot);
  std::vector<std::string> crossed;
  (void)Watch(LoadTemplate(GetParam()), [&] { NotePostsInTheWay(crossed); }, kPanelRead);
  Input::SetSource(nullptr);
  EXPECT_EQ(crossed, std::vector<std::string>{});
}

// A lost judging lasts longest (the lose figure, then the game-over panel): a finger held still
// through one head row loses it.
TEST_F(CameraSight, AtALostJudgingNoPostOfTheFinishCrossesTheView) {
  Prefs::SetInt("LevelUp", 1);  // straight to the run, as after a won level
  ScriptedInput hold = ScriptedInput::FromText(R"({"t": 0.1, "down": [270, 400]})", "hold.jsonl");
  Input::SetSource(&hold);
  constexpr const char* kOneRow = R"({
    "name": "OneRow",
    "path": {"points": [[0, 0, 0], [0, 0, 30], [0, 0, 60]]},
    "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
    "strips": [{"template": "templates/level/ground.json", "from": 0, "to": 60, "width": 8}],
    "items": [{"template": "templates/gates/head_row.json", "at": 20},
              {"template": "templates/level/finish_place.json", "at": 52, "name": "Finish"}]})";
  std::vector<std::string> crossed;
  bool lost = false;
  (void)Watch(ParseTemplateJson(nlohmann::json::parse(kOneRow), "levels/one_row.json"), [&] {
    NotePostsInTheWay(crossed);
    const GameManager* gm = GameManager::Instance();
    lost = lost || (gm && gm->lose);
  }, kPanelRead);
  Input::SetSource(nullptr);
  ASSERT_TRUE(lost);
  EXPECT_EQ(crossed, std::vector<std::string>{});
}

// A saw in the middle of the path and a finger held without steering: the saw cuts the legs
// and the dude crawls on past it, through the saw's place, then to the finish.
constexpr const char* kSawInTheWay = R"({
  "name": "SawInTheWay",
  "path": {"points": [[0, 0, 0], [0, 0, 30], [0, 0, 60]]},
  "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
  "strips": [{"template": "templates/level/ground.json", "from": 0, "to": 60, "width": 8}],
  "items": [{"template": "templates/level/saw.json", "at": 14},
            {"template": "templates/level/finish_place.json", "at": 52, "name": "Finish"}]})";

TEST_F(CameraSight, TheSawThatCutTheLegsNeverHidesTheCrawlingDude) {
  Prefs::SetInt("LevelUp", 1);  // straight to the run, as after a won level
  ScriptedInput hold = ScriptedInput::FromText(R"({"t": 0.1, "down": [270, 400]})", "hold.jsonl");
  Input::SetSource(&hold);
  bool cut = false;
  const auto legsGone = [&cut] {
    const GameManager* gm = GameManager::Instance();
    cut = cut || (gm && gm->player && gm->player->no_leg);
  };
  EXPECT_EQ(Watch(ParseTemplateJson(nlohmann::json::parse(kSawInTheWay), "levels/saw_in_the_way.json"), legsGone),
            "");
  EXPECT_TRUE(cut) << "the saw cut the legs";
  Input::SetSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(GameScene, ListedLevel, ::testing::ValuesIn(ListedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace df::app
