/*
 * Turns a TrueType file into a glyph atlas with metrics, and chooses which atlas a text is laid
 * out with. A lookup runs from ForText through Resolve to Default or FromFile, which checks the
 * file, bakes it and scales its metrics. Default and Resolve remember results, failures included,
 * in process-wide caches, each behind its own mutex. The parsed file stays with the font because
 * Kerning reads it on every call, while glyph lookups need only the baked map.
 */
#include "engine/ui/Font.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodecs.h"

namespace df {

// `info` points into `data`, so the bytes must not be resized or replaced once stbtt_InitFont has
// run.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1.0f;  // font units to atlas pixels
};

namespace {

// The characters an atlas holds (those the font has): see Font.h.
std::vector<int> BakedCodepoints(bool large) {
  std::vector<int> cps;
  auto range = [&](int first, int last) {
    for (int c = first; c <= last; ++c) cps.push_back(c);
  };
  range(0x20, 0x7E);  // Basic Latin
  // Doubling the pixel size gives each glyph about four times the area, so the large atlas carries
  // a shorter list.
  if (large) {
    range(0xA0, 0xFF);  // Latin-1 Supplement
  } else {
    range(0xA0, 0x17F);  // Latin-1 Supplement, Latin Extended-A
    range(0x391, 0x3C9);  // Greek
    range(0x410, 0x44F);  // Cyrillic (basic)
    // U+0401 and U+0451 (Ё and ё) lie outside the contiguous block above.
    range(0x401, 0x401);
    range(0x451, 0x451);
  }
  range(0x2010, 0x2027);  // general punctuation: dashes, quotes, bullet, ellipsis
  for (int c : {0x2030, 0x2039, 0x203A, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605,
                0x2606, 0x2665, 0x2713, 0x2714, 0x2715, 0x2716, 0x25CF, 0x25CB, 0xFFFD}) {
    cps.push_back(c);
  }
  return cps;
}

// On failure `out` keeps what it held.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  const FileReadResult read = ReadRegularFile(path, kMaxMediaFileBytes);
  if (!read.ok()) return false;
  out.assign(read.bytes.begin(), read.bytes.end());
  return true;
}

// Reads four bytes, highest first: 00 01 00 00 gives 0x00010000. The caller must make sure that at
// + 3 is inside the buffer.
std::uint32_t Be32(const std::vector<unsigned char>& d, std::size_t at) {
  return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
         (std::uint32_t{d[at + 2]} << 8) | std::uint32_t{d[at + 3]};
}

