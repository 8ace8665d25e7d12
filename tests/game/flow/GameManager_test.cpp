// The hub: settings at creation, the single instance, the state, and the home-panel skip after
// a won level.
#include "game/flow/GameManager.h"

#include "engine/core/Input.h"
#include "engine/scene/SceneManager.h"
#include "tests/game/flow/FlowTestKit.h"

namespace df::game::test {
namespace {

class GameManagerTest : public FlowTest {};

TEST_F(GameManagerTest, CreationAppliesSettingsFindsManagersAndWaitsOnHomeFromAnEmptyStore) {
  // Multi-touch starts switched on, so finding it off below proves that creating the hub changed
  // it.
  Input::SetMultiTouchEnabled(true);
  GameManager* gm = BuildHub();
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_FALSE(Input::multiTouchEnabled());
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(gm->panelManager.Get(), panels);
  EXPECT_EQ(gm->levelManager.Get(), levels);
  EXPECT_EQ(gm->coinManager.Get(), coins);
  EXPECT_EQ(gm->tapticManager.Get(), taptic);
  // BuildHub keeps no pointers to these two managers, so the test can only check that they were
  // found.
  EXPECT_TRUE(gm->scoreManager && gm->fileManager);
  Frames(3);
  EXPECT_TRUE(gm->CheckState(GameState::Start));
  EXPECT_TRUE(home->activeSelf());
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_FALSE(gm->allow_move);
}

TEST_F(GameManagerTest, AfterAWinTheHomePanelIsSkippedOnceAndTheFlagIsConsumed) {
  // The flag has to be stored before BuildHub, because it is read and set to 0 during creation.
  // The default of -1 below tells a stored 0 from a missing entry.
  Prefs::SetInt("LevelUp", 1);
  GameManager* gm = BuildHub();
  EXPECT_EQ(Prefs::GetInt("LevelUp", -1), 0) << "consumed at creation";
  EXPECT_TRUE(home->activeSelf()) << "panel changes land on a later frame";
  EXPECT_FALSE(hud->activeSelf());
  Frames(1);
  EXPECT_FALSE(home->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_TRUE(gm->CheckState(GameState::Start));

  // The next creation without a new win keeps the home panel.
  world.Clear();
  // The world was cleared first because a GameManager created while another is live removes
  // itself, and this hub would then prove nothing.
  BuildHub();
  Frames(2);
  EXPECT_TRUE(home->activeSelf());
  EXPECT_FALSE(hud->activeSelf());
}

TEST_F(GameManagerTest, SetStateStoresAnyValueButReplayWhichReloadsTheScene) {
  GameManager* gm = BuildHub();
  // Play appears twice and Start follows it, so setting the current state again and going back are
  // both accepted. Pause comes last and is the value the replay check below expects to survive.
  for (GameState s : {GameState::Play, GameState::Play, GameState::Start, GameState::Completed,
                      GameState::GameOver, GameState::Pause}) {
    gm->SetState(s);
    EXPECT_TRUE(gm->CheckState(s)) << GameStateName(s);
  }
  gm->SetState(GameState::Replay);
  EXPECT_FALSE(gm->CheckState(GameState::Replay));
  EXPECT_TRUE(gm->CheckState(GameState::Pause)) << "a replay leaves the stored state alone";
  SceneManager::Reset();  // forget the reload request: this test has no scene files
}

TEST_F(GameManagerTest, ASecondGameManagerRemovesItsOwnObjectAndManagers) {
  GameManager* first = BuildHub();
  // The next BuildHub overwrites hub and the fixture's other pointers, so the first hub is saved
  // here.
  GameObject* firstHub = hub;
  // Set only after the first hub exists, so the second is the only one that could consume it.
  Prefs::SetInt("LevelUp", 1);
  BuildHub();  // a second hub: must not consume the flag nor switch panels
  GameObject* secondHub = hub;
  // A Ref tests false once its object is destroyed, whereas the raw pointer would dangle after the
  // frame.
  const Ref<GameObject> second = secondHub;
  EXPECT_FALSE(secondHub->activeSelf());
  Frames(1);
  EXPECT_FALSE(second) << "destroyed at the end of the frame";
  EXPECT_EQ(GameManager::Instance(), first);
  EXPECT_TRUE(firstHub->activeSelf());
  EXPECT_EQ(Prefs::GetInt("LevelUp", -1), 1);
}

TEST_F(GameManagerTest, ADestroyedInstanceIsNotLive) {
  BuildHub();
  // No frame runs between the destruction and the check, so Instance() must stop returning the old
  // manager at once.
  world.DestroyImmediate(hub);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  GameManager* next = BuildHub();
  EXPECT_EQ(GameManager::Instance(), next);
}

}  // namespace
}  // namespace df::game::test
