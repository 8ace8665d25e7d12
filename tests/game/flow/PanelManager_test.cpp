// Panel changes: always after their delay, never within the call; independent of each other;
// a panel already in the asked state is left alone.
#include "game/flow/PanelManager.h"

#include <vector>

#include "tests/game/flow/FlowTestKit.h"

namespace df::game::test {
namespace {

// The counters sit on the HUD and home panels themselves, so they record how often a panel's
// behaviour was enabled, which activeSelf alone cannot tell.
class PanelManagerTest : public FlowTest {
 protected:
  void SetUp() override {
    // The hub comes first, because hud and home are dereferenced right after it.
    BuildHub();
    hudCounter = hud->AddComponent<EnableCounter>();
    homeCounter = home->AddComponent<EnableCounter>();
  }
  EnableCounter* hudCounter = nullptr;
  EnableCounter* homeCounter = nullptr;
};

TEST_F(PanelManagerTest, AChangeWithDelayZeroLandsOnALaterFrame) {
  panels->ChangeState(Panels::HUDPanel, true, 0.0f);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_EQ(hudCounter->enables, 0);
  Frames(1);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(hudCounter->enables, 1);
}

TEST_F(PanelManagerTest, AChangeWaitsItsDelay) {
  panels->ChangeState(Panels::HomePanel, false, 1.0f);
  // The two waits bracket the one-second delay: still shown at 0.99 s, hidden by 1.01 s.
  Seconds(0.99);
  EXPECT_TRUE(home->activeSelf());
  Seconds(0.02);
  EXPECT_FALSE(home->activeSelf());
}

TEST_F(PanelManagerTest, ShowingAnActivePanelDoesNotRunItsBehaviourAgain) {
  // Home is already showing, so its count is compared with the value before the call and not with
  // zero.
  const int before = homeCounter->enables;
  panels->ChangeState(Panels::HomePanel, true, 0.0f);
  panels->ChangeState(Panels::GameOverPanel, false, 0.0f);
  Frames(2);
  EXPECT_EQ(homeCounter->enables, before);
  EXPECT_TRUE(home->activeSelf());
  EXPECT_FALSE(over->activeSelf());
}

TEST_F(PanelManagerTest, ChangesAreIndependentAndApplyInTheOrderTheirDelaysEnd) {
  // Same delay, two panels: both happen.
  panels->ChangeState(Panels::HomePanel, false, 0.5f);
  panels->ChangeState(Panels::HUDPanel, true, 0.5f);
  // Same panel twice: the later-ending change wins, neither is cancelled.
  panels->ChangeState(Panels::ChestPanel, false, 0.4f);
  // Asked for second but due first: at 0.3 s the chest is shown, and at 0.6 s the hide due at 0.4
  // s has landed.
  panels->ChangeState(Panels::ChestPanel, true, 0.2f);
  Seconds(0.3);
  EXPECT_TRUE(chest->activeSelf());
  Seconds(0.3);
  EXPECT_FALSE(chest->activeSelf());
  EXPECT_FALSE(home->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
}

TEST_F(PanelManagerTest, UnknownOrUnsetPanelsChangeNothing) {
  // This empties the manager's reference; the fixture's own chest still reaches the object for the
  // last check.
  panels->chestPanel.Reset();
  EXPECT_EQ(panels->FindPanel(static_cast<Panels>(7)), nullptr);
  EXPECT_EQ(panels->FindPanel(Panels::ChestPanel), nullptr);
  panels->ChangeState(static_cast<Panels>(7), true, 0.0f);
  panels->ChangeState(Panels::ChestPanel, true, 0.0f);
  Frames(2);
  EXPECT_FALSE(chest->activeSelf());
}

}  // namespace
}  // namespace df::game::test
