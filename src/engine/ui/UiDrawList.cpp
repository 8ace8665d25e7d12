/*
 * Flattens the laid-out UI into a list of images and texts to draw. Layout runs first, because the
 * nodes' rectangles and alphas are read from it; canvases then follow in sorted order, with a
 * node's image ahead of its text. Text items point at the layout cached inside their Text, so the
 * list must be used before that layout is recomputed or the Text destroyed.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace df {

void UiDrawList::Collect(World& world, std::vector<UiDrawItem>& out) {
  out.clear();
  UiLayout::Update(world);
  for (Canvas* canvas : Canvas::Sorted(world)) {
    const float scale = canvas->scaleFactor();
    for (const UiNode& n : canvas->nodes()) {
      // Just laid out: every handle of a node is live.
      const Image* image = n.image.Get();
      Text* text = n.text.Get();
      if (image) {
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Image;
        item.color = image->color;
        if (const Button* button = n.button.Get()) item.color *= button->TintColor();
        item.color.a *= n.alpha;
        if (item.color.a > 0.0f) {
          const Image::Filled filled = image->FilledPart(n.screenRect);
          item.rect = n.screenRect;
          item.fillRect = filled.rect;
          item.u0 = filled.u0;
          item.v0 = filled.v0;
          item.u1 = filled.u1;
          item.v1 = filled.v1;
          // A radius past half the shorter side would bend the edges inwards: round it off.
          const float most = 0.5f * std::min(n.screenRect.width, n.screenRect.height);
          // The radius is in reference units, hence the scale: 30 at scale 2 asks for 60 pixels,
          // but a 200 by 40 rectangle allows 20.
          item.cornerRadius = std::clamp(image->cornerRadius * scale, 0.0f, most);
          item.sprite = image->sprite;
          item.image = image;
          out.push_back(std::move(item));
        }
      }
      if (text && !text->text.empty()) {
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        item.color = text->color;
        item.color.a *= n.alpha;
        // Tested before Layout() so that fully transparent text costs no layout work.
        if (item.color.a <= 0.0f) continue;
        item.rect = n.screenRect;
        item.fillRect = n.screenRect;
        item.layout = &text->Layout();
        item.text = text;
        if (item.layout->quads.empty()) continue;
        out.push_back(std::move(item));
      }
    }
  }
}

}  // namespace df
