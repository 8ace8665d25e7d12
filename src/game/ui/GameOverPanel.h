#pragma once
// The screen after a lost level. When shown it reveals its try-again text on a later frame and
// its replay button 1 s after the panel, so a tap meant for the run cannot replay at once.
// Replay (bound to the button) asks the hub for a replay, which reloads the scene; a lost
// level stores no progression, so the same level is played again, from the home panel (the
// level manager hears of the loss, which may ease a generated level).
// The reveals are sequences of the panel and stop if it is hidden first.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
}

namespace df::game {

class GameOverPanel : public Component {
 public:
  static constexpr float kTextDelay = 0.0f;    // seconds after the panel is shown
  static constexpr float kButtonDelay = 1.0f;

  Ref<GameObject> TryAgainText;
  Ref<GameObject> replayButton;

  void OnEnable() override;
  void Replay();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  Task WaitAndEnable(float _time, Ref<GameObject> _gameObject);
};

}  // namespace df::game
