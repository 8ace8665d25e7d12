// The real game scene's feel: the trace of a paused run, the pause panel, focus, keys, the
// joystick set-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/Demo.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"
#include "engine/store/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/GameManager.h"
#include "game/flow/PanelManager.h"
#include "game/flow/PauseControl.h"
#include "game/flow/GameFeel.h"
#include "game/flow/Settings.h"
#include "game/steering/ControllerFollowFinger.h"
#include "game/ui/CreditsPanel.h"
#include "tests/app/GameSceneFixture.h"

namespace df::game {
namespace {

constexpr float kFrame = 1.0f / 60;

// One run of the game scene from an empty store, built afresh (world, engine, physics, clocks,
// seed), so two runs in one test start alike.
class GameRun : public app::test::GameSceneSetup {
 public:
  // `stored` writes keys into the empty store before the scene loads.
  explicit GameRun(const std::filesystem::path& trace, const std::function<void()>& stored = {})
      : GameSceneSetup({.seed = 3,
                        .resetAudio = true,
                        .beforeLoad =
                            [&] {
                              if (stored) stored();
                              if (!trace.empty()) {
                                EXPECT_TRUE(Trace::Open(trace.string()));
                              }
                            },
                        .loadGame = true}) {}
  ~GameRun() { Trace::Close(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  template <class Pred>
  bool FramesUntil(Pred done, int limit = 60 * 60) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine.RunFrame(kFrame);
    }
    return done();
  }
  static PauseControl* Control() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->GetComponent<PauseControl>() : nullptr;
  }
  static bool Shown(const char* name) {
    const GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  Vec2 CentreOf(const char* name) {
    UiLayout::Update(world);
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? go->GetComponent<RectTransform>()->ScreenRect().center() : Vec2{};
  }
  void Tap(Vec2 at) {
    Input::Push({PointerEvent::Kind::Down, at});
    Frames(1);
    Input::Push({PointerEvent::Kind::Up, at});
    Frames(1);
  }
  void Key(df::Key key) {
    Input::PushKey(key, true);
    Frames(1);
    Input::PushKey(key, false);
    Frames(1);
  }
};

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::filesystem::path TraceFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         ("df_pause_" + std::to_string(::getpid()) + "_" + name + ".jsonl");
}

constexpr int kRunFrames = 60 * 22;  // into the run: the autopilot plays from about 6 s
constexpr int kPauseAt = 60 * 9;
constexpr int kPausedFrames = 150;

// A run paused for a while in the middle of play, then resumed, writes the trace of a run
// never paused: the same events at the same game times, the later ones in frames shifted by
// the pause's length. Only the pause's own events are added.
TEST(Pause, APausedRunResumesExactlyWhereItStopped) {
  const auto plainFile = TraceFile("plain"), pausedFile = TraceFile("paused");
  {
    GameRun run(plainFile);
    app::Autopilot bot;
    Input::SetSource(&bot);
    run.Frames(kRunFrames);
  }
  double pausedAt = 0;
  {
    GameRun run(pausedFile);
    app::Autopilot bot;
    Input::SetSource(&bot);
    run.Frames(kPauseAt);
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm->CheckState(GameState::Play)) << "the autopilot is running by now";
    PauseControl* control = GameRun::Control();
    ASSERT_NE(control, nullptr);
    control->Pause();
    pausedAt = Time::frameTime();
    Input::SetSource(nullptr);  // nobody touches the screen while the game waits
    run.Frames(kPausedFrames);
    EXPECT_TRUE(gm->CheckState(GameState::Pause));
    EXPECT_TRUE(GameRun::Shown("PausePanel"));
    EXPECT_DOUBLE_EQ(Time::frameTime(), pausedAt) << "game time stood still";
    control->Resume();
    EXPECT_TRUE(gm->CheckState(GameState::Play));
    EXPECT_FALSE(GameRun::Shown("PausePanel"));
    Input::SetSource(&bot);
    run.Frames(kRunFrames - kPauseAt);
  }
  auto plain = ReadTrace(plainFile), paused = ReadTrace(pausedFile);
  std::filesystem::remove(plainFile);
  std::filesystem::remove(pausedFile);
  std::vector<nlohmann::json> kept;
  int pauseEvents = 0;
  for (auto& e : paused) {
    const bool ofThePause = (e["ev"] == "panel" && e["panel"] == "PausePanel") ||
                            (e["ev"] == "state" && std::abs(e["t"].get<double>() - pausedAt) < 1e-5);
    if (ofThePause) {
      ++pauseEvents;
      continue;
    }
    if (e["f"].get<long long>() > kPauseAt) e["f"] = e["f"].get<long long>() - kPausedFrames;
    kept.push_back(std::move(e));
  }
  EXPECT_EQ(pauseEvents, 4) << "Pause and Play again, the panel shown and hidden";
  // The plain run went further in game time by the frames the paused one spent waiting.
  while (!plain.empty() && plain.back()["f"].get<long long>() > kRunFrames - kPausedFrames) plain.pop_back();
  while (!kept.empty() && kept.back()["f"].get<long long>() > kRunFrames - kPausedFrames) kept.pop_back();
  ASSERT_GT(plain.size(), 15u);
  EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](const nlohmann::json& e) { return e["f"] > kPauseAt; }), 3)
      << "the run went on after the pause";
  ASSERT_EQ(kept.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(kept[i], plain[i]) << "event " << i;
}

