/*
 * Lets the player change the stored settings and shows them as text. Each change goes to Settings
 * first, then Refresh reads all the values back and rewrites the rows, so no row keeps a copy that
 * could drift. The one piece of state here is the skin being looked at, which may differ from the
 * skin in use until UseSkin is pressed. Small helpers do the translating and skip texts or sliders
 * that are not set.
 */
#include "game/ui/SettingsPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/Settings.h"
#include "game/flow/SkinManager.h"

namespace df::game {
namespace {

void Put(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->text = value;
}

std::string Tr(std::string_view key) { return std::string(Localization::Translate(key)); }

// "<label>: On" and the like, each piece translated.
void Show(const Ref<Text>& text, std::string_view label, std::string_view value) {
  Put(text, Localization::Format(label, {Localization::Translate(value)}));
}

void ShowOnOff(const Ref<Text>& text, std::string_view label, bool on) { Show(text, label, on ? "On" : "Off"); }

std::string Percent(int percent) { return Localization::Format("{} %", {std::to_string(percent)}); }

void ShowVolume(const Ref<Slider>& slider, const Ref<Text>& text, std::string_view label, int percent) {
  // The slider runs from 0 to 1 and the setting from 0 to 100, so 35 becomes 0.35. At 0 the text
  // reads "Off" instead of a percentage.
  if (Slider* s = slider.Get()) s->SetValue(static_cast<float>(percent) / 100.0f);
  Show(text, label, percent > 0 ? Percent(percent) : std::string("Off"));
}

int SkinCount() {
  const SkinManager* skins = SkinManager::Instance();
  return skins ? static_cast<int>(skins->skins.size()) : 0;
}

}  // namespace

void SettingsPanel::OnEnable() {
  // Starts from the stored choice at each showing, dropping whatever skin was being browsed
  // before.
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
    case Palette: Settings::SetColourBlind(!Settings::colourBlind()); break;
    case TextSize: Settings::StepTextSize(); break;
    case Language: Settings::StepLanguage(); break;
    // An unknown row changes nothing, so there is nothing to refresh.
    default: return;
  }
  Refresh();
}

void SettingsPanel::SetSoundVolume(int percent) {
  Settings::SetSoundVolume(percent);
  // The text comes from the stored value, not from the argument, so it shows what Settings kept.
  Refresh();
}

void SettingsPanel::SetMusicVolume(int percent) {
  Settings::SetMusicVolume(percent);
  Refresh();
}

void SettingsPanel::StepSkin(int step) {
  const int count = SkinCount();
  // With no skins the remainder below would divide by zero.
  if (count == 0) return;
  // Only the sign of `step` counts, and 0 moves forward. Adding `count` corrects C++'s negative
  // remainder: of 5 skins, going back from 0 gives -1, then 4; going on from 4 gives 5, then 0.
  shownSkin_ = ((shownSkin_ + (step < 0 ? -1 : 1)) % count + count) % count;
  Refresh();
}

void SettingsPanel::UseSkin() {
  SkinManager* skins = SkinManager::Instance();
  // The index is checked before it is used on the skin list below for the price.
  if (!skins || shownSkin_ < 0 || shownSkin_ >= SkinCount()) return;
  const bool ok = Settings::SkinOwned(shownSkin_)
                      ? Settings::ChooseSkin(shownSkin_)
                      : Settings::BuySkin(shownSkin_, skins->skins[static_cast<std::size_t>(shownSkin_)]->price);
  // Applied only when the choice or the purchase succeeded, so a refused purchase leaves the
  // current skin on.
  if (ok) skins->ChangeSkin(shownSkin_);
  Refresh();
}

void SettingsPanel::Close() { gameObject().SetActive(false); }

void SettingsPanel::Refresh() {
  ShowVolume(soundSlider, soundText, "Sound effects: {}", Settings::soundVolume());
  ShowVolume(musicSlider, musicText, "Music: {}", Settings::musicVolume());
  ShowOnOff(vibrationText, "Vibration: {}", Settings::vibration());
  ShowOnOff(flashingText, "Reduce flashing: {}", Settings::reduceFlashing());
  Show(controlsText, "Controls: {}",
       Settings::controls() == Settings::Controls::Joystick ? "Joystick" : "Follow finger");
  ShowOnOff(paletteText, "Colour-blind colours: {}", Settings::colourBlind());
  Show(textSizeText, "Text size: {}", Percent(Settings::textSize()));
  Show(languageText, "Language: {}", Localization::name());
  // Read once, so the balance shown and the choice between "Buy" and "Need" below agree.
  const int coins = Prefs::GetInt("Coin", 0);
  Put(coinText, std::to_string(coins));
  const SkinManager* skins = SkinManager::Instance();
  // Without a skin manager, or with a stored choice past the end of its list, the row falls back
  // to fixed texts and the list is not touched.
  if (!skins || shownSkin_ >= SkinCount()) {
    Put(skinNameText, "Classic");
    Put(skinButtonText, Tr("In use"));
    return;
  }
  const SkinData& skin = *skins->skins[static_cast<std::size_t>(shownSkin_)];
  Put(skinNameText, skin.skinName);
  if (Settings::SkinOwned(shownSkin_)) {
    Put(skinButtonText, Tr(Settings::skinChoice() == shownSkin_ ? "In use" : "Use"));
  } else {
    // A balance equal to the price is enough: at a price of 50, 50 coins show "Buy 50" and 49 show
    // "Need 50".
    Put(skinButtonText, Localization::Format(coins >= skin.price ? "Buy {}" : "Need {}", {std::to_string(skin.price)}));
  }
}

}  // namespace df::game