// The font parser trusts the file's table directory, so check it first: every table it names
// lies inside the file, and the tables a font needs are there. A truncated or foreign file is
// then an error instead of a read past the end of the buffer.
bool PlausibleFont(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  const std::uint32_t tag = Be32(d, 0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) {
    return false;
  }
  const std::size_t tables = (std::size_t{d[4]} << 8) | d[5];
  // Each directory record takes 16 bytes after the 12-byte header, so 10 tables need 172 bytes.
  // Checking this first keeps every Be32 in the loop inside the buffer.
  if (12 + tables * 16 > d.size()) return false;
  // One bit per required table, so a table listed twice cannot stand in for a missing one; all six
  // bits together make 63.
  int needed = 0;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t rec = 12 + i * 16;
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32
    // bits and pass the check.
    const std::uint64_t offset = Be32(d, rec + 8), length = Be32(d, rec + 12);
    if (offset + length > d.size()) return false;
    switch (Be32(d, rec)) {
      case 0x636D6170u: needed |= 1; break;   // cmap
      case 0x68656164u: needed |= 2; break;   // head
      case 0x68686561u: needed |= 4; break;   // hhea
      case 0x686D7478u: needed |= 8; break;   // hmtx
      case 0x6C6F6361u: needed |= 16; break;  // loca
      case 0x676C7966u: needed |= 32; break;  // glyf
      default: break;
    }
  }
  return needed == 63;
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<const Font> Font::FromFile(const std::string& path, std::string& error,
                                           bool large) {
  const float bakeSize = large ? kLargeBakePixelSize : kBakePixelSize;
  auto face = std::make_unique<Face>();
  if (!ReadFile(path, face->data) || face->data.empty()) {
    error = "cannot read font \"" + path + "\"";
    return nullptr;
  }
  // The accepted tags all belong to single-font files, so the font starts at byte 0.
  const int offset = PlausibleFont(face->data) ? 0 : -1;
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    error = "font \"" + path + "\" is not a TrueType font";
    return nullptr;
  }
  // Pixels per em divided by font units per em: with 2048 units and 64 pixels the scale is
  // 0.03125, and an ascent of 1900 units becomes 59.375 pixels.
  face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, bakeSize);

  std::vector<int> cps;
  for (int c : BakedCodepoints(large)) {
    // Glyph 0 is the font's missing-glyph shape. Baking it would make HasGlyph true for characters
    // the font lacks, and the replacement glyph would not be used for them.
    if (stbtt_FindGlyphIndex(&face->info, c) != 0) cps.push_back(c);
  }
  if (cps.empty()) {
    error = "font \"" + path + "\" has none of the characters the game shows";
    return nullptr;
  }

  std::shared_ptr<Font> font(new Font());
  // packed[i] describes cps[i]. `range` holds raw pointers into both vectors, so neither may be
  // resized before packing ends.
  std::vector<stbtt_packedchar> packed(cps.size());
  stbtt_pack_range range{};
  // STBTT_POINT_SIZE makes stb read the size as pixels per em, the same measure as face->scale; a
  // plain number would mean ascent-to-descent height, and glyphs would not match the metrics.
  range.font_size = STBTT_POINT_SIZE(bakeSize);
  range.array_of_unicode_codepoints = cps.data();
  range.num_chars = static_cast<int>(cps.size());
  range.chardata_for_range = packed.data();
  // The smallest of these that holds every glyph.
  bool done = false;
  for (auto [w, h] : {std::pair{1024, 1024}, std::pair{2048, 1024}, std::pair{2048, 2048}}) {
    // Also wipes whatever a failed smaller attempt drew.
    font->atlas_.assign(static_cast<std::size_t>(w) * h, 0);
    stbtt_pack_context pc;
    // Stride 0 means tightly packed rows, and the 2 is the padding in pixels that keeps filtered
    // sampling from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pc, font->atlas_.data(), w, h, 0, 2, nullptr)) break;
    stbtt_PackSetOversampling(&pc, 1, 1);
    const int ok = stbtt_PackFontRanges(&pc, face->data.data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
    if (ok) {
      font->atlasWidth_ = w;
      font->atlasHeight_ = h;
      done = true;
      break;
    }
  }
  if (!done) {
    error = "font \"" + path + "\": the glyphs do not fit an atlas";
    return nullptr;
  }

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * face->scale;
  font->descent_ = static_cast<float>(descent) * face->scale;
  font->lineGap_ = static_cast<float>(gap) * face->scale;
  font->glyphs_.reserve(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    Glyph g;
    g.x0 = p.xoff;
    g.x1 = p.xoff2;
    // Negating also swaps top and bottom: yoff -45 and yoff2 3 give y0 = -3 and y1 = 45.
    g.y0 = -p.yoff2;  // stb measures down from the baseline
    g.y1 = -p.yoff;
    g.atlasX = p.x0;
    g.atlasY = p.y0;
    g.atlasW = p.x1 - p.x0;
    g.atlasH = p.y1 - p.y0;
    g.advance = p.xadvance;
    font->glyphs_.emplace(static_cast<char32_t>(cps[i]), g);
  }
  // With neither character baked, replacement_ stays all zero: an empty quad that does not advance
  // the pen.
  if (auto it = font->glyphs_.find(0xFFFD); it != font->glyphs_.end()) {
    font->replacement_ = it->second;
  } else if (auto q = font->glyphs_.find(U'?'); q != font->glyphs_.end()) {
    font->replacement_ = q->second;
  }
  font->path_ = path;
  font->bakePixelSize_ = bakeSize;
  // Moving the pointer leaves the Face where it is, so `info` still points at valid bytes. `face`
  // is null from here on.
  font->face_ = std::move(face);
  return font;
}

namespace {

#ifndef DF_BUILTIN_FONTS
#define DF_BUILTIN_FONTS "assets/fonts"
#endif

std::string& BuiltInFolder() {
  static std::string folder = DF_BUILTIN_FONTS;
  return folder;
}

}  // namespace

// Affects later DefaultPath calls only; fonts already cached and the bytes LetterInk keeps stay as
// they are.
void Font::SetBuiltInFolder(std::string folder) { BuiltInFolder() = std::move(folder); }

std::vector<std::uint8_t> Font::LetterInk(char letter, int size, int height) {
  // The bold face's file, read once (the letters are drawn a few times a run at most).
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d;
    if (!ReadFile(DefaultPath(true), d)) d.clear();
    return d;
  }();
  if (data.empty() || size <= 0 || height <= 0) return {};
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  stbtt_fontinfo info{};
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return {};
  const int glyph = stbtt_FindGlyphIndex(&info, static_cast<unsigned char>(letter));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (glyph == 0 || !stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1) || y1 <= y0) return {};
  // Scaled by the letter's own box, not the em, so the ink itself gets the asked height: a box
  // 1400 units tall at height 70 gives 0.05.
  const float scale = static_cast<float>(height) / static_cast<float>(y1 - y0);
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* bitmap = stbtt_GetGlyphBitmap(&info, scale, scale, glyph, &w, &h, &xoff, &yoff);
  if (!bitmap) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size, 0);
  // Negative when the bitmap is larger than the mask: size 64 and w 80 give left = -8, and the
  // bounds test below drops 8 columns on each side.
  const int left = (size - w) / 2, top = (size - h) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int tx = left + x, ty = top + y;
      if (tx >= 0 && ty >= 0 && tx < size && ty < size) out[static_cast<std::size_t>(ty) * size + tx] = bitmap[y * w + x];
    }
  }
  stbtt_FreeBitmap(bitmap, nullptr);
  return out;
}

