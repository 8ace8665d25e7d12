/*
 * Works out which part of an image's rectangle to draw and which part of its sprite goes there.
 * Both are cut by the same clamped fraction, so a partial fill crops the sprite instead of
 * squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace df {

float Image::ClampedFillAmount() const noexcept {
  if (fillMethod == FillMethod::None) return 1.0f;
  // std::clamp would hand a NaN straight back, so it is caught first.
  return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

Image::Filled Image::FilledPart(const UiRect& rect) const noexcept {
  Filled f;
  f.rect = rect;
  const float amount = ClampedFillAmount();
  const bool fromFar = fillOrigin == 1;
  if (fillMethod == FillMethod::Horizontal) {
    f.rect.width = rect.width * amount;
    if (fromFar) {
      // With x = 100, width 200 and amount 0.25, the strip is 50 wide, starts at 250 and samples u
      // from 0.75 to 1.
      f.rect.x = rect.xMax() - f.rect.width;
      f.u0 = 1.0f - amount;
    } else {
      f.u1 = amount;
    }
  } else if (fillMethod == FillMethod::Vertical) {
    f.rect.height = rect.height * amount;
    // v runs down the sprite: the bottom of the sprite is v = 1.
    if (fromFar) {
      f.rect.y = rect.yMax() - f.rect.height;
      f.v1 = amount;
    } else {
      f.v0 = 1.0f - amount;
    }
  }
  return f;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
}

}  // namespace df
