#pragma once
// The loading screen's driver, on an object of the loading scene: at its start it shows the
// loading screen, loads the next scene of the build order in the background with its
// activation held, and each frame shows the load's progress on a bar and as a percentage.
// Once the load has parsed the scene (progress 0.9) the bar is full, the text reads "100%" and
// the new scene is let in; it replaces the loading scene at the end of that frame.
//
// Progress shown is the load's progress rescaled from [0, 0.9] to [0, 1]; the percentage is
// that times 100 rounded to the nearest whole number, halves to the even neighbour.
//
// Headless runs load in the foreground (SceneManager::SetBackgroundLoads), so the load is
// parsed in the first frame and the hand-over happens at the end of that frame whatever the
// machine's speed.
//
// Every reference is optional: an unset one is skipped. Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace df::game {

class SceneLoader : public Component {
 public:
  Ref<GameObject> loadingScreen;    // shown while loading, hidden at the end
  Ref<FadeGroup> canvasGroup;       // faded out at the end
  Ref<Text> loadingProgressText;    // the percentage, "50%"
  Ref<Image> loadingSlider;         // the bar: fill amount = progress in [0, 1]

  void Start() override;

  // The percentage text for a rescaled progress `p` (0..1): "12%" for 0.125, "38%" for 0.375.
  // Values outside [0, 1] (and NaN, as 0) are clamped, so it never reads above "100%".
  [[nodiscard]] static std::string PercentText(double p);

 private:
  Task StartLoad();
  // Fades canvasGroup's alpha linearly to `targetValue` over `duration` seconds of frame time;
  // a duration of 0 or less sets it at once.
  Task FadeLoadingScreen(float targetValue, float duration);
  void Show(double p);
};

}  // namespace df::game
