// The letters of the generated letter textures, drawn with the game's own bold font.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Assets.h"
#include "engine/ui/Font.h"

namespace df {
namespace {

// Renders three letters into square bitmaps and measures the box around their inked pixels, so
// height, centring and edge smoothness are checked without a stored reference image.
TEST(LetterInk, EachLetterIsTheFontsGlyphCentredAtTheAskedHeightWithSmoothEdges) {
  Assets::SetRoot(DF_ASSETS_DIR);
  constexpr int kSize = 128, kHeight = 72;
  std::vector<std::vector<std::uint8_t>> inks;
  for (char letter : {'A', 'B', 'C'}) {
    SCOPED_TRACE(letter);
    const std::vector<std::uint8_t> ink = Font::LetterInk(letter, kSize, kHeight);
    ASSERT_EQ(ink.size(), static_cast<std::size_t>(kSize * kSize));
    // The limits start inside out so that the first inked pixel sets all four. A blank bitmap
    // leaves a height of -1 - 128 + 1 = -128 and fails below.
    int top = kSize, bottom = -1, left = kSize, right = -1, edge = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const int v = ink[y * kSize + x];
        if (v == 0) continue;
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
        // Counts partly covered pixels, values 1 to 254; a hard-edged bitmap would have none.
        edge += v < 255;
      }
    }
    EXPECT_NEAR(bottom - top + 1, kHeight, 2) << "the glyph is as tall as asked";
    EXPECT_NEAR((top + bottom) / 2.0, kSize / 2.0, 2.0) << "centred up and down";
    EXPECT_NEAR((left + right) / 2.0, kSize / 2.0, 2.0) << "centred across";
    EXPECT_GT(edge, 40) << "anti-aliased edges, not a blocky bitmap";
    inks.push_back(ink);
  }
  EXPECT_NE(inks[0], inks[1]);
  EXPECT_NE(inks[1], inks[2]);
  // A zero size yields an empty buffer.
  EXPECT_TRUE(Font::LetterInk('A', 0, kHeight).empty());
}

}  // namespace
}  // namespace df
