// The game-over and level-complete panels: their reveals, the recorded win, the coin count-in
// and when their replay buttons can be used.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/flow/FlowTestKit.h"
#include "game/rewards/SpreadCollectable.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/LevelCompletePanel.h"

namespace df::game::test {
namespace {

// Holds the parts of both end panels, wired in one activation batch so that the references are set
// before the components wake. The tests set up coins or stored values, show one panel and step
// time, checking just before and just after each delay.
class EndPanelsTest : public FlowTest {
 protected:
  EndPanelsTest() {
    World::ActivationBatch batch(world);
    BuildHub();
    caption = Hidden(complete, "Caption");
    replay = Hidden(complete, "Replay");
    replayButton = world.CreateObject("Face", &replay->transform())->AddComponent<Button>();
    // Starts unusable, so a later true value must come from the panel.
    replayButton->interactable = false;
    levelCoins = Hidden(complete, "LevelCoins");
    total = world.CreateObject("Total", &complete->transform())->AddComponent<Text>();
    level = world.CreateObject("Level", &complete->transform())->AddComponent<Text>();
    spawner = world.CreateObject("Spawner", &levelCoins->transform())->AddComponent<SpreadCollectable>();
    spawner->spawnObject = NamedTemplate("FlyingCoin");
    spawner->spawnCount = 2;
    completePanel = complete->AddComponent<LevelCompletePanel>();
    completePanel->levelCompleteText = caption;
    completePanel->replayButton = replay;
    completePanel->levelCollectable = levelCoins;
    completePanel->totalCoinText = total;
    completePanel->levelCoinText = level;
    completePanel->spreadCollectable = spawner;
    noCoins = Hidden(complete, "NoCoins");
    completePanel->noCoins = noCoins;

    tryAgain = Hidden(over, "TryAgain");
    overReplay = Hidden(over, "Replay");
    overPanel = over->AddComponent<GameOverPanel>();
    overPanel->TryAgainText = tryAgain;
    overPanel->replayButton = overReplay;
    batch.Close();
  }

  // A child that starts inactive; finding it active later shows that the panel revealed it.
  GameObject* Hidden(GameObject* parent, const char* name) {
    GameObject* go = world.CreateObject(name, &parent->transform());
    go->SetActive(false);
    return go;
  }
  // Shows a panel as the panel manager does and returns once it is active.
  void Show(Panels panel) {
    // The change lands in a frame even with a delay of 0. That frame belongs to the timeline,
    // which is why later waits are shortened by a few frames.
    panels->ChangeState(panel, true, 0.0f);
    Frames(1);
  }
  // Spawned coins become children of the spawner, which has none at the start.
  [[nodiscard]] int Spawned() const { return spawner->transform().childCount(); }

  GameObject *caption = nullptr, *replay = nullptr, *levelCoins = nullptr;
  GameObject *tryAgain = nullptr, *overReplay = nullptr;
  Button* replayButton = nullptr;
  Text *total = nullptr, *level = nullptr;
  SpreadCollectable* spawner = nullptr;
  LevelCompletePanel* completePanel = nullptr;
  GameOverPanel* overPanel = nullptr;
  GameObject* noCoins = nullptr;
};

TEST_F(EndPanelsTest, LevelCompleteCountsThreeCoinsInAndAllowsTheReplayOnlyAfterTheReward) {
  // 10 stored coins and 3 pickups make the 13 shown at first. The reward adds the level's 3 again,
  // so 16 is stored at once while the text still reads 13.
  Prefs::SetInt("Coin", 10);
  for (int i = 0; i < 3; ++i) coins->UpdateCoin(1);
  Show(Panels::LevelCompletePanel);
  EXPECT_EQ(total->text, "13");
  EXPECT_EQ(level->text, "+3");
  EXPECT_EQ(Prefs::GetInt("LevelUp", 0), 1) << "the win is recorded as the panel shows";
  EXPECT_EQ(Prefs::GetInt("Level", 1), 2);
  EXPECT_EQ(Prefs::GetInt("Coin", 0), 16)
      << "the reward is stored with the win, so a quit during the count-up keeps it";
  EXPECT_FALSE(caption->activeSelf()) << "a wait of 0 still lands on a later frame";
  Frames(1);
  EXPECT_TRUE(caption->activeSelf());

  // The two waits bracket the half-second mark: the first ends just short of it, the second just
  // past it.
  Seconds(0.5 - 2 * kFrame);
  EXPECT_FALSE(levelCoins->activeSelf());
  Seconds(2 * kFrame);
  EXPECT_TRUE(levelCoins->activeSelf());
  Seconds(0.2);
  EXPECT_EQ(Spawned(), 3) << "spawnCount + 1 flying coins at 0.7 s";
  Seconds(0.3);
  EXPECT_TRUE(replay->activeSelf());
  EXPECT_FALSE(replayButton->interactable);

  Seconds(1.6 - 2 * kFrame);  // 2.6 s after the panel, less two frames
  EXPECT_FALSE(replayButton->interactable) << "never usable before the reward";
  EXPECT_EQ(total->text, "13");
  // Crosses 2.6 s, where the total's text and the button change together.
  Seconds(3 * kFrame);
  EXPECT_TRUE(replayButton->interactable);
  EXPECT_EQ(total->text, "16");
  EXPECT_EQ(Prefs::GetInt("Coin", 0), 16);
  EXPECT_FALSE(noCoins->activeSelf()) << "only a level without coins says so";
}

// With no pickups the button is usable at 0.5 s, half a second before its object appears at 1 s.
TEST_F(EndPanelsTest, LevelCompleteWithoutCoinsAllowsTheReplayAtHalfASecondAndSpawnsNothing) {
  Prefs::SetInt("Coin", 10);
  Show(Panels::LevelCompletePanel);
  EXPECT_EQ(level->text, "+0");
  EXPECT_FALSE(noCoins->activeSelf());
  Seconds(0.5 + kFrame);
  EXPECT_TRUE(replayButton->interactable);
  EXPECT_TRUE(noCoins->activeSelf()) << "shown where the level's coins would be";
  EXPECT_FALSE(replay->activeSelf()) << "usable before it is shown";
  Seconds(0.5);
  EXPECT_TRUE(replay->activeSelf());
  // Runs on to about 3 s, past the 2.6 s at which a level with coins pays its reward, so a late
  // spawn or payment would be noticed.
  Seconds(2.0);
  EXPECT_FALSE(levelCoins->activeSelf());
  EXPECT_EQ(Spawned(), 0);
  EXPECT_EQ(Prefs::GetInt("Coin", 0), 10);
  EXPECT_EQ(total->text, "10");
}

TEST_F(EndPanelsTest, GameOverShowsItsTextOnTheNextFrameAndTheReplayAfterOneSecond) {
  Show(Panels::GameOverPanel);
  EXPECT_FALSE(tryAgain->activeSelf());
  Frames(1);
  EXPECT_TRUE(tryAgain->activeSelf());
  // The frame in Show and the one after it already count towards the second. Taking off three
  // frames keeps this check before the mark, and the two frames below reach it.
  Seconds(1.0 - 3 * kFrame);
  EXPECT_FALSE(overReplay->activeSelf()) << "no replay during the first second";
  Seconds(2 * kFrame);
  EXPECT_TRUE(overReplay->activeSelf());
  // A win sets this value to 1; here the default of 0 must come back.
  EXPECT_EQ(Prefs::GetInt("LevelUp", 0), 0) << "a lost level stores no progression";
}

}  // namespace
}  // namespace df::game::test
