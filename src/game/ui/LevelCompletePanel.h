#pragma once
// The screen after a won level. When shown, in this order: the balance text shows the stored
// balance (the level's pickups are already in it), the level-coin text shows "+" and the
// level's coins, three reveals start (caption on a later frame, the level's coin display at
// 0.5 s, the replay button at 1 s, not yet usable), and the win is recorded
// (LevelManager::SaveLevel) and the level's coins are added again to the stored balance as the
// reward, in that same frame, so quitting before the replay still keeps the level and its
// reward together.
//
// The coin display's reveal decides the rest: with no coins the replay becomes usable at once
// (0.5 s) and the display stays hidden (`noCoins`, if set, is shown in its place, so the card
// is not left half empty); otherwise the display is shown, the flying coins are
// spawned 0.2 s later, and 1.9 s after that the balance text shows the reward arrived
// (CoinManager::UpdateCoinText is raised) and only then the replay is made usable (2.6 s after
// the panel).
// Replay (bound to the button) asks the hub for a replay, which reloads the scene.
//
// Lifetimes: every field is a weak handle set in the scene; the sequences are the panel's own.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class Text;
}  // namespace df

namespace df::game {

class SpreadCollectable;

class LevelCompletePanel : public Component {
 public:
  // Seconds after the panel is shown, and from the coin display to the burst and the reward.
  static constexpr float kCaptionDelay = 0.0f;
  static constexpr float kCoinsDelay = 0.5f;
  static constexpr float kButtonDelay = 1.0f;
  static constexpr float kSpreadDelay = 0.2f;
  static constexpr float kRewardDelay = 1.9f;

  Ref<GameObject> levelCompleteText;
  Ref<GameObject> replayButton;
  Ref<GameObject> levelCollectable;
  Ref<Text> totalCoinText;
  Ref<Text> levelCoinText;
  Ref<SpreadCollectable> spreadCollectable;
  Ref<GameObject> noCoins;

  void OnEnable() override;
  void Replay();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  Task WaitAndEnable(float _time, Ref<GameObject> _gameObject);
  Task SpreadCoins();
  Task UpdateCoinText();
  void MakeReplayUsable();

  int reward_ = 0;  // the level's coins when the panel was shown
};

}  // namespace df::game
