#include "game/flow/SceneLoader.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/Settings.h"

namespace df::game {
namespace {
// A held load stops here until its activation is allowed.
constexpr double kHeldProgress = 0.9;
constexpr float kFadeOutSeconds = 1.0f;
}  // namespace

void SceneLoader::Start() {
  // The loading screen already speaks the player's language at the player's text size.
  Settings::Apply();
  StartCoroutine(StartLoad());
}

std::string SceneLoader::PercentText(double p) {
  if (!(p >= 0.0)) p = 0.0;  // NaN too
  p = std::min(p, 1.0);
  // Halves go to the even neighbour; the default rounding mode, made explicit in case a
  // caller changed it.
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long percent = std::lrint(p * 100.0);
  std::fesetround(old);
  return std::to_string(percent) + "%";
}

void SceneLoader::Show(double p) {
  if (Image* bar = loadingSlider.Get()) bar->fillAmount = static_cast<float>(p);
  if (Text* label = loadingProgressText.Get()) label->text = PercentText(p);
}

Task SceneLoader::StartLoad() {
  if (GameObject* screen = loadingScreen.Get()) screen->SetActive(true);
  const int next = SceneManager::ActiveScene().buildIndex + 1;
  const std::shared_ptr<AsyncLoad> load = SceneManager::LoadSceneAsync(next);
  if (!load) co_return;  // no scene after this one (logged by the scene manager)
  load->allowSceneActivation = false;
  for (;;) {
    if (load->isDone()) {
      co_await FadeLoadingScreen(0.0f, kFadeOutSeconds);
      if (GameObject* screen = loadingScreen.Get()) screen->SetActive(false);
      co_return;
    }
    const double progress = load->progress();
    if (progress >= kHeldProgress) {
      Show(1.0);
      load->allowSceneActivation = true;
    } else {
      Show(std::clamp(progress / kHeldProgress, 0.0, 1.0));
    }
    co_await WaitFrame();
  }
}

Task SceneLoader::FadeLoadingScreen(float targetValue, float duration) {
  FadeGroup* group = canvasGroup.Get();
  const float from = group ? group->alpha : targetValue;
  for (float elapsed = 0.0f; elapsed < duration; elapsed += Time::deltaTime()) {
    if (FadeGroup* g = canvasGroup.Get()) g->alpha = std::lerp(from, targetValue, elapsed / duration);
    co_await WaitFrame();
  }
  if (FadeGroup* g = canvasGroup.Get()) g->alpha = targetValue;
}

}  // namespace df::game
