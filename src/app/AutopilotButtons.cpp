#include "app/AutopilotButtons.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiLayout.h"
#include "game/rewards/ChestUI.h"

namespace df::app {
namespace {

// Buttons a player who wants to get on with the game leaves alone: the pause button and the
// ways into the settings, the levels panel and the level of the day.
bool AsideFromPlay(const Button& button) {
  if (button.onClick.empty()) return false;
  for (const ButtonBinding& b : button.onClick) {
    if (b.operation != "Pause" && b.operation != "OpenSettings" && b.operation != "OpenLevels" &&
        b.operation != "PlayDaily") {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<ShownButton> FindShownButton(World& world) {
  // Only a button the layout placed can be pressed: the canvases' nodes hold every candidate,
  // so the search costs what the UI holds, not what the level holds. They are tried in the
  // world's order (objects as created, then their components), as a search of all would.
  UiLayout::Update(world);
  // Both lists keep their room from call to call (main thread only, like the UI).
  static std::vector<Canvas*> canvases;
  static std::vector<Button*> buttons;
  buttons.clear();
  Canvas::Sorted(world, canvases);
  for (const Canvas* canvas : canvases) {
    for (const UiNode& node : canvas->nodes()) {
      if (Button* b = node.button.Get()) buttons.push_back(b);
    }
  }
  if (buttons.empty()) return std::nullopt;
  std::sort(buttons.begin(), buttons.end(), [](const Button* a, const Button* b) {
    const std::uint64_t oa = a->gameObject().sequence(), ob = b->gameObject().sequence();
    return oa != ob ? oa < ob : a->sequence() < b->sequence();
  });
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
