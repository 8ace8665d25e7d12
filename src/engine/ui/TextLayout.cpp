/*
 * Turns UTF-8 text into positioned glyph quads. The bytes are decoded to code points, a first pass
 * splits them into lines and measures each, and a second pass places the glyphs, since a line's
 * start depends on its full width. Both passes must skip, substitute and kern characters in the
 * same way, or centred and right-aligned lines would sit off their measured place.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace df {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The horizontal alignment as a fraction: 0 left, 0.5 centre, 1 right.
float HorizontalOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperCenter: case TextAlignment::MiddleCenter:
    case TextAlignment::LowerCenter: return 0.5f;
    case TextAlignment::UpperRight: case TextAlignment::MiddleRight:
    case TextAlignment::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}
// 0 upper, 0.5 middle, 1 lower.
float VerticalOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::MiddleLeft: case TextAlignment::MiddleCenter:
    case TextAlignment::MiddleRight: return 0.5f;
    case TextAlignment::LowerLeft: case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

// Tabs lay out as spaces; carriage returns (of "\r\n") take no room.
char32_t Shown(char32_t c) { return c == U'\t' ? U' ' : c; }

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  // Each step consumes at least one byte and emits one code point, so the byte count is an upper
  // bound.
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      out.push_back(kReplacement);  // a stray continuation byte or an invalid lead byte
      ++i;
      continue;
    }
    // The last continuation byte sits at i + extra, so that index must exist: a three-byte lead at
    // i = 4 needs n of at least 7.
    bool ok = i + static_cast<std::size_t>(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = p[i + static_cast<std::size_t>(k)];
      if ((c & 0xC0) != 0x80) {
        ok = false;
      } else {
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
      }
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is rejected.
    if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(kReplacement);
      // Only the lead byte is skipped, so a good character after a broken sequence survives: E2 41
      // gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextLayout LayoutText(const std::shared_ptr<const Font>& font, std::string_view text,
                      float pixelSize, TextAlignment alignment, const UiRect& rect) {
  TextLayout layout;
  layout.font = font;
  // Written as a negated comparison so that a NaN size is turned away too.
  if (!font || !(pixelSize > 0.0f)) return layout;
  const std::u32string cps = DecodeUtf8(text);
  const float scale = pixelSize / font->bakePixelSize();
  const float invW = 1.0f / static_cast<float>(font->atlasWidth());
  const float invH = 1.0f / static_cast<float>(font->atlasHeight());

  // Lines as [begin, end) ranges of code points, with their widths in pixels.
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  std::size_t begin = 0;
  // Runs one step past the last character to close the final line. Empty text therefore gives one
  // empty line, and a trailing newline adds an empty line after it.
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != U'\n') continue;
    float width = 0.0f;
    char32_t prev = 0;
    for (std::size_t k = begin; k < i; ++k) {
      if (cps[k] == U'\r') continue;
      const char32_t c = Shown(cps[k]);
      if (prev) width += font->Kerning(prev, c) * scale;
      width += font->GlyphFor(c).advance * scale;
      prev = c;
    }
    lines.push_back({begin, i, width});
    begin = i + 1;
  }

  const float ascent = font->ascent() * scale;
  const float lineHeight = font->lineHeight() * scale;
  const float blockHeight =
      static_cast<float>(lines.size()) * lineHeight - font->lineGap() * scale;
  // y runs up, so the spare height is taken down from the top edge. A block taller than the
  // rectangle makes it negative, and middle alignment then overflows equally above and below.
  const float top = rect.yMax() - (rect.height - blockHeight) * VerticalOf(alignment);
  const float h = HorizontalOf(alignment);
  float widest = 0.0f;
  layout.quads.reserve(cps.size());
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    widest = std::max(widest, line.width);
    // Whole pixels for the pen's start and the baseline keep the glyphs sharp.
    float pen = std::round(rect.x + (rect.width - line.width) * h);
    const float baseline = std::round(top - ascent - static_cast<float>(li) * lineHeight);
    char32_t prev = 0;
    for (std::size_t k = line.begin; k < line.end; ++k) {
      if (cps[k] == U'\r') continue;
      const char32_t c = Shown(cps[k]);
      if (prev) pen += font->Kerning(prev, c) * scale;
      const Font::Glyph& g = font->GlyphFor(c);
      // A glyph without pixels adds no quad but still advances the pen below.
      if (g.atlasW > 0 && g.atlasH > 0) {
        GlyphQuad q;
        q.rect = {pen + g.x0 * scale, baseline + g.y0 * scale, (g.x1 - g.x0) * scale,
                  (g.y1 - g.y0) * scale};
        q.u0 = static_cast<float>(g.atlasX) * invW;
        q.v0 = static_cast<float>(g.atlasY) * invH;
        q.u1 = static_cast<float>(g.atlasX + g.atlasW) * invW;
        q.v1 = static_cast<float>(g.atlasY + g.atlasH) * invH;
        // The character from the text, even where GlyphFor gave the replacement glyph.
        q.codepoint = cps[k];
        layout.quads.push_back(q);
      }
      pen += g.advance * scale;
      prev = c;
    }
  }
  layout.lineCount = static_cast<int>(lines.size());
  // Built from the unrounded start, so the pen of the widest line can begin up to half a pixel
  // from this edge.
  layout.bounds = {rect.x + (rect.width - widest) * h, top - blockHeight, widest, blockHeight};
  return layout;
}

}  // namespace df
