#pragma once
// The settings panel, opened from the home panel and from the pause panel. Each row is a
// button that flips one stored setting and shows its value: sound effects, music, vibration,
// reduce flashing and the controls (follow finger or joystick; a change of controls applies
// from the next level). The skin row shows one skin of the scene's SkinManager at a time:
// the arrows step through them, and its button uses an owned skin or buys this one for its
// price in coins (shown on the button; a skin the balance cannot pay for says so).
//
// Every value is read back from the store each time the panel shows or changes, so the panel
// always shows what is kept. Close hides the panel.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Text;
}  // namespace df

namespace df::game {

class SettingsPanel : public Component {
 public:
  enum Row : int { Sound = 0, Music = 1, Vibration = 2, ReduceFlashing = 3, Controls = 4 };

  Ref<Text> soundText;
  Ref<Text> musicText;
  Ref<Text> vibrationText;
  Ref<Text> flashingText;
  Ref<Text> controlsText;
  Ref<Text> skinNameText;
  Ref<Text> skinButtonText;
  Ref<Text> coinText;

  // The skin the skin row shows.
  [[nodiscard]] int shownSkin() const noexcept { return shownSkin_; }

  void Toggle(int row);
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
