#pragma once
// Text layout: from a string, a font, a size and an alignment inside a rectangle to glyph quads
// in screen pixels with their atlas coordinates. The renderer only uploads and draws the quads.
//
// Rules: the string is UTF-8 (a malformed byte lays out as U+FFFD); "\n" starts a new line and
// there is no other wrapping; each line is aligned on its own (left, centre, right) and the block
// of lines as a whole (upper, middle, lower) inside the rectangle. The line height is the font's,
// scaled; the first line's top is the font's ascent. Text may overflow the rectangle; it is not
// clipped.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRect.h"

namespace df {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct GlyphQuad {
  UiRect rect;  // screen pixels, y up
  // Atlas coordinates in [0, 1], v down: (u0, v0) is the quad's upper-left corner, (u1, v1) its
  // lower-right corner.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  char32_t codepoint = 0;
};

struct TextLayout {
  std::shared_ptr<const Font> font;  // the atlas the quads sample
  std::vector<GlyphQuad> quads;      // in reading order; spaces have none
  UiRect bounds;                     // the laid-out block (line boxes), screen pixels
  int lineCount = 0;
};

// Decodes UTF-8 into code points; a malformed or truncated sequence gives U+FFFD and decoding
// goes on at the next byte.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view utf8);

// Lays out `text` at `pixelSize` pixels per em inside `rect` (screen pixels) with the glyphs of
// `font` (see Font::ForText for the atlas that suits a size). A null font or a non-positive
// size gives an empty layout.
[[nodiscard]] TextLayout LayoutText(const std::shared_ptr<const Font>& font, std::string_view text,
                                    float pixelSize, TextAlignment alignment, const UiRect& rect);

}  // namespace df
