/*
 * Describes the menu and HUD components to the Registry, class by class, as string names tied to
 * member pointers. Fields give access to a component's data and ops to the methods that buttons
 * and animation events call. All of it happens in one function, with no state kept here. Data that
 * uses these classes depends on the strings, so they have to stay in step with it.
 */
#include "game/ui/MenuRegistration.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/rewards/SpreadCollectable.h"
#include "game/ui/CreditsPanel.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/HUDPanel.h"
#include "game/ui/HomePanel.h"
#include "game/ui/LevelCompletePanel.h"
#include "game/ui/LevelSlider.h"
#include "game/ui/LevelsPanel.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PausePanel.h"
#include "engine/ui/Slider.h"
#include "game/ui/SettingsPanel.h"

namespace df::game {

// The compiler checks each member pointer but not the string beside it: renaming a member breaks
// the build, while changing a string builds cleanly and leaves data that uses the old name without
// a match.
void RegisterMenuComponents() {
  // The reveal and change delays are compile-time constants of the class, so they have no entry
  // and cannot be set by name.
  Registry::Class<HomePanel>("HomePanel")
      .Field("title", &HomePanel::title)
      .Field("button", &HomePanel::button)
      .Field("dailyButton", &HomePanel::dailyButton)
      .Field("dailyText", &HomePanel::dailyText)
      .Op("Play", &HomePanel::Play)
      .Op("PlayDaily", &HomePanel::PlayDaily);
  // Names keep the exact spelling of the members, mixed case included, as in `Player_pos`.
  Registry::Class<HUDPanel>("HUDPanel")
      .Field("coinText", &HUDPanel::coinText)
      .Field("currentLevelText", &HUDPanel::currentLevelText)
      .Field("nextLevelText", &HUDPanel::nextLevelText)
      .Field("tip", &HUDPanel::tip)
      .Field("hideTip", &HUDPanel::hideTip)
      .Field("Player_pos", &HUDPanel::Player_pos)
      .Field("bonusLabel", &HUDPanel::bonusLabel)
      .Field("levelNumbers", &HUDPanel::levelNumbers);
  // If `once` is true from the start, Update skips measuring: `totalDistance` is then used as
  // given, and since `alongPath` is false by default, Progress works with straight-line distances.
  Registry::Class<LevelSlider>("LevelSlider")
      .Field("player", &LevelSlider::player)
      .Field("target", &LevelSlider::target)
      .Field("fill", &LevelSlider::fill)
      .Field("totalDistance", &LevelSlider::totalDistance)
      .Field("once", &LevelSlider::once);
  // "Replay" is an op of several classes; each chain binds it to its own class's method, so the
  // shared name does not clash.
  Registry::Class<GameOverPanel>("GameOverPanel")
      .Field("TryAgainText", &GameOverPanel::TryAgainText)
      .Field("replayButton", &GameOverPanel::replayButton)
      .Op("Replay", &GameOverPanel::Replay);
  // `reward_` has no entry because OnEnable works it out again at each showing.
  Registry::Class<LevelCompletePanel>("LevelCompletePanel")
      .Field("levelCompleteText", &LevelCompletePanel::levelCompleteText)
      .Field("replayButton", &LevelCompletePanel::replayButton)
      .Field("levelCollectable", &LevelCompletePanel::levelCollectable)
      .Field("totalCoinText", &LevelCompletePanel::totalCoinText)
      .Field("levelCoinText", &LevelCompletePanel::levelCoinText)
      .Field("spreadCollectable", &LevelCompletePanel::spreadCollectable)
      .Op("Replay", &LevelCompletePanel::Replay)
      .Field("noCoins", &LevelCompletePanel::noCoins);
  // Fade takes an int, so whatever calls this op has to supply the percentage.
  Registry::Class<PanelFade>("PanelFade").Op("Fade", &PanelFade::Fade);
  // Ops only: the class has no fields, as it hands its buttons on to the scene's PauseControl.
  Registry::Class<PausePanel>("PausePanel")
      .Op("Resume", &PausePanel::Resume)
      .Op("Settings", &PausePanel::Settings)
      .Op("Home", &PausePanel::Home);
  // The op is called "OpenLevels" although the method is Open; data has to use the op's name.
  // Replay takes the tile's index as its argument.
  Registry::Class<LevelsPanel>("LevelsPanel")
      .Field("tiles", &LevelsPanel::tiles)
      .Op("OpenLevels", &LevelsPanel::Open)
      .Op("Replay", &LevelsPanel::Replay)
      .Op("Close", &LevelsPanel::Close);
  // Toggle's argument is a Row number, for example 6 for the text size, so renumbering that enum
  // would change what a bound button does. The skin being shown has no entry, since OnEnable sets
  // it from the stored choice.
  Registry::Class<SettingsPanel>("SettingsPanel")
      .Field("soundText", &SettingsPanel::soundText)
      .Field("musicText", &SettingsPanel::musicText)
      .Field("vibrationText", &SettingsPanel::vibrationText)
      .Field("flashingText", &SettingsPanel::flashingText)
      .Field("controlsText", &SettingsPanel::controlsText)
      .Field("skinNameText", &SettingsPanel::skinNameText)
      .Field("skinButtonText", &SettingsPanel::skinButtonText)
      .Field("coinText", &SettingsPanel::coinText)
      .Field("paletteText", &SettingsPanel::paletteText)
      .Field("textSizeText", &SettingsPanel::textSizeText)
      .Field("languageText", &SettingsPanel::languageText)
      .Field("soundSlider", &SettingsPanel::soundSlider)
      .Field("musicSlider", &SettingsPanel::musicSlider)
      .Op("Toggle", &SettingsPanel::Toggle)
      .Op("SetSoundVolume", &SettingsPanel::SetSoundVolume)
      .Op("SetMusicVolume", &SettingsPanel::SetMusicVolume)
      .Op("StepSkin", &SettingsPanel::StepSkin)
      .Op("UseSkin", &SettingsPanel::UseSkin)
      .Op("Close", &SettingsPanel::Close);
  Registry::Class<CreditsPanel>("CreditsPanel")
      .Field("listText", &CreditsPanel::listText)
      .Field("positionText", &CreditsPanel::positionText)
      .Field("file", &CreditsPanel::file)
      .Field("visibleLines", &CreditsPanel::visibleLines)
      .Op("Open", &CreditsPanel::Open)
      .Op("Scroll", &CreditsPanel::Scroll)
      .Op("Close", &CreditsPanel::Close);
  // Not a menu class: only its `levelSlider` is named here.
  Registry::Class<GameManager>("GameManager").Field("levelSlider", &GameManager::levelSlider);
}

}  // namespace df::game
