/*
 * Plays the click sound, then calls the bindings through the registry, and works out the tint from
 * the interactable state and the held press.
 */
#include "engine/ui/Button.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/FadeGroup.h"

namespace df {

void Button::Click() {
  Audio::Play(clickSound);
  const std::vector<ButtonBinding> bindings = onClick;
  for (const ButtonBinding& b : bindings) {
    if (GameObject* target = b.target.Get()) Registry::Call(*target, b.operation, b.argument);
  }
}

bool Button::IsInteractable() const noexcept {
  return interactable && isActiveAndEnabled() && FadeGroup::AllowsInteraction(gameObject());
}

Vec4 Button::TintColor() const noexcept {
  // Disabled wins over pressed, so a button switched off while held shows disabledColor.
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

}  // namespace df
