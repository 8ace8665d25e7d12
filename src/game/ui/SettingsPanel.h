#pragma once
// The settings panel, opened from the home panel and from the pause panel. The volumes of
// sound effects and music are sliders (0..100 % in steps of 5; a tap on a slider's bar sets
// it, a drag follows the finger). Each other row is a button that flips one stored setting
// and shows its value: vibration, reduce flashing, the controls (follow finger or joystick; a
// change of controls applies from the next level), the colour-blind palette, the text size
// (100, 125, 150 %) and the language (the next one of the list). The skin row shows one skin of the scene's SkinManager at a time:
// the arrows step through them, and its button uses an owned skin or buys this one for its
// price in coins (shown on the button; a skin the balance cannot pay for says so).
//
// Every value is read back from the store each time the panel shows or changes, so the panel
// always shows what is kept, in the language in use. Close hides the panel.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Slider;
class Text;
}  // namespace df

namespace df::game {

class SettingsPanel : public Component {
 public:
  enum Row : int {
    Sound = 0, Music = 1, Vibration = 2, ReduceFlashing = 3, Controls = 4,
    Palette = 5, TextSize = 6, Language = 7,
  };

  Ref<Text> soundText;
  Ref<Text> musicText;
  Ref<Text> vibrationText;
  Ref<Text> flashingText;
  Ref<Text> controlsText;
  Ref<Text> skinNameText;
  Ref<Text> skinButtonText;
  Ref<Text> coinText;
  Ref<Text> paletteText;
  Ref<Text> textSizeText;
  Ref<Text> languageText;
  Ref<Slider> soundSlider;
  Ref<Slider> musicSlider;

  // The skin the skin row shows.
  [[nodiscard]] int shownSkin() const noexcept { return shownSkin_; }

  // Sound and Music switch between 0 and 100 %.
  void Toggle(int row);
  // Slider changes, in percent.
  void SetSoundVolume(int percent);
  void SetMusicVolume(int percent);
  // Steps the skin row by `step` (-1 or 1), wrapping round.
  void StepSkin(int step);
  // Uses the shown skin if owned, else buys it when the balance allows.
  void UseSkin();
  void Close();

  void OnEnable() override;
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

  // Fills every text from the store.
  void Refresh();

 private:
  int shownSkin_ = 0;
};

}  // namespace df::game