TEST(Pause, AFocusLossPausesAndOnlyAPressResumes) {
  GameRun run({});
  app::Autopilot bot;
  Input::SetSource(&bot);
  GameManager* gm = nullptr;
  ASSERT_TRUE(run.FramesUntil([&] { return (gm = GameManager::Instance()) && gm->CheckState(GameState::Play); }));
  Input::SetSource(nullptr);
  Input::Push({PointerEvent::Kind::Up, {270, 300}});
  Application::SetFocused(false);
  run.Frames(1);
  EXPECT_TRUE(gm->CheckState(GameState::Pause));
  EXPECT_TRUE(Time::paused());
  Application::SetFocused(true);
  run.Frames(30);
  EXPECT_TRUE(gm->CheckState(GameState::Pause)) << "focus back is not a press";
  run.Tap(run.CentreOf("ResumeButton"));
  EXPECT_TRUE(gm->CheckState(GameState::Play));
  EXPECT_FALSE(Time::paused());

  // A page hidden and shown again between two frames (the browser runs none while hidden)
  // pauses as well.
  Application::SetFocused(false);
  Application::SetFocused(true);
  run.Frames(1);
  EXPECT_TRUE(gm->CheckState(GameState::Pause)) << "a loss with no frame in it";
}

// Esc steps out: from a run it pauses, on the pause panel it quits; P pauses and resumes; a
// press on the HUD's pause button pauses at once.
TEST(Pause, KeysAndThePauseButton) {
  GameRun run({});
  app::Autopilot bot;
  Input::SetSource(&bot);
  GameManager* gm = nullptr;
  ASSERT_TRUE(run.FramesUntil([&] { return (gm = GameManager::Instance()) && gm->CheckState(GameState::Play); }));
  Input::SetSource(nullptr);
  Input::Push({PointerEvent::Kind::Up, {270, 300}});
  run.Frames(1);

  run.Key(Key::Pause);
  EXPECT_TRUE(gm->CheckState(GameState::Pause));
  run.Key(Key::Pause);
  EXPECT_TRUE(gm->CheckState(GameState::Play));
  run.Key(Key::Pause);
  run.Key(Key::Back);  // a gamepad's B
  EXPECT_TRUE(gm->CheckState(GameState::Play)) << "back from the pause panel resumes";
  run.Key(Key::Back);
  EXPECT_TRUE(gm->CheckState(GameState::Play)) << "and in play it does nothing";
  EXPECT_FALSE(Application::quitRequested());

  Input::Push({PointerEvent::Kind::Down, run.CentreOf("PauseButton")});
  run.Frames(1);
  EXPECT_TRUE(gm->CheckState(GameState::Pause)) << "on the press, before the release";
  Input::Push({PointerEvent::Kind::Up, run.CentreOf("PauseButton")});
  run.Frames(1);
  run.Tap(run.CentreOf("ResumeButton"));
  EXPECT_TRUE(gm->CheckState(GameState::Play));

  run.Key(Key::Escape);
  EXPECT_TRUE(gm->CheckState(GameState::Pause));
  EXPECT_FALSE(Application::quitRequested());
  run.Tap(run.CentreOf("SettingsButton"));
  EXPECT_TRUE(GameRun::Shown("SettingsPanel"));
  run.Key(Key::Escape);
  EXPECT_FALSE(GameRun::Shown("SettingsPanel")) << "Esc closes the settings first";
  EXPECT_FALSE(Application::quitRequested());
  run.Key(Key::Escape);
  EXPECT_TRUE(Application::quitRequested()) << "a second Esc on the pause panel quits";
}

