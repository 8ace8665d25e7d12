#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace df {

const TextLayout& Text::Layout() {
  UiRect rect;
  float pixelSize = 0.0f;
  if (auto* rt = gameObject().GetComponent<RectTransform>(); rt && rt->canvas()) {
    rect = rt->ScreenRect();
    pixelSize = fontSize * rt->canvas()->scaleFactor();
  }
  const bool fontChanged = !cached_ || cachedFont_ != font || cachedBold_ != bold;
  if (!fontChanged && cachedText_ == text && cachedPixelSize_ == pixelSize &&
      cachedAlignment_ == alignment && cachedRect_ == rect) {
    return layout_;
  }
  std::shared_ptr<const Font> face = fontChanged ? Font::Resolve(font, bold) : layout_.font;
  layout_ = LayoutText(face, text, pixelSize, alignment, rect);
  layout_.font = std::move(face);
  cached_ = true;
  cachedText_ = text;
  cachedFont_ = font;
  cachedBold_ = bold;
  cachedPixelSize_ = pixelSize;
  cachedAlignment_ = alignment;
  cachedRect_ = rect;
  return layout_;
}

}  // namespace df