std::string Font::DefaultPath(bool bold) {
  const std::string_view file = bold ? kDefaultBoldFile : kDefaultFile;
  std::error_code ec;
  if (!Assets::Root().empty()) {
    const auto underRoot = Assets::Root() / file;
    // The error_code overload reports a failed lookup as false instead of throwing, which leads to
    // the built-in folder.
    if (std::filesystem::is_regular_file(underRoot, ec)) return underRoot.string();
  }
  // Only the file name is kept, since the built-in folder takes the place of "fonts/". Existence
  // is not checked here; a missing file shows up as FromFile's error.
  return (std::filesystem::path(BuiltInFolder()) / std::filesystem::path(file).filename()).string();
}

std::shared_ptr<const Font> Font::Default(bool bold, bool large) {
  static std::mutex mutex;
  static std::shared_ptr<const Font> fonts[4];
  static bool tried[4] = {false, false, false, false};
  // Held during the bake, so threads asking at the same time wait and share one result.
  std::lock_guard lock(mutex);
  const int i = (bold ? 1 : 0) + (large ? 2 : 0);
  if (!tried[i]) {
    // Marked whatever the outcome, so a missing font is neither read nor logged again.
    tried[i] = true;
    std::string error;
    fonts[i] = FromFile(DefaultPath(bold), error, large);
    // The large atlas of a missing font says nothing more than the regular one did.
    if (!fonts[i] && !large) Log::Error(error + "; texts are not shown");
  }
  return fonts[i];
}

std::shared_ptr<const Font> Font::Resolve(const std::string& font, bool bold, bool large) {
  if (font.empty()) return Default(bold, large);
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Font>, std::less<>> loaded;
  // The fallback depends on the bold flag, so the flag is part of the key.
  const std::string key = std::string(bold ? "b" : "r") + (large ? "L:" : ":") + font;
  {
    // Released before loading, because the nested Resolve below locks the same mutex and would
    // deadlock.
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  }
  std::shared_ptr<const Font> result;
  // Compares pointers: getting the default's own object back means the regular load fell back to
  // it.
  if (large && Resolve(font, bold, false) == Default(bold, false)) {
    result = Default(bold, true);  // the file failed already, and its error was logged then
  } else {
    std::string error;
    if (const std::string why = Assets::Refusal(font); !why.empty()) {
      error = "font " + codec::Quote(font) + " " + why;  // not opened
    } else {
      result = FromFile(Assets::Path(font).string(), error, large);
    }
    if (!result) {
      Log::Error(error + "; using the default font \"" +
                 DefaultPath(bold) + "\" instead");
      result = Default(bold, large);
    }
  }
  std::lock_guard lock(mutex);
  // If two threads loaded the same font, emplace keeps the first and both return that one.
  // Fallbacks are cached as well, so a bad path is not retried.
  return loaded.emplace(key, std::move(result)).first->second;
}

std::shared_ptr<const Font> Font::ForText(const std::string& font, bool bold, float pixelSize,
                                          std::u32string_view text) {
  std::shared_ptr<const Font> regular = Resolve(font, bold, false);
  // Written as a negation so that a NaN size takes the regular atlas.
  if (!(pixelSize >= kLargeTextFrom)) return regular;
  std::shared_ptr<const Font> large = Resolve(font, bold, true);
  if (!large) return regular;
  // A 96-pixel title containing Ω (U+03A9) ends up in the regular atlas, since the large one has
  // no Greek. A character missing from both does not force the switch.
  for (char32_t c : text) {
    if (c == U'\n' || c == U'\r' || c == U'\t') continue;
    // A character only the regular atlas has: the whole text uses that one, so its glyphs
    // match.
    if (!large->HasGlyph(c) && (!regular || regular->HasGlyph(c))) return regular;
  }
  return large;
}

// The reference points into this font, so the caller must keep the font alive while using it.
const Font::Glyph& Font::GlyphFor(char32_t codepoint) const noexcept {
  auto it = glyphs_.find(codepoint);
  return it != glyphs_.end() ? it->second : replacement_;
}

bool Font::HasGlyph(char32_t codepoint) const noexcept { return glyphs_.contains(codepoint); }

// Works from the font's own tables, so the characters need not be baked. At scale 0.03125, -64
// units give -2 atlas pixels.
float Font::Kerning(char32_t left, char32_t right) const noexcept {
  if (!face_) return 0.0f;
  const int k = stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left),
                                              static_cast<int>(right));
  return static_cast<float>(k) * face_->scale;
}

}  // namespace df
