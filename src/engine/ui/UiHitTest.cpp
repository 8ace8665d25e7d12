#include "engine/ui/UiHitTest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"

namespace df {

Button* UiHitTest::ButtonAt(World& world, Vec2 screenPx, bool layoutFirst) {
  if (layoutFirst) UiLayout::Update(world);
  const std::vector<Canvas*> canvases = Canvas::Sorted(world);
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const std::vector<UiNode>& nodes = (*c)->nodes();
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
      const UiNode& n = nodes[static_cast<std::size_t>(i)];
      if (!n.raycasts) continue;
      const bool takesPresses = n.button || (n.image && n.image->raycastTarget);
      if (!takesPresses || !n.screenRect.Contains(screenPx)) continue;
      // The first node that takes the press decides: its own button or its nearest ancestor's.
      int at = i;
      while (at >= 0 && !nodes[static_cast<std::size_t>(at)].button) {
        at = nodes[static_cast<std::size_t>(at)].parent;
      }
      if (at < 0) return nullptr;
      const UiNode& owner = nodes[static_cast<std::size_t>(at)];
      return owner.interactable && owner.button->interactable ? owner.button : nullptr;
    }
  }
  return nullptr;
}

}  // namespace df
