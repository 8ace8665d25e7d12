/*
 * Shows the stored settings as text and writes changes back through Settings. Toggle, StepSkin and
 * UseSkin end in Refresh unless they return early, and Refresh rebuilds the labels from stored
 * values, not from what was pressed. shownSkin_ is the skin being browsed, which may differ from
 * the chosen one.
 */
#include "game/ui/SettingsPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/flow/Settings.h"
#include "game/flow/SkinManager.h"

namespace df::game {
namespace {

void Put(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->text = value;
}

std::string OnOff(bool on) { return on ? "On" : "Off"; }

int SkinCount() {
  const SkinManager* skins = SkinManager::Instance();
  return skins ? static_cast<int>(skins->skins.size()) : 0;
}

}  // namespace

void SettingsPanel::OnEnable() {
  // Reopening the panel drops any earlier browsing and returns to the chosen skin.
  shownSkin_ = Settings::skinChoice();
  Refresh();
}

void SettingsPanel::Toggle(int row) {
  switch (row) {
    case Sound: Settings::SetSound(!Settings::sound()); break;
    case Music: Settings::SetMusic(!Settings::music()); break;
    case Vibration: Settings::SetVibration(!Settings::vibration()); break;
    case ReduceFlashing: Settings::SetReduceFlashing(!Settings::reduceFlashing()); break;
    case Controls:
      Settings::SetControls(Settings::controls() == Settings::Controls::Joystick
                                ? Settings::Controls::FollowFinger
                                : Settings::Controls::Joystick);
      break;
    default: return;
  }
  Refresh();
}

void SettingsPanel::StepSkin(int step) {
  const int count = SkinCount();
  if (count == 0) return;
  // Only the sign of step counts. Adding count handles C++'s negative remainder: with 3 skins,
  // stepping back from 0 gives -1, then 2, while stepping forward from 2 gives 0.
  shownSkin_ = ((shownSkin_ + (step < 0 ? -1 : 1)) % count + count) % count;
  Refresh();
}

void SettingsPanel::UseSkin() {
  SkinManager* skins = SkinManager::Instance();
  if (!skins || shownSkin_ < 0 || shownSkin_ >= SkinCount()) return;
  // An owned skin is only chosen; any other goes through a purchase at its listed price.
  const bool ok = Settings::SkinOwned(shownSkin_)
                      ? Settings::ChooseSkin(shownSkin_)
                      : Settings::BuySkin(shownSkin_, skins->skins[static_cast<std::size_t>(shownSkin_)]->price);
  // The visible skin changes only on success; the labels are refreshed either way.
  if (ok) skins->ChangeSkin(shownSkin_);
  Refresh();
}

void SettingsPanel::Close() { gameObject().SetActive(false); }

void SettingsPanel::Refresh() {
  Put(soundText, "Sound effects: " + OnOff(Settings::sound()));
  Put(musicText, "Music: " + OnOff(Settings::music()));
  Put(vibrationText, "Vibration: " + OnOff(Settings::vibration()));
  Put(flashingText, "Reduce flashing: " + OnOff(Settings::reduceFlashing()));
  Put(controlsText, std::string("Controls: ") +
                        (Settings::controls() == Settings::Controls::Joystick ? "Joystick" : "Follow finger"));
  const int coins = Prefs::GetInt("Coin", 0);
  Put(coinText, std::to_string(coins));
  const SkinManager* skins = SkinManager::Instance();
  // An empty skin list also ends here, since index 0 is not below a count of 0, and the indexing
  // below must not run then.
  if (!skins || shownSkin_ >= SkinCount()) {
    Put(skinNameText, "Classic");
    Put(skinButtonText, "In use");
    return;
  }
  const SkinData& skin = *skins->skins[static_cast<std::size_t>(shownSkin_)];
  Put(skinNameText, skin.skinName);
  if (Settings::SkinOwned(shownSkin_)) {
    Put(skinButtonText, Settings::skinChoice() == shownSkin_ ? "In use" : "Use");
  } else {
    // With 120 coins, a price of 100 reads "Buy 100" and one of 150 reads "Need 150"; an exact
    // match counts as enough.
    Put(skinButtonText, (coins >= skin.price ? "Buy " : "Need ") + std::to_string(skin.price));
  }
}

}  // namespace df::game
