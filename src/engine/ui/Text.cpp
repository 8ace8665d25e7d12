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
  if (cached_ && cachedFont_ == font && cachedBold_ == bold && cachedShrink_ == shrinkToFit &&
      cachedText_ == text && cachedPixelSize_ == pixelSize && cachedAlignment_ == alignment &&
      cachedRect_ == rect) {
    return layout_;
  }
  // The size and the characters pick the atlas (Font::ForText), so any change asks again.
  const std::u32string characters = DecodeUtf8(text);
  layout_ = LayoutText(Font::ForText(font, bold, pixelSize, characters), text, pixelSize, alignment, rect);
  // Widths grow almost in proportion to the size (hinting and rounding aside): a second pass
  // catches what the first scale left over.
  float size = pixelSize;
  for (int pass = 0; shrinkToFit && pass < 2 && rect.width > 0 && layout_.bounds.width > rect.width; ++pass) {
    size *= rect.width / layout_.bounds.width * 0.995f;
    layout_ = LayoutText(Font::ForText(font, bold, size, characters), text, size, alignment, rect);
  }
  cached_ = true;
  cachedText_ = text;
  cachedFont_ = font;
  cachedBold_ = bold;
  cachedShrink_ = shrinkToFit;
  cachedPixelSize_ = pixelSize;
  cachedAlignment_ = alignment;
  cachedRect_ = rect;
  return layout_;
}

}  // namespace df
