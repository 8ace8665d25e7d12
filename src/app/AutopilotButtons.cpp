#include "app/AutopilotButtons.h"

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiLayout.h"
#include "game/rewards/ChestUI.h"

namespace df::app {
namespace {

// Buttons a player who wants to get on with the game leaves alone: the pause button, the way
// into the settings and the level of the day.
bool AsideFromPlay(const Button& button) {
  if (button.onClick.empty()) return false;
  for (const ButtonBinding& b : button.onClick) {
    if (b.operation != "Pause" && b.operation != "OpenSettings" && b.operation != "PlayDaily") {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<ShownButton> FindShownButton(World& world) {
  const auto buttons = world.FindObjectsOfType<Button>();
  if (buttons.empty()) return std::nullopt;
  UiLayout::Update(world);
  const UiRect screen{0, 0, static_cast<float>(Input::screenWidth()),
                      static_cast<float>(Input::screenHeight())};
  for (Button* button : buttons) {
    if (!button->isActiveAndEnabled() || !button->IsInteractable() || AsideFromPlay(*button)) continue;
    // An open chest takes taps but gives nothing more: a person picks a closed one.
    if (const auto* chest = button->GetComponent<game::ChestUI>(); chest && chest->IsOpenned()) {
      continue;
    }
    const auto* rect = button->GetComponent<RectTransform>();
    if (!rect) continue;
    const Vec2 centre = rect->ScreenRect().center();
    if (!screen.Contains(centre)) continue;
    if (UiHitTest::ButtonAt(world, centre, /*layoutFirst=*/false) != button) continue;
    return ShownButton{button->gameObject().objectId(), centre};
  }
  return std::nullopt;
}

bool ButtonUnder(World& world, Vec2 screenPx) {
  return UiHitTest::ButtonAt(world, screenPx, /*layoutFirst=*/false) != nullptr;
}

}  // namespace df::app
