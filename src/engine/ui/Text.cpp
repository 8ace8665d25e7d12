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
  if (cached_ && cachedFont_ == font && cachedBold_ == bold && cachedText_ == text &&
      cachedPixelSize_ == pixelSize && cachedAlignment_ == alignment && cachedRect_ == rect) {
    return layout_;
  }
  // The size and the characters pick the atlas (Font::ForText), so any change asks again.
  const std::shared_ptr<const Font> face = Font::ForText(font, bold, pixelSize, DecodeUtf8(text));
  layout_ = LayoutText(face, text, pixelSize, alignment, rect);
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
