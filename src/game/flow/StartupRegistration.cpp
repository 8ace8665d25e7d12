/*
 * Binds the names used in scene data to C++ classes, members and callable operations. The strings
 * are what scenes refer to, so renaming one means changing the scenes that use it, while a C++
 * member can be renamed freely.
 */
#include "game/flow/StartupRegistration.h"

#include "engine/scene/Registry.h"
#include "game/flow/AnalyticsStart.h"
#include "game/flow/SceneLoader.h"
#include "game/flow/Skin.h"
#include "game/flow/SkinData.h"
#include "game/flow/SkinManager.h"

namespace df::game {

void RegisterStartupComponents() {
  Registry::Class<SceneLoader>("SceneLoader")
      .Field("loadingScreen", &SceneLoader::loadingScreen)
      .Field("canvasGroup", &SceneLoader::canvasGroup)
      .Field("loadingProgressText", &SceneLoader::loadingProgressText)
      .Field("loadingSlider", &SceneLoader::loadingSlider);
  Registry::Class<AnalyticsStart>("AnalyticsStart")
      .SecretField("ANALYTICS_API_KEY", &AnalyticsStart::ANALYTICS_API_KEY);
  Registry::Class<SkinManager>("SkinManager")
      .Field("skins", &SkinManager::skins)
      .Op("ChangeSkin", &SkinManager::ChangeSkin);
  // Scenes spell the enum values by the EnumNamesOf tables in Skin.h, so a new enumerator needs an
  // entry there.
  Registry::Class<Skin>("Skin")
      .Field("uiType", &Skin::uiType)
      .Field("spriteType", &Skin::spriteType)
      .Field("colorType", &Skin::colorType)
      .Op("OnChange", &Skin::OnChange);
}

}  // namespace df::game
