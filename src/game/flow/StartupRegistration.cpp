#include "game/flow/StartupRegistration.h"

#include "engine/scene/Registry.h"
#include "game/flow/AnalyticsStart.h"
#include "game/flow/SceneLoader.h"

namespace df::game {

void RegisterStartupComponents() {
  Registry::Class<SceneLoader>("SceneLoader")
      .Field("loadingScreen", &SceneLoader::loadingScreen)
      .Field("canvasGroup", &SceneLoader::canvasGroup)
      .Field("loadingProgressText", &SceneLoader::loadingProgressText)
      .Field("loadingSlider", &SceneLoader::loadingSlider);
  Registry::Class<AnalyticsStart>("AnalyticsStart")
      .Field("ANALYTICS_API_KEY", &AnalyticsStart::ANALYTICS_API_KEY);
}

}  // namespace df::game
