#pragma once
// The rectangle of a UI object, relative to its parent's rectangle (the canvas for a direct
// child of the canvas). All of it is in the canvas's reference units except the normalised
// anchors and pivot:
//   anchorMin, anchorMax  corners of the anchor box as fractions of the parent's rectangle
//                         (0,0 = lower-left, 1,1 = upper-right)
//   pivot                 the point of this rectangle (fraction of its size) that sits at the
//                         anchor point (anchorMin == anchorMax) offset by anchoredPosition
//   anchoredPosition      offset of the pivot from the anchor box's pivot point
//   sizeDelta             size minus the anchor box's size (the size itself when the anchors meet)
// An object under a canvas without a RectTransform is not laid out, and neither is its subtree.
// The RectTransform lives beside the object's Transform; the 3D transform is not used by UI.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace df {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  // The laid-out rectangle in screen pixels, as of the last layout pass (the canvas lays out
  // every frame; UiLayout::Update forces a pass). Empty before the first pass.
  [[nodiscard]] const UiRect& ScreenRect() const noexcept { return screenRect_; }
  // The canvas this rectangle was last laid out under (null when it was not reached).
  [[nodiscard]] Canvas* canvas() const noexcept { return canvas_.Get(); }
  // The laid-out size in reference units.
  [[nodiscard]] Vec2 rectSize() const noexcept { return localSize_; }

  // The rectangle, in the parent's units, for a parent rectangle `parent` (lower-left corner
  // and size, reference units): the layout rule on its own.
  [[nodiscard]] UiRect Place(const UiRect& parent) const noexcept;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  friend class UiLayout;
  UiRect screenRect_;
  Vec2 localSize_{0.0f, 0.0f};
  Ref<Canvas> canvas_;
};

}  // namespace df
