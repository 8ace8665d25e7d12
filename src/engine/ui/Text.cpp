#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"

namespace df {
namespace {

float gScale = 1.0f;

}  // namespace

void Text::SetScale(float scale) noexcept { gScale = scale > 0.0f ? scale : 1.0f; }
float Text::scale() noexcept { return gScale; }

const TextLayout& Text::Layout() {
  UiRect rect;
  float pixelSize = 0.0f;
  if (auto* rt = gameObject().GetComponent<RectTransform>(); rt && rt->canvas()) {
    rect = rt->ScreenRect();
    pixelSize = fontSize * gScale * rt->canvas()->scaleFactor();
  }
  const std::uint32_t generation = Localization::generation();
  if (cached_ && cachedFont_ == font && cachedBold_ == bold && cachedShrink_ == shrinkToFit &&
      cachedText_ == text && cachedPixelSize_ == pixelSize && cachedAlignment_ == alignment &&
      cachedRect_ == rect && cachedGeneration_ == generation) {
    return layout_;
  }
  const std::string_view shown = Localization::Translate(text);
  // The size and the characters pick the atlas (Font::ForText), so any change asks again.
  const std::u32string characters = DecodeUtf8(shown);
  layout_ = LayoutText(Font::ForText(font, bold, pixelSize, characters), shown, pixelSize, alignment, rect);
  // Widths grow almost in proportion to the size (hinting and rounding aside): a second pass
  // catches what the first scale left over. A text grown by the player's size fits its box in
  // height as well, and shrinks no smaller than its own size (unless it shrinks to fit anyway).
  const bool fit = shrinkToFit || gScale > 1.0f;
  const float smallest = shrinkToFit ? 0.0f : pixelSize / gScale;
  float size = pixelSize;
  for (int pass = 0; fit && pass < 3 && size > smallest; ++pass) {
    float shrink = 1.0f;
    if (rect.width > 0 && layout_.bounds.width > rect.width) shrink = rect.width / layout_.bounds.width;
    if (gScale > 1.0f && rect.height > 0 && layout_.bounds.height > rect.height) {
      shrink = std::min(shrink, rect.height / layout_.bounds.height);
    }
    if (shrink >= 1.0f) break;
    size = std::max(size * shrink * 0.995f, smallest);
    layout_ = LayoutText(Font::ForText(font, bold, size, characters), shown, size, alignment, rect);
  }
  shownSize_ = size;
  cached_ = true;
  cachedText_ = text;
  cachedFont_ = font;
  cachedBold_ = bold;
  cachedShrink_ = shrinkToFit;
  cachedPixelSize_ = pixelSize;
  cachedAlignment_ = alignment;
  cachedRect_ = rect;
  cachedGeneration_ = generation;
  return layout_;
}

}  // namespace df