TEST(Pause, HomeReloadsTheSceneAndKeepsWhatWasSaved) {
  GameRun run({});
  app::Autopilot bot;
  Input::SetSource(&bot);
  GameManager* gm = nullptr;
  ASSERT_TRUE(run.FramesUntil([&] { return (gm = GameManager::Instance()) && gm->CheckState(GameState::Play); }));
  Input::SetSource(nullptr);
  Input::Push({PointerEvent::Kind::Up, {270, 300}});
  Prefs::SetInt("Coin", 7);
  const ObjectId before = gm->objectId();
  run.Key(Key::Escape);
  run.Tap(run.CentreOf("HomeButton"));
  run.Frames(2);
  GameManager* fresh = GameManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->objectId(), before) << "the scene was loaded again";
  EXPECT_TRUE(fresh->CheckState(GameState::Start));
  EXPECT_FALSE(Time::paused());
  EXPECT_TRUE(GameRun::Shown("HomePanel"));
  EXPECT_EQ(Prefs::GetInt("Coin"), 7);
}

// Esc on the home panel quits; Space or Enter presses the panel's main button.
TEST(Keyboard, SubmitPlaysFromTheHomePanelAndEscapeQuitsThere) {
  {
    GameRun run({});
    ASSERT_TRUE(run.FramesUntil([] { return GameRun::Shown("PlayButton"); }));
    run.Key(Key::Submit);
    ASSERT_TRUE(run.FramesUntil([&] { return GameRun::Shown("HUDPanel"); }, 120));
    EXPECT_FALSE(GameRun::Shown("HomePanel"));
    EXPECT_FALSE(Application::quitRequested());
  }
  GameRun run({});
  ASSERT_TRUE(run.FramesUntil([] { return GameRun::Shown("PlayButton"); }));
  run.Key(Key::Escape);
  EXPECT_TRUE(Application::quitRequested());
}

