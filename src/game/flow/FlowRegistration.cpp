/*
 * Ties the names used in scene data to the members of the flow classes. For each class it lists
 * the fields that can be set, the operations that can be called by name and, where it matters, the
 * execution order. The strings are independent of the C++ identifiers: a member can be renamed
 * freely, but changing a string breaks the data that uses it. Members absent here are filled by
 * code, as GameManager does with its manager handles in Awake.
 */
#include "game/flow/FlowRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/render/FollowCamera.h"
#include "engine/scene/Registry.h"
#include "engine/services/DollyCart.h"
#include "engine/services/SplinePath.h"
#include "game/flow/CoinManager.h"
#include "game/flow/FileManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelGeometry.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PanelManager.h"
#include "game/flow/ParticleManager.h"
#include "game/flow/ScoreManager.h"
#include "engine/ui/Button.h"
#include "game/flow/GameFeel.h"
#include "game/flow/PauseControl.h"
#include "game/flow/TapticManager.h"
#include "game/steering/JoystickLane.h"

namespace df::game {

void RegisterFlowComponents() {
  LevelGeometry::Register();
  // The fields whose classes belong to other subsystems (player, movement, horder,
  // levelSlider, sda_head, sda_chen, sda_hand, sda_leg) are registered by those subsystems'
  // registration functions, next to their own classes:
  //   Registry::Class<GameManager>("GameManager").Field("player", &GameManager::player);
  // Registering a class again extends it.
  Registry::Class<GameManager>("GameManager")
      .Field("gameState", &GameManager::gameState)
      .Field("path", &GameManager::path)
      .Field("followCamera", &GameManager::followCamera)
      .Field("followCamera02", &GameManager::followCamera02)
      .Field("startCamera", &GameManager::startCamera)
      .Field("dollyCart", &GameManager::dollyCart)
      .Field("order_skin", &GameManager::order_skin)
      .Field("order_frame", &GameManager::order_frame)
      .Field("machin_dude", &GameManager::machin_dude)
      .Field("machin_dude_02", &GameManager::machin_dude_02)
      .Field("level_bar", &GameManager::level_bar)
      .Field("coint_bar", &GameManager::coint_bar)
      .Field("allow_move", &GameManager::allow_move)
      .Field("emotsi", &GameManager::emotsi)
      .Field("win", &GameManager::win)
      .Field("lose", &GameManager::lose)
      .Order(GameManager::kExecutionOrder);
  // Registered by name alone: no field of it is settable here.
  Registry::Class<ParticleManager>("ParticleManager");

  // Five separate panel handles. GameManager addresses panels by the Panels enumeration instead,
  // so these names matter only to the data that wires them.
  Registry::Class<PanelManager>("PanelManager")
      .Field("homePanel", &PanelManager::homePanel)
      .Field("hudPanel", &PanelManager::hudPanel)
      .Field("levelCompletePanel", &PanelManager::levelCompletePanel)
      .Field("gameOverPanel", &PanelManager::gameOverPanel)
      .Field("chestPanel", &PanelManager::chestPanel);
  // SaveLevel is an operation, not a field: it is bound as a member function, to be called by its
  // name.
  Registry::Class<LevelManager>("LevelManager")
      .Field("levels", &LevelManager::levels)
      .Field("bonusLevels", &LevelManager::bonusLevels)
      .Field("randomIndex", &LevelManager::randomIndex)
      .Field("isBonusLevel", &LevelManager::isBonusLevel)
      .Field("hasBonusLevel", &LevelManager::hasBonusLevel)
      .Field("bonusLevelStep", &LevelManager::bonusLevelStep)
      .Field("generateLevels", &LevelManager::generateLevels)
      .Op("SaveLevel", &LevelManager::SaveLevel);
  // Both values are settable, so a scene can begin with coins already counted or with a factor
  // other than 1. The stored balance is not a field and is reached only through the store.
  Registry::Class<CoinManager>("CoinManager")
      .Field("levelCoin", &CoinManager::levelCoin)
      .Field("multiplier", &CoinManager::multiplier);
  Registry::Class<ScoreManager>("ScoreManager");
  Registry::Class<TapticManager>("TapticManager");
  // The operations pair with the panels and the button wired above them. The explicit order comes
  // from the class's own constant, so a change of it there needs no edit here.
  Registry::Class<PauseControl>("PauseControl")
      .Field("pausePanel", &PauseControl::pausePanel)
      .Field("levelsPanel", &PauseControl::levelsPanel)
      .Field("settingsPanel", &PauseControl::settingsPanel)
      .Field("pauseButton", &PauseControl::pauseButton)
      .Op("Pause", &PauseControl::Pause)
      .Op("Resume", &PauseControl::Resume)
      .Op("Home", &PauseControl::Home)
      .Op("OpenSettings", &PauseControl::OpenSettings)
      .Op("Quit", &PauseControl::Quit)
      .Order(PauseControl::kExecutionOrder);
  // The --dev-aids switch is static and set by the program, so it is not listed; devAids is only
  // the template to spawn.
  Registry::Class<GameFeel>("GameFeel")
      .Field("joystick", &GameFeel::joystick)
      .Field("joystickPad", &GameFeel::joystickPad)
      .Field("lane", &GameFeel::lane)
      .Field("devAids", &GameFeel::devAids);
  // The path is checked by DataPathRefusal, whose non-empty result is the reason for refusing it.
  // "/file.data" passes, while "file.data" and "/../x" are refused. Registering it as a plain
  // field would drop that check.
  Registry::Class<FileManager>("FileManager")
      .CheckedField("dataPath", &FileManager::dataPath, &FileManager::DataPathRefusal);
}

}  // namespace df::game
