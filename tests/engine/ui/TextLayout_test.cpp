// Text: UTF-8 decoding, glyph layout with alignment and line breaks, the font atlas, and the
// fallback to the default font.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "tests/engine/scene/AssetFolderKit.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiLayout.h"

namespace df::test {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

const Utf8Case kUtf8[] = {
    {"Ascii", "Go!", U"Go!"},
    {"TwoThreeAndFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
    {"TruncatedAtTheEnd", "a\xE2\x82", U"a\uFFFD\uFFFD"},
    {"StrayContinuation", "\x80z", U"\uFFFDz"},
    {"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
    {"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"BeyondUnicode", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesOrReplaces) {
  EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Text, Utf8, ::testing::ValuesIn(kUtf8),
                         [](const auto& info) { return std::string(info.param.name); });

std::shared_ptr<const Font> Regular() {
  auto font = Font::Default(false);
  EXPECT_TRUE(font) << "the default font (assets/fonts) is needed";
  return font;
}

const UiRect kBox{100, 200, 400, 300};

struct AlignCase {
  TextAlignment alignment;
  const char* name;
  float horizontal, vertical;  // where the block sits: 0 left/lower, 0.5 centre, 1 right/upper
};

const AlignCase kAlignments[] = {
    {TextAlignment::UpperLeft, "UpperLeft", 0, 1},
    {TextAlignment::UpperCenter, "UpperCenter", 0.5f, 1},
    {TextAlignment::UpperRight, "UpperRight", 1, 1},
    {TextAlignment::MiddleLeft, "MiddleLeft", 0, 0.5f},
    {TextAlignment::MiddleCenter, "MiddleCenter", 0.5f, 0.5f},
    {TextAlignment::MiddleRight, "MiddleRight", 1, 0.5f},
    {TextAlignment::LowerLeft, "LowerLeft", 0, 0},
    {TextAlignment::LowerCenter, "LowerCenter", 0.5f, 0},
    {TextAlignment::LowerRight, "LowerRight", 1, 0},
};

class Alignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Alignment, PutsTheBlockWhereItSays) {
  const AlignCase& c = GetParam();
  const auto font = Regular();
  ASSERT_TRUE(font);
  const TextLayout layout = LayoutText(font, "Hello\nWorld", 40, c.alignment, kBox);
  ASSERT_EQ(layout.quads.size(), 10u);
  EXPECT_EQ(layout.lineCount, 2);
  const UiRect& b = layout.bounds;
  EXPECT_GT(b.width, 100);
  EXPECT_NEAR(b.height, 2 * font->lineHeight() * 40 / Font::kBakePixelSize -
                            font->lineGap() * 40 / Font::kBakePixelSize, 0.01);
  // The block's own point at the alignment fraction sits on the box's point there.
  EXPECT_NEAR(b.x + b.width * c.horizontal, kBox.x + kBox.width * c.horizontal, 0.01);
  EXPECT_NEAR(b.y + b.height * c.vertical, kBox.y + kBox.height * c.vertical, 0.01);
  // Every glyph lies within the block (give or take the pixel the pen is rounded to).
  for (const GlyphQuad& q : layout.quads) {
    EXPECT_GE(q.rect.x, b.x - 2);
    EXPECT_LE(q.rect.xMax(), b.xMax() + 2);
    EXPECT_GE(q.rect.y, b.y - 2);
    EXPECT_LE(q.rect.yMax(), b.yMax() + 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Text, Alignment, ::testing::ValuesIn(kAlignments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, LinesStackDownAndEachIsAlignedOnItsOwn) {
  const auto font = Regular();
  ASSERT_TRUE(font);
  const TextLayout layout = LayoutText(font, "Wide line\nab", 32, TextAlignment::UpperRight, kBox);
  ASSERT_EQ(layout.quads.size(), 10u);  // the space has no quad
  const GlyphQuad& firstEnd = layout.quads[7];
  const GlyphQuad& secondEnd = layout.quads[9];
  EXPECT_EQ(secondEnd.codepoint, U'b');
  EXPECT_NEAR(secondEnd.rect.y - firstEnd.rect.y, -font->lineHeight() * 32 / Font::kBakePixelSize,
              1.5);
  // Both lines end at the right edge of the box, so the short one starts further right.
  EXPECT_NEAR(secondEnd.rect.xMax(), firstEnd.rect.xMax(), 3);
  EXPECT_GT(layout.quads[8].rect.x, layout.quads[0].rect.x + 50);
}

TEST(TextLayout, MultiByteCharactersGetTheirOwnGlyphs) {
  const auto font = Regular();
  ASSERT_TRUE(font);
  const TextLayout layout = LayoutText(font, "\xC3\xA9\xE2\x82\xAC\xE2\x98\x85", 48,
                                       TextAlignment::MiddleCenter, kBox);
  ASSERT_EQ(layout.quads.size(), 3u);
  const char32_t expected[] = {0xE9, 0x20AC, 0x2605};
  for (int i = 0; i < 3; ++i) {
    const GlyphQuad& q = layout.quads[static_cast<std::size_t>(i)];
    EXPECT_EQ(q.codepoint, expected[i]);
    EXPECT_TRUE(font->HasGlyph(expected[i]));
    EXPECT_TRUE(q.u1 > q.u0 && q.v1 > q.v0 && q.u1 <= 1 && q.v1 <= 1);
    if (i > 0) {
      EXPECT_GT(q.rect.x, layout.quads[static_cast<std::size_t>(i - 1)].rect.x);
    }
  }
  // The glyph's atlas cell has ink: the atlas really holds it.
  const GlyphQuad& e = layout.quads[0];
  const int x = static_cast<int>((e.u0 + e.u1) / 2 * font->atlasWidth());
  int ink = 0;
  for (int y = static_cast<int>(e.v0 * font->atlasHeight());
       y < static_cast<int>(e.v1 * font->atlasHeight()); ++y) {
    ink = std::max<int>(ink, font->atlas()[static_cast<std::size_t>(y * font->atlasWidth() + x)]);
  }
  EXPECT_GT(ink, 128);

  // A character no atlas holds lays out as the replacement glyph, not as nothing.
  const TextLayout unknown = LayoutText(font, "\xE4\xB8\xAD", 48, TextAlignment::UpperLeft, kBox);
  ASSERT_EQ(unknown.quads.size(), 1u);
  EXPECT_FALSE(font->HasGlyph(0x4E2D));
}

// Big text takes its glyphs from the large atlas when that holds all of them; both atlases
// measure a text alike, so switching between them moves nothing.
TEST(TextLayout, LargeTextUsesTheLargeAtlasWithTheSameMetrics) {
  const auto regular = Regular();
  ASSERT_TRUE(regular);
  const std::u32string play = U"PLAY \u2605";
  EXPECT_EQ(Font::ForText("", false, 40, play), regular);
  const auto large = Font::ForText("", false, 100, play);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->bakePixelSize(), Font::kLargeBakePixelSize);
  EXPECT_EQ(Font::ForText("", false, 100, U"\u041F\u0440\u0438"), regular)
      << "Cyrillic is only in the regular atlas";

  const TextLayout a = LayoutText(regular, "PLAY \xE2\x98\x85", 100, TextAlignment::MiddleCenter, kBox);
  const TextLayout b = LayoutText(large, "PLAY \xE2\x98\x85", 100, TextAlignment::MiddleCenter, kBox);
  ASSERT_EQ(a.quads.size(), b.quads.size());
  EXPECT_NEAR(a.bounds.width, b.bounds.width, 1.0);
  EXPECT_NEAR(a.bounds.height, b.bounds.height, 0.5);
  for (std::size_t i = 0; i < a.quads.size(); ++i) {
    EXPECT_NEAR(a.quads[i].rect.center().x, b.quads[i].rect.center().x, 1.5) << i;
    EXPECT_NEAR(a.quads[i].rect.center().y, b.quads[i].rect.center().y, 1.5) << i;
  }
}

TEST(TextLayout, NothingToLayOutGivesNoQuads) {
  const auto font = Regular();
  EXPECT_TRUE(LayoutText(font, "abc", 0, TextAlignment::UpperLeft, kBox).quads.empty());
  EXPECT_TRUE(LayoutText(nullptr, "abc", 20, TextAlignment::UpperLeft, kBox).quads.empty());
  EXPECT_TRUE(LayoutText(font, "", 20, TextAlignment::UpperLeft, kBox).quads.empty());
}

class TextTest : public UiTest {};

TEST_F(TextTest, MissingOrBrokenFontFallsBackToTheDefaultWithOneError) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "df_ui_fonts";
  std::filesystem::create_directories(dir);
  {
    std::ofstream junk(dir / "junk.ttf", std::ios::binary);
    junk << "not a font at all, just some bytes that are long enough to look at";
  }
  {
    // A real font cut short: its table directory points past the end of the file.
    std::ifstream whole(Font::DefaultPath(), std::ios::binary);
    std::string bytes(20000, '\0');
    whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream cut(dir / "cut.ttf", std::ios::binary);
    cut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Assets::SetRoot(dir);
  std::string error;
  EXPECT_FALSE(Font::FromFile((dir / "missing.ttf").string(), error));
  EXPECT_NE(error.find("missing.ttf"), std::string::npos) << error;
  EXPECT_FALSE(Font::FromFile((dir / "junk.ttf").string(), error));
  EXPECT_NE(error.find("junk.ttf"), std::string::npos) << error;
  EXPECT_FALSE(Font::FromFile((dir / "cut.ttf").string(), error));
  EXPECT_NE(error.find("cut.ttf"), std::string::npos) << error;

  for (const char* name : {"missing.ttf", "junk.ttf", "cut.ttf"}) {
    RectTransform* rt = Rect(name, {0, 0}, {600, 200});
    Text* text = rt->gameObject().AddComponent<Text>();
    text->text = "Play";
    text->font = name;
    text->bold = true;
    UiLayout::Update(world);
    const int errorsBefore = Log::ErrorCount();
    const TextLayout& layout = text->Layout();
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << name;
    EXPECT_EQ(layout.font, Font::Default(true)) << name;
    EXPECT_EQ(layout.quads.size(), 4u) << name;
    text->text = "Again";
    text->fontSize = 400;  // 200 px: the large atlas, of the default too
    EXPECT_EQ(text->Layout().font, Font::Default(true, true)) << name;
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1) << "logged once per font: " << name;
  }
  EXPECT_NE(Font::Default(true), Font::Default(false));
  Assets::SetRoot("assets");
}

// A font is an asset name like any other: one outside the asset folder is a load error of the
// Text's field, and set by code it is never opened (the default stands in, with one error).
// The outside font is a real one, so opening it would show.
TEST_F(TextTest, AFontOutsideTheAssetFolderIsRefusedAndNeverOpened) {
  namespace fs = std::filesystem;
  AssetFolder folder;
  fs::copy_file(Font::DefaultPath(false), folder.outside() / "real.ttf");
  fs::create_directories(folder.root() / "fonts");
  fs::copy_file(Font::DefaultPath(false), folder.root() / "fonts" / "real.ttf");
  fs::create_symlink("../../outside/real.ttf", folder.root() / "links" / "font.ttf");
  const std::string names[] = {"../outside/real.ttf", (folder.outside() / "real.ttf").string(),
                               "links/font.ttf", "links/outdir/real.ttf"};
  int index = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string file = "templates/label" + std::to_string(index++) + ".json";
    folder.Write(file, R"({"object": {"name": "Label", "components": [{"class": "Text", "fields": {"font": )" +
                           nlohmann::json(name).dump() + "}}]}}");
    try {
      (void)LoadTemplate(file);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.field, "component Text field font") << e.what();
      EXPECT_NE(e.message.find("font \""), std::string::npos) << e.what();
    }

    Text* text = Rect(name, {0, 0}, {600, 200})->gameObject().AddComponent<Text>();
    text->text = "Play";
    text->font = name;
    text->bold = true;
    UiLayout::Update(world);
    const int errorsBefore = Log::ErrorCount();
    EXPECT_EQ(text->Layout().font, Font::Default(true));
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
  }
  // The same file inside the folder is taken, so the cases above would see it if opened.
  Text* inside = Rect("inside", {0, 0}, {600, 200})->gameObject().AddComponent<Text>();
  inside->text = "Play";
  inside->font = "fonts/real.ttf";
  inside->bold = true;
  UiLayout::Update(world);
  EXPECT_NE(inside->Layout().font, Font::Default(true));
}

TEST_F(TextTest, LayoutFollowsTheRectAndTheCanvasScale) {
  RectTransform* rt = Rect("Label", {0, 0}, {600, 200});
  Text* text = rt->gameObject().AddComponent<Text>();
  text->text = "Score";
  text->fontSize = 64;
  text->alignment = TextAlignment::MiddleCenter;
  canvas->Update();
  const float x0 = text->Layout().quads.at(0).rect.x;
  const float h0 = text->Layout().bounds.height;
  EXPECT_NEAR(h0, Regular()->lineHeight() * 0.5f, 0.01) << "64 reference units at scale 0.5";

  rt->anchoredPosition = {100, 0};
  UiLayout::Update(world);
  EXPECT_NEAR(text->Layout().quads.at(0).rect.x, x0 + 50, 1.01) << "the cached layout moved";

  Input::SetScreenSize(1080, 1920);
  UiLayout::Update(world);
  EXPECT_NEAR(text->Layout().bounds.height, 2 * h0, 0.01);
}

// A counter that outgrows its box shrinks to the box's width, still centred; one that fits, or
// one that may overflow, keeps its size.
TEST_F(TextTest, ShrinkToFitNarrowsOnlyWhatOverflows) {
  RectTransform* rt = Rect("Counter", {0, 0}, {200, 100});
  Text* text = rt->gameObject().AddComponent<Text>();
  text->fontSize = 64;
  text->alignment = TextAlignment::MiddleCenter;
  UiLayout::Update(world);
  const UiRect box = rt->ScreenRect();
  text->text = "12";
  const float fitting = text->Layout().bounds.height;
  text->shrinkToFit = true;
  EXPECT_EQ(text->Layout().bounds.height, fitting) << "text that fits keeps its size";

  text->text = "1234567";
  const UiRect shrunk = text->Layout().bounds;
  EXPECT_LE(shrunk.width, box.width);
  EXPECT_GT(shrunk.width, 0.9f * box.width) << "no smaller than it needs";
  EXPECT_NEAR(shrunk.x + shrunk.width / 2, box.x + box.width / 2, 1.0f);
  EXPECT_LT(shrunk.height, fitting);

  text->shrinkToFit = false;
  EXPECT_GT(text->Layout().bounds.width, box.width) << "off: the text overflows as laid out";
}

}  // namespace
}  // namespace df::test
