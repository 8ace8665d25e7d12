#pragma once
// A pressable UI widget. A click is a pointer press that starts over the button and is
// released over it; it reaches only the topmost interactable button under the pointer, and an
// image that takes presses above it (or a FadeGroup above it that does not block raycasts, or
// is not interactable) keeps it from the button. Clicks are dispatched in the Update phase by
// the canvas (see UiPointer), then every onClick binding is called in list order.
//
// The button tints the Image on its own object: normalColor, pressedColor while the press that
// began on it is held, disabledColor when it is not interactable (its own flag or a FadeGroup
// above it). The image's colour is multiplied by the tint.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ButtonBinding.h"

namespace df {

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonBinding> onClick;
  Vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // A panel's main button: Space or Enter clicks it (the topmost such button that a press
  // could reach, see UiHitTest::SubmitButton), so menus work from a keyboard.
  bool submitKey = false;
  // The sound cue a click plays (Audio); "" for none.
  std::string clickSound = "button";

  // Calls the onClick bindings in order, as a click does (bindings to destroyed objects are
  // skipped). The list is copied first, so a binding may change it or destroy the button.
  void Click();

  // Own flag, enabled, active in the hierarchy, and every FadeGroup above allows interaction.
  [[nodiscard]] bool IsInteractable() const noexcept;
  // True while a press that began on this button is held.
  [[nodiscard]] bool pressed() const noexcept { return pressed_; }
  // The tint for the image on this object, by the rules above.
  [[nodiscard]] Vec4 TintColor() const noexcept;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  friend class UiPointer;
  bool pressed_ = false;
};

}  // namespace df