// The credits open from the settings panel and show the credits file a window of lines at a
// time: the arrows, a drag on the list and the Up/Down keys scroll it within the list; Esc
// closes the credits first, then the settings.
TEST(Credits, OpenFromSettingsScrollAndStepOut) {
  GameRun run({});
  ASSERT_TRUE(run.FramesUntil([] { return GameRun::Shown("PlayButton"); }));
  run.Tap(run.CentreOf("SettingsButton"));
  ASSERT_TRUE(GameRun::Shown("SettingsPanel"));
  run.Tap(run.CentreOf("CreditsButton"));
  ASSERT_TRUE(GameRun::Shown("CreditsPanel"));
  auto* credits = GameObject::Find("CreditsPanel")->GetComponent<CreditsPanel>();
  ASSERT_NE(credits, nullptr);
  const Text* list = GameObject::Find("CreditsList")->GetComponent<Text>();
  const std::string file = Assets::ReadText("credits.txt");
  ASSERT_GT(credits->lineCount(), credits->visibleLines) << "the list is longer than the view";
  EXPECT_EQ(file.rfind(list->text, 0), 0u) << "the view starts at the top of the file";

  const int last = credits->lineCount() - credits->visibleLines;
  run.Tap(run.CentreOf("UpButton"));
  EXPECT_EQ(credits->first(), 0) << "never above the top";
  for (int i = 0; i < 20; ++i) run.Tap(run.CentreOf("DownButton"));
  EXPECT_EQ(credits->first(), last) << "never past the end";
  EXPECT_NE(file.find(list->text), std::string::npos);
  EXPECT_NE(list->text.find("Thank you!"), std::string::npos) << list->text;
  run.Key(Key::Up);
  EXPECT_EQ(credits->first(), last - 1);

  // A drag down on the list brings earlier lines back, following the finger.
  const Vec2 from = run.CentreOf("CreditsList");
  Input::Push({PointerEvent::Kind::Down, from});
  run.Frames(1);
  Input::Push({PointerEvent::Kind::Move, {from.x, from.y - 200}});
  run.Frames(1);
  Input::Push({PointerEvent::Kind::Up, {from.x, from.y - 200}});
  run.Frames(1);
  EXPECT_LT(credits->first(), last - 3);
  EXPECT_GT(credits->first(), 0);

  run.Key(Key::Escape);
  EXPECT_FALSE(GameRun::Shown("CreditsPanel"));
  EXPECT_TRUE(GameRun::Shown("SettingsPanel")) << "Esc closes the credits first";
  run.Tap(run.CentreOf("CreditsButton"));
  EXPECT_EQ(credits->first(), 0) << "opened again at the top";
  run.Tap(run.CentreOf("CreditsDoneButton"));
  EXPECT_FALSE(GameRun::Shown("CreditsPanel"));
  run.Key(Key::Escape);
  EXPECT_FALSE(GameRun::Shown("SettingsPanel"));
  EXPECT_FALSE(Application::quitRequested());
}

// The joystick set-up steers the same dude: the autopilot, pressing and leaning the on-screen
// stick through the pointer, wins the first level with it.
TEST(Controls, TheJoystickSetUpWinsALevelWithTheAutopilotOnTheStick) {
  GameRun run({}, [] { Prefs::SetInt(Settings::kControlsKey, static_cast<int>(Settings::Controls::Joystick)); });
  app::Autopilot bot;
  Input::SetSource(&bot);
  run.Frames(2);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  const GameFeel* feel = gm->GetComponent<GameFeel>();
  ASSERT_TRUE(feel && feel->joystick && feel->joystickPad);
  EXPECT_TRUE(feel->joystick->activeSelf()) << "the HUD's joystick is there, shown with the HUD";
  EXPECT_TRUE(GameRun::Shown("JoystickPad"));
  ASSERT_TRUE(gm && gm->horder);
  EXPECT_FALSE(gm->horder->enabled()) << "the finger no longer steers";
  float widest = 0;
  const bool ended = run.FramesUntil(
      [&] {
        GameManager* now = GameManager::Instance();
        if (now && now->horder) widest = std::max(widest, std::abs(now->horder->transform().localPosition().x));
        return now && (now->CheckState(GameState::Completed) || now->CheckState(GameState::GameOver)) &&
               (now->win || now->lose || now->CheckState(GameState::GameOver));
      },
      60 * 90);
  ASSERT_TRUE(ended);
  run.Frames(60 * 4);
  EXPECT_TRUE(gm->win) << "judged a win";
  EXPECT_GT(widest, 1.0f) << "the dude was steered across the path";
}

}  // namespace
}  // namespace df::game
