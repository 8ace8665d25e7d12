/*
 * Derives a child's rectangle from its parent's by applying one rule to x and y separately: the
 * anchors and sizeDelta give the size, then the pivot gives the position.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace df {

UiRect RectTransform::Place(const UiRect& parent) const noexcept {
  auto axis = [](float start, float length, float aMin, float aMax, float piv, float pos,
                 float delta, float& outStart, float& outLength) {
    const float lo = start + aMin * length;
    const float hi = start + aMax * length;
    // A negative size (anchors closer than -sizeDelta) collapses to nothing at the pivot.
    const float size = std::max(0.0f, hi - lo + delta);
    // Parent 0 to 800, anchors and pivot 0.5, pos 10, delta 100: the pivot lands at 410 and the
    // result spans 360 to 460.
    const float pivotAt = lo + (hi - lo) * piv + pos;
    outStart = pivotAt - size * piv;
    outLength = size;
  };
  UiRect r;
  axis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x, anchoredPosition.x, sizeDelta.x,
       r.x, r.width);
  axis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y, anchoredPosition.y,
       sizeDelta.y, r.y, r.height);
  return r;
}

}  // namespace df
