// The language tables: every language has every key, each translation keeps the places its
// English text fills in, and a Text shows the language in use.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "UiTestKit.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Localization.h"

namespace df::test {
namespace {

// Compares the JSON language tables with the English one, then exercises the Localization calls
// that serve them to code and to Text. The English wording is itself the lookup key, which is why
// an unknown text can be shown unchanged. The language in use is shared by the whole process, so
// the tests that switch to Spanish finish with Reset, and they set the asset root before asking
// for a language.
nlohmann::json Table(const std::string& code) {
  std::ifstream in(std::string(DF_ASSETS_DIR) + "/lang/" + code + ".json");
  return nlohmann::json::parse(in);
}

// The search resumes two characters on, past the pair just found: "{} of {}" gives 2, and a text
// without places gives 0.
int Holes(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + 2)) ++n;
  return n;
}

TEST(Localization, EveryLanguageHasEveryKeyWithTheSamePlacesToFill) {
  Assets::SetRoot(DF_ASSETS_DIR);
  const auto& codes = Localization::Languages();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], "en");
  const nlohmann::json english = Table("en")["strings"];
  for (const auto& [key, text] : english.items()) EXPECT_EQ(text, key) << "English shows its own keys";
  for (const std::string& code : codes) {
    const nlohmann::json strings = Table(code)["strings"];
    for (const auto& [key, text] : english.items()) {
      // This has to stop the test: strings is const, and reading an absent key from a const json
      // object is undefined behaviour.
      ASSERT_TRUE(strings.contains(key)) << code << " lacks \"" << key << "\"";
      EXPECT_FALSE(strings[key].get<std::string>().empty()) << code << ": " << key;
      // The key stands in for the English text, so "Music: {}" requires exactly one place in every
      // translation.
      EXPECT_EQ(Holes(strings[key]), Holes(key)) << code << ": " << key;
    }
    // The loop above finds missing keys and this one finds surplus keys; together they make the
    // two key sets equal.
    for (const auto& [key, text] : strings.items()) EXPECT_TRUE(english.contains(key)) << code << " has the unknown key " << key;
  }
}

TEST(Localization, TranslatesFormatsAndFallsBack) {
  Assets::SetRoot(DF_ASSETS_DIR);
  Log::SetStderrLevel(LogLevel::Silent);
  ASSERT_TRUE(Localization::Use("es"));
  EXPECT_EQ(Localization::name(), "Español");
  EXPECT_EQ(Localization::Translate("PLAY"), "JUGAR");
  EXPECT_EQ(Localization::Translate("1250"), "1250") << "a text no table holds shows as it stands";
  // The argument is translated on its own first: "Off" becomes "No", which then fills the place in
  // the translated pattern.
  EXPECT_EQ(Localization::Format("Music: {}", {Localization::Translate("Off")}), "Música: No");
  EXPECT_EQ(Localization::Format("Buy {}", {}), "Comprar {}") << "a missing argument leaves its place";
  EXPECT_FALSE(Localization::Use("xx"));
  EXPECT_EQ(Localization::code(), "es") << "an unknown language keeps the one in use";
  Localization::Reset();
  EXPECT_EQ(Localization::Translate("PLAY"), "PLAY");
}

TEST(Localization, LocaleNamesGiveTheirLanguage) {
  // Region and encoding are dropped, whether they follow an underscore, a hyphen or a dot. C and
  // POSIX name no language, so they give an empty code.
  const std::pair<const char*, const char*> cases[] = {
      {"es_ES.UTF-8", "es"}, {"es-419", "es"}, {"en_GB", "en"}, {"de", "de"},
      {"C", ""}, {"POSIX", ""}, {"C.UTF-8", ""}, {"", ""},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(Localization::FromLocale(locale), code) << locale;
}

class LocalizedText : public UiTest {};

TEST_F(LocalizedText, ATextRedoesItsLayoutWhenTheLanguageChanges) {
  Assets::SetRoot(DF_ASSETS_DIR);
  auto* text = Rect("Label", {0, 0}, {1000, 200})->gameObject().AddComponent<Text>();
  text->text = "PLAY";
  Frame();
  const std::size_t english = text->Layout().quads.size();
  ASSERT_TRUE(Localization::Use("es"));
  // No frame runs after the switch, so Layout itself must notice that its earlier result is stale:
  // four quads for PLAY become five.
  EXPECT_EQ(text->Layout().quads.size(), 5u) << "JUGAR";
  EXPECT_EQ(text->text, "PLAY") << "the field keeps its key";
  Localization::Reset();
  EXPECT_EQ(text->Layout().quads.size(), english);
}

}  // namespace
}  // namespace df::test
