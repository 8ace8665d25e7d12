// The game ships subsets of DejaVu Sans (tools/subset_fonts.py): each atlas must bake as it
// does from Debian's whole font, glyph for glyph, kerning included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Font.h"

namespace df {
namespace {

// Bakes each font from the shipped subset and from the system's whole copy, at both atlas sizes,
// and compares size, pixels, line height, kerning and glyph coverage. The whole copy is the
// reference, so the comparison needs it installed.
TEST(ShippedFont, BakesTheSameAtlasesAsTheWholeFont) {
  const std::filesystem::path whole = "/usr/share/fonts/truetype/dejavu";
  const std::filesystem::path ours = std::filesystem::path(DF_ASSETS_DIR) / "fonts";
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    // GTEST_SKIP returns from the test, so one absent font also ends the checks for those after it
    // in the list.
    if (!std::filesystem::exists(whole / name)) GTEST_SKIP() << "no " << (whole / name) << " (fonts-dejavu-core)";
    for (bool large : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (large ? " large" : " regular"));
      std::string error;
      const auto shipped = Font::FromFile((ours / name).string(), error, large);
      ASSERT_TRUE(shipped) << error;
      const auto full = Font::FromFile((whole / name).string(), error, large);
      ASSERT_TRUE(full) << error;
      EXPECT_EQ(shipped->atlasWidth(), full->atlasWidth());
      EXPECT_EQ(shipped->atlasHeight(), full->atlasHeight());
      // Comparing inside EXPECT_TRUE keeps a failure to this short message instead of a dump of
      // atlas bytes.
      EXPECT_TRUE(shipped->atlas() == full->atlas()) << "the atlases differ";
      EXPECT_FLOAT_EQ(shipped->lineHeight(), full->lineHeight());
      for (const char32_t* pair : {U"AV", U"To", U"Ly", U"ño", U"¿Q", U"«É"}) {
        EXPECT_FLOAT_EQ(shipped->Kerning(pair[0], pair[1]), full->Kerning(pair[0], pair[1]));
      }
      for (char32_t c : {U'á', U'ñ', U'¡', U'¿', U'€', U'—', U'…', U'★', U'×'}) {
        EXPECT_EQ(shipped->HasGlyph(c), full->HasGlyph(c)) << static_cast<int>(c);
        // The large atlas may lack some of these characters, provided the whole font's large atlas
        // lacks them too; the regular one must hold them all.
        EXPECT_TRUE(shipped->HasGlyph(c) || large) << static_cast<int>(c);
      }
    }
  }
}

}  // namespace
}  // namespace df
