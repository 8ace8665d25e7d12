#pragma once
// The screen that waits before a level: a title, revealed 0.4 s after the panel is shown, and
// a play button, revealed 0.8 s after. Play (bound to the button) plays the panel's "FadeOut"
// state and, 1 s later, hides the panel and shows the HUD. The reveals are sequences of the
// panel, so hiding the panel first (the skip after a won level) stops them.
//
// DAILY (PlayDaily, bound to its button, revealed with play) plays the level of the day (UTC):
// it arms the day's level and reloads the game scene straight into the run. Its second line
// (`dailyText`) shows the day's best part count and the days played in a row.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

#include <string>

namespace df {
class GameObject;
class Text;
}

namespace df::game {

class HomePanel : public Component {
 public:
  static constexpr float kTitleDelay = 0.4f;   // seconds after the panel is shown
  static constexpr float kButtonDelay = 0.8f;
  static constexpr float kChangeDelay = 1.0f;  // from Play to the panel change

  Ref<GameObject> title;
  Ref<GameObject> button;
  Ref<GameObject> dailyButton;
  Ref<Text> dailyText;

  void OnEnable() override;
  void Play();
  void PlayDaily();
  // The daily button's second line: the day's best (-1: none yet) and the days in a row.
  [[nodiscard]] static std::string DailyLine(int best, int streak);

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  Task WaitAndEnable(float _time, Ref<GameObject> _gameObject);
};

}  // namespace df::game
