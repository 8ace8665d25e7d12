#pragma once
// A TrueType font baked once into a CPU glyph atlas: an 8-bit coverage bitmap (one byte per
// pixel, 0 = empty, 255 = fully covered, the top row first) and the metrics of every baked glyph.
// The atlas is baked at bakePixelSize() pixels per em; text of other sizes scales the baked
// glyphs (TextLayout does this), so one atlas serves many sizes and the renderer uploads it once.
//
// Each font file has two atlases, each baked the first time it is needed:
//   Regular  kBakePixelSize (64) px: Basic Latin, Latin-1 and Latin Extended-A, Greek, Cyrillic,
//            general punctuation, the euro sign, arrows, a few symbols (★ ☆ ♥ ✓ ✔ ✕ ✖ ● ○) and
//            U+FFFD. Any other character lays out as U+FFFD (or '?' when the font lacks that).
//   Large    kLargeBakePixelSize (128) px: Basic Latin, Latin-1, the punctuation and symbols.
//            Titles of kLargeTextFrom px and more use it, when it holds every character of the
//            text, so that big text is not a blurred enlargement of small glyphs.
//
// Fonts are immutable once made and shared: hold them by shared pointer; the atlas lives as
// long as the font. Loading and lookup are safe from any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace df {

class Font {
 public:
  // Pixels per em of the regular and the large atlas, and the text size (pixels per em) from
  // which the large one is used.
  static constexpr float kBakePixelSize = 64.0f;
  static constexpr float kLargeBakePixelSize = 128.0f;
  static constexpr float kLargeTextFrom = 80.0f;
  // The default fonts are game assets (DejaVu Sans, regular and bold): found under the asset
  // root when it has them, else in the folder of built-in fonts (SetBuiltInFolder; by default
  // the build tree's asset folder).
  static constexpr std::string_view kDefaultFile = "fonts/DejaVuSans.ttf";
  static constexpr std::string_view kDefaultBoldFile = "fonts/DejaVuSans-Bold.ttf";
  // The file the default font (regular or bold) is read from.
  [[nodiscard]] static std::string DefaultPath(bool bold = false);
  // A capital `letter` of the bold default font as a coverage mask (0 empty to 255 inked),
  // `size` × `size` bytes, the top row first, centred, its glyph `height` pixels tall: the ink
  // of the generated letter textures (Texture::SetLetterInk). Empty when the font cannot be
  // read or lacks the letter. Safe from any thread.
  [[nodiscard]] static std::vector<std::uint8_t> LetterInk(char letter, int size, int height);
  // The folder holding the built-in fonts (the program's own asset folder's `fonts/`). Call
  // before the first text is laid out.
  static void SetBuiltInFolder(std::string folder);

  // One baked glyph. Offsets are from the pen position on the baseline, in atlas pixels at
  // bakePixelSize(), y up; the atlas rectangle is in atlas pixels, y down (row 0 at the top).
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad: lower-left (x0, y0), upper-right (x1, y1)
    int atlasX = 0, atlasY = 0, atlasW = 0, atlasH = 0;
    float advance = 0;  // pen advance
  };

  // Reads and bakes the TrueType file at `path` (a file system path), the regular or the large
  // atlas. Null, with `error` set to a message naming the file, when it cannot be read or is
  // not a font.
  [[nodiscard]] static std::shared_ptr<const Font> FromFile(const std::string& path,
                                                            std::string& error,
                                                            bool large = false);
  // The default font (regular or bold face), baked on first use and kept for the run. Null
  // only when its file is missing (an error is logged once).
  [[nodiscard]] static std::shared_ptr<const Font> Default(bool bold = false, bool large = false);
  // The font a Text names: `font` is an asset path (held to the asset folder like every asset
  // name; one outside it is never opened), or empty for the default; `bold` picks the bold default when `font` is empty. Each path is
  // loaded once and cached. A font that cannot be loaded logs one error naming the file and
  // that the default is used instead, and gives the default.
  [[nodiscard]] static std::shared_ptr<const Font> Resolve(const std::string& font, bool bold,
                                                           bool large = false);
  // The atlas to lay `text` out with at `pixelSize` pixels per em: the large one from
  // kLargeTextFrom when it holds every character of the text, else the regular one.
  [[nodiscard]] static std::shared_ptr<const Font> ForText(const std::string& font, bool bold,
                                                           float pixelSize,
                                                           std::u32string_view text);

  [[nodiscard]] float bakePixelSize() const noexcept { return bakePixelSize_; }
  [[nodiscard]] const std::string& path() const noexcept { return path_; }
  [[nodiscard]] int atlasWidth() const noexcept { return atlasWidth_; }
  [[nodiscard]] int atlasHeight() const noexcept { return atlasHeight_; }
  [[nodiscard]] const std::vector<std::uint8_t>& atlas() const noexcept { return atlas_; }

  // Vertical metrics in atlas pixels at bakePixelSize(): ascent above the baseline (positive),
  // descent below it (negative), and the gap between lines.
  [[nodiscard]] float ascent() const noexcept { return ascent_; }
  [[nodiscard]] float descent() const noexcept { return descent_; }
  [[nodiscard]] float lineGap() const noexcept { return lineGap_; }
  [[nodiscard]] float lineHeight() const noexcept { return ascent_ - descent_ + lineGap_; }

  // The glyph of a character, or of the replacement character when it was not baked.
  [[nodiscard]] const Glyph& GlyphFor(char32_t codepoint) const noexcept;
  [[nodiscard]] bool HasGlyph(char32_t codepoint) const noexcept;
  // Extra advance between two characters (kerning), in atlas pixels.
  [[nodiscard]] float Kerning(char32_t left, char32_t right) const noexcept;

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  struct Face;  // the parsed font file, kept for kerning
  Font();
  std::string path_;
  float bakePixelSize_ = kBakePixelSize;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  std::vector<std::uint8_t> atlas_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph replacement_;
  std::unique_ptr<Face> face_;
};

}  // namespace df
