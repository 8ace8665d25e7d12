#include "engine/ui/UiHitTest.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"

namespace df {
namespace {

// Without a fresh layout the nodes may be a frame old: a widget destroyed, switched off or
// deactivated since then takes no press.
template <class T>
T* Usable(T* widget) {
  return widget && widget->enabled() ? widget : nullptr;
}
bool Live(const UiNode& n) {
  const GameObject* go = n.object.Get();
  return go && go->activeInHierarchy();
}

}  // namespace

Button* UiHitTest::ButtonAt(World& world, Vec2 screenPx, bool layoutFirst) {
  if (layoutFirst) UiLayout::Update(world);
  const std::vector<Canvas*> canvases = Canvas::Sorted(world);
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const std::vector<UiNode>& nodes = (*c)->nodes();
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
      const UiNode& n = nodes[static_cast<std::size_t>(i)];
      if (!n.raycasts || !n.screenRect.Contains(screenPx) || !Live(n)) continue;
      const Image* image = Usable(n.image.Get());
      if (!Usable(n.button.Get()) && !(image && image->raycastTarget)) continue;
      // The first node that takes the press decides: its own button or its nearest ancestor's.
      int at = i;
      while (at >= 0 && !Usable(nodes[static_cast<std::size_t>(at)].button.Get())) {
        at = nodes[static_cast<std::size_t>(at)].parent;
      }
      if (at < 0) return nullptr;
      const UiNode& owner = nodes[static_cast<std::size_t>(at)];
      Button* button = owner.button.Get();
      return owner.interactable && button->interactable ? button : nullptr;
    }
  }
  return nullptr;
}

Button* UiHitTest::SubmitButton(World& world, bool layoutFirst) {
  if (layoutFirst) UiLayout::Update(world);
  const std::vector<Canvas*> canvases = Canvas::Sorted(world);
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const std::vector<UiNode>& nodes = (*c)->nodes();
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
      Button* button = Usable(n->button.Get());
      if (!button || !button->submitKey || !Live(*n)) continue;
      if (ButtonAt(world, n->screenRect.center(), false) == button) return button;
    }
  }
  return nullptr;
}

}  // namespace df
