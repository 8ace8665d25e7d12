// Replays from the levels panel, between normal levels of the real game scene played by the
// autopilot: a replay pays its coins but earns no key and moves neither the level, its index,
// the session count nor the bonus cadence, and the coin ledger adds up.
#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/store/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelRecords.h"
#include "game/flow/PanelManager.h"
#include "tests/app/GameSceneFixture.h"

namespace df::game {
namespace {

constexpr float kFrame = 1.0f / 60;

class ReplayRun : public app::test::GameSceneFixture {
 protected:
  ReplayRun()
      : GameSceneFixture({.seed = 5, .resetAudio = true, .loadGame = true}) {}
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  static LevelManager* Levels() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->levelManager.Get() : nullptr;
  }
  static bool Shown(const char* name) {
    const GameObject* go = GameObject::Find(name);  // active objects only
    return go && go->activeInHierarchy();
  }
  void Tap(const char* name) {
    UiLayout::Update(world);
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    const Vec2 at = go->GetComponent<RectTransform>()->ScreenRect().center();
    Input::Push({PointerEvent::Kind::Down, at});
    Frames(1);
    Input::Push({PointerEvent::Kind::Up, at});
    Frames(1);
  }
  // Lets the autopilot play the level of this load to its level-complete panel; the coins the
  // level added to the balance (those picked up, and as many again as the reward).
  int PlayToAWin() {
    app::Autopilot bot;
    Input::SetSource(&bot);
    int levelCoins = -1;
    for (int i = 0; i < 60 * 120 && levelCoins < 0; ++i) {
      Frames(1);
      GameManager* gm = GameManager::Instance();
      PanelManager* panels = gm ? gm->panelManager.Get() : nullptr;
      if (panels && panels->levelCompletePanel && panels->levelCompletePanel->activeInHierarchy()) {
        levelCoins = gm->coinManager->LevelCoin();
      }
      EXPECT_FALSE(gm && gm->CheckState(GameState::GameOver)) << "the autopilot lost a level";
    }
    Input::SetSource(nullptr);
    return levelCoins;
  }
  // Presses on through the level-complete panel into the next load.
  void Continue() {
    // A handle, not the address: the new scene's manager may take the old one's memory.
    const Ref<LevelManager> before = Levels();
    app::Autopilot bot;
    Input::SetSource(&bot);
    for (int i = 0; i < 60 * 20 && Levels() == before.Get(); ++i) Frames(1);
    Input::SetSource(nullptr);
    Frames(2);
    ASSERT_NE(Levels(), before.Get()) << "the scene was loaded again";
  }
  struct Ledger {
    int level, index, session, key, coin;
  };
  static Ledger Read() {
    return {Prefs::GetInt("Level", 1), Prefs::GetInt("LevelIndex", 0), Prefs::GetInt("Session", 1),
            Prefs::GetInt("Key", 0), Prefs::GetInt("Coin", 0)};
  }
};

TEST_F(ReplayRun, ReplaysBetweenLevelsPayCoinsButMoveNoProgression) {
  Frames(2);
  // From the home panel: the levels panel lists the one level reached; its tile replays it.
  Tap("LevelsButton");
  ASSERT_TRUE(Shown("LevelsPanel"));
  for (const Key back : {Key::Escape, Key::Back}) {  // Esc, or a gamepad's B
    Input::PushKey(back, true);
    Frames(1);
    Input::PushKey(back, false);
    Frames(1);
    EXPECT_FALSE(Shown("LevelsPanel"));
    EXPECT_FALSE(Application::quitRequested()) << "going back only closes the panel";
    Tap("LevelsButton");
    ASSERT_TRUE(Shown("LevelsPanel"));
  }
  EXPECT_TRUE(Shown("Tile1"));
  EXPECT_FALSE(Shown("Tile2")) << "level 2 is not reached yet";
  const Ref<LevelManager> home = Levels();
  Tap("Tile1");
  Frames(2);
  ASSERT_NE(Levels(), home.Get());
  EXPECT_TRUE(Levels()->isReplay);
  EXPECT_FALSE(Prefs::HasKey("ReplayLevel")) << "taken when the level was spawned";

  // A replay of level 1 before it was ever won: its coins count, nothing else moves.
  Ledger was = Read();
  int coins = PlayToAWin();
  ASSERT_GE(coins, 0);
  Ledger now = Read();
  EXPECT_EQ(now.level, was.level);
  EXPECT_EQ(now.index, was.index);
  EXPECT_EQ(now.session, was.session);
  EXPECT_EQ(now.key, was.key) << "a replay earns no key";
  EXPECT_GT(coins, 0);
  EXPECT_EQ(now.coin, was.coin + coins) << "picked up, then the reward";
  EXPECT_EQ(LevelRecords::BestCoins(0) * 2, coins) << "the best is what was picked up";
  EXPECT_TRUE(LevelRecords::Finished(0));
  Continue();
  EXPECT_FALSE(Levels()->isReplay) << "the next load is the player's own level";

  // Level 1 for real, then level 2 replayed from the panel's call, then level 2 for real.
  const struct Step {
    bool replay;
    int replayIndex;
  } steps[] = {{false, 0}, {true, 0}, {false, 0}};
  for (const Step& step : steps) {
    if (step.replay) {
      ASSERT_TRUE(Levels()->ReplayLevel(step.replayIndex));
      Frames(2);
      ASSERT_TRUE(Levels()->isReplay);
      EXPECT_EQ(Levels()->playedIndex, step.replayIndex);
    }
    was = Read();
    coins = PlayToAWin();
    ASSERT_GE(coins, 0);
    now = Read();
    EXPECT_EQ(now.level, was.level + (step.replay ? 0 : 1));
    EXPECT_EQ(now.index, was.index + (step.replay ? 0 : 1));
    EXPECT_EQ(now.session, was.session + (step.replay ? 0 : 1));
    EXPECT_EQ(now.key, was.key + (step.replay ? 0 : 1));
    EXPECT_EQ(now.coin, was.coin + coins);
    Continue();
  }
  EXPECT_FALSE(Levels()->ReplayLevel(5)) << "only levels reached replay";
  const Ledger end = Read();
  EXPECT_EQ(end.level, 3);
  EXPECT_EQ(end.session, 3);
  EXPECT_EQ(end.key, 2);
  EXPECT_TRUE(Levels()->IsBonusLevel()) << "the third session is a bonus level, replays or not";
}

}  // namespace
}  // namespace df::game
