// The asset folder: which names an asset path may take (relative, not climbing out, no link
// leading out), the scene and template loaders refusing every other name where a data file
// writes it, the one file named by a person that may lie anywhere, and JSON faults that quote
// nothing of a file's text.

#include "engine/scene/Assets.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/scene/AssetFolderKit.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/scene/SceneTestKit.h"

namespace df::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemplate = R"({"object": {"name": "Ok"}})";

class AssetsTest : public ::testing::Test {
 protected:
  AssetsTest() {
    RegisterTestClasses();
    Log::SetStderrLevel(LogLevel::Silent);
    folder.Write("templates/ok.json", kTemplate);
    fs::create_symlink("../templates/ok.json", folder.root() / "links" / "in.json");
    fs::create_symlink("../nowhere/gone.json", folder.root() / "links" / "dangling.json");
  }
  ~AssetsTest() override { Log::SetStderrLevel(LogLevel::Error); }

  AssetFolder folder;
};

// Runs `fn`, which must throw an AssetPathError, and returns its message.
template <class Fn>
std::string Refused(Fn&& fn) {
  try {
    fn();
  } catch (const AssetPathError& e) {
    return e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not refused as an asset path: " << e.what();
    return {};
  }
  ADD_FAILURE() << "not refused";
  return {};
}

TEST_F(AssetsTest, NamesInsideTheFolderResolveAndEveryWayOutIsRefused) {
  const fs::path ok = fs::canonical(folder.root() / "templates" / "ok.json");
  struct Case {
    const char* label;
    std::string name;
    const char* words;  // "" when the name is taken
  };
  std::vector<Case> cases = {
      {"Plain", "templates/ok.json", ""},
      {"DotDotThatStaysInside", "templates/../templates/ok.json", ""},
      {"LeadingDot", "./templates/ok.json", ""},
      {"LinkInside", "links/in.json", ""},
      {"NotThereYet", "templates/missing.json", ""},
      {"JustClimbing", "..", "climbs out of the asset folder"},
      {"AbsoluteSystemFile", "/etc/passwd", "is an absolute path"},
      {"Empty", "", "is empty"},
      {"Nul", std::string("templates/ok.json\0/../../x", 26), "holds a NUL character"},
      {"VeryLong", "templates/" + std::string(2000, 'a'), "is too long"},
      {"VeryLongPart", "templates/" + std::string(300, 'a') + ".json",
       "has a part longer than 255 characters"},
      {"DanglingLink", "links/dangling.json", "goes through a link to a missing file"},
  };
  for (const RefusedName& r : folder.RefusedNames()) cases.push_back({r.label, r.name, r.words});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string why = Assets::Refusal(c.name);
    if (*c.words == '\0') {
      EXPECT_EQ(why, "");
      const fs::path file = Assets::Path(c.name);
      if (fs::exists(file)) {
        EXPECT_EQ(file, ok);
        EXPECT_EQ(Assets::ReadText(c.name), kTemplate);
      } else {
        EXPECT_EQ(file, fs::weakly_canonical(folder.root() / c.name));
        // A missing file is a read fault, not a refused name.
        try {
          (void)Assets::ReadText(c.name);
          ADD_FAILURE() << "read a missing file";
        } catch (const AssetPathError& e) {
          ADD_FAILURE() << e.what();
        } catch (const LoadError& e) {
          EXPECT_EQ(e.what(), c.name + ": cannot read: No such file or directory");
        }
      }
      continue;
    }
    EXPECT_NE(why.find(c.words), std::string::npos) << why;
    for (const std::string& message :
         {Refused([&] { (void)Assets::Path(c.name); }),
          Refused([&] { (void)Assets::ReadText(c.name); })}) {
      EXPECT_NE(message.find(c.words), std::string::npos) << message;
      // The name is quoted as JSON text, cut short: no raw NUL, no endless line.
      EXPECT_EQ(message.find('\0'), std::string::npos);
      EXPECT_LT(message.size(), 200u) << message;
      EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
    }
  }
}

TEST_F(AssetsTest, ARootGivenThroughALinkIsJudgedByWhereItLeads) {
  fs::create_directory_symlink(folder.root(), folder.base() / "rootlink");
  Assets::SetRoot(folder.base() / "rootlink");
  EXPECT_EQ(Assets::Refusal("templates/ok.json"), "");
  EXPECT_EQ(Assets::ReadText("templates/ok.json"), kTemplate);
  EXPECT_NE(Assets::Refusal("links/out.json"), "");
  EXPECT_NE(Assets::Refusal("../outside/secret.json"), "");
  // A name taken for one root is judged again for the next, where it leads out.
  EXPECT_EQ(Assets::Refusal("links/in.json"), "");
  fs::create_directories(folder.base() / "other" / "links");
  fs::create_symlink("../../outside/secret.json", folder.base() / "other" / "links" / "in.json");
  Assets::SetRoot(folder.base() / "other");
  EXPECT_NE(Assets::Refusal("links/in.json").find("leads outside"), std::string::npos);
}

// Each place where a scene or template file names another asset.
struct Site {
  const char* label;
  const char* file;        // the asset holding the name
  const char* text;        // with NAME where the name goes
  bool scene;              // loaded as a scene, else as a template
  const char* objectPath;  // what the error names
  const char* field;
};

const Site kSites[] = {
    {"SceneInstance", "scenes/s.json", R"({"objects": [{"template": NAME}]})", true, "objects[0]",
     "template"},
    {"NestedInstance", "templates/t.json",
     R"({"object": {"name": "Root", "children": [{"name": "Kid", "template": NAME}]}})", false,
     "Root/Kid", "template"},
    {"TemplateField", "scenes/s.json",
     R"({"objects": [{"name": "A", "components": [{"class": "AllFields", "fields": {"spawn": {"template": NAME}}}]}]})",
     true, "A", "component AllFields field spawn"},
    {"TemplateListField", "templates/t.json",
     R"({"object": {"name": "B", "components": [{"class": "AllFields", "fields": {"choices": [{"template": "templates/ok.json"}, {"template": NAME}]}}]}})",
     false, "B", "component AllFields field choices[1]"},
};

class AssetSite : public AssetsTest, public ::testing::WithParamInterface<Site> {};

TEST_P(AssetSite, ARefusedNameIsALoadErrorOfTheEntryAndFieldThatWroteIt) {
  const Site& s = GetParam();
  for (const RefusedName& r : folder.RefusedNames()) {
    SCOPED_TRACE(r.label);
    std::string text = s.text;
    text.replace(text.find("NAME"), 4, nlohmann::json(r.name).dump());
    folder.Write(s.file, text);
    ClearLoadedFiles();
    try {
      if (s.scene) {
        (void)LoadSceneFile(s.file);
      } else {
        (void)LoadTemplate(s.file);
      }
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, s.file) << e.what();
      EXPECT_EQ(e.objectPath, s.objectPath) << e.what();
      EXPECT_EQ(e.field, s.field) << e.what();
      EXPECT_NE(e.message.find(r.words), std::string::npos) << e.what();
      EXPECT_EQ(e.message.find("cannot read"), std::string::npos) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AssetSite, ::testing::ValuesIn(kSites),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AssetsTest, LoadersCalledWithARefusedNameReadNothing) {
  for (const RefusedName& r : folder.RefusedNames()) {
    SCOPED_TRACE(r.label);
    EXPECT_NE(Refused([&] { (void)LoadTemplate(r.name); }).find(r.words), std::string::npos);
    EXPECT_NE(Refused([&] { (void)LoadSceneFile(r.name); }).find(r.words), std::string::npos);
  }
}

TEST_F(AssetsTest, AFileNamedByAPersonMayBeAnywhereButWhatItNamesStaysInside) {
  const fs::path good = folder.outside() / "good.json";
  AssetFolder::WriteFile(
      good, R"({"object": {"name": "L", "children": [{"template": "templates/ok.json"}]}})");
  const Template level = LoadTemplateFile(good);
  ASSERT_TRUE(level);
  ASSERT_EQ(level.root()->children.size(), 1u);
  EXPECT_EQ(level.root()->children[0].name, "Ok");

  const fs::path bad = folder.outside() / "bad.json";
  AssetFolder::WriteFile(
      bad, R"({"object": {"name": "L", "children": [{"template": "../outside/good.json"}]}})");
  try {
    (void)LoadTemplateFile(bad);
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, bad.string());
    EXPECT_EQ(e.objectPath, "L/children[0]");
    EXPECT_EQ(e.field, "template");
    EXPECT_NE(e.message.find("climbs out of the asset folder"), std::string::npos) << e.what();
  }
  // Loading it by path does not make its path a name data files may use.
  EXPECT_NE(Assets::Refusal(good.string()), "");
}

TEST(JsonFile, AFileThatIsNoJsonIsReportedByPositionWithoutItsText) {
  struct Case {
    const char* label;
    std::string text;
    const char* position;
  };
  const std::string secret(kSecret);
  const Case cases[] = {
      {"PasswordLine", "root:" + secret + ":0:0:/root:/bin/sh\n", "line 1, column 1"},
      {"BadLiteral", "{\"objects\": [\n  " + secret + "]}", "line 2, column"},
      {"UnclosedString", "{\"a\": \"" + secret, "line 1, column"},
      {"ControlCharacter", "{\"a\": \"" + secret + "\x01\"}", "line 1, column"},
      {"BinaryImage", "\x89PNG\r\n\x1a\n" + secret, "line 1, column 1"},
      {"NumberOverflow", "{\"a\": [1,\n 12345e99999]}", "line 2, column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)ParseJsonFile(c.text, "f.json");
      ADD_FAILURE() << "parsed";
    } catch (const LoadError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("f.json: malformed JSON: ", 0), 0u) << m;
      EXPECT_NE(m.find(c.position), std::string::npos) << m;
      EXPECT_EQ(m.find("SECRET"), std::string::npos) << m;
      EXPECT_EQ(m.find("12345"), std::string::npos) << m;
      EXPECT_EQ(m.find("root"), std::string::npos) << m;
      EXPECT_EQ(m.find("PNG"), std::string::npos) << m;
    }
  }
}

TEST(JsonFile, ReadsEveryValueAsThePlainParserDoes) {
  // Whichever parser reads the text, the tree is the one nlohmann's own parser builds: the
  // same values of the same number kinds, and a fault is still nlohmann's.
  const char* texts[] = {
      R"({"a": 1, "b": -2, "c": 1.5, "d": 1e2, "e": 0.1, "f": -0.0, "g": 1E-7})",
      R"({"big": 18446744073709551615, "bigger": 123456789012345678901234567890})",
      R"({"neg": -9223372036854775808, "zero": 0, "minusZero": -0})",
      R"({"s": "tab\t quote\" snow\u2603 pair\ud83d\ude00", "t": true, "n": null})",
      R"({"twice": 1, "twice": 2, "nested": [[], {}, [1, [2, [3]]]]})",
      "\xEF\xBB\xBF{\"bom\": 1}",
      R"([1, 2, 3])",
      "  \n\t{\"spaced\" :\n [ 1 , 2 ]}\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const nlohmann::json plain = nlohmann::json::parse(text);
    const nlohmann::json read = ParseJsonFile(text, "f.json");
    EXPECT_EQ(read.dump(), plain.dump());
    // Kinds too, where they can differ: "-0" alone is the one whole zero either kind gives.
    if (!plain.is_object()) continue;
    for (const auto& [key, value] : plain.items()) {
      if (key == "minusZero" || !value.is_number()) continue;
      EXPECT_EQ(read[key].type(), value.type()) << key;
    }
  }
}

// Compares what a JsonValue shows with nlohmann's tree of the same text, all the way down.
void ExpectSameAsTree(const JsonValue& v, const nlohmann::json& tree, const std::string& where) {
  SCOPED_TRACE(where);
  nlohmann::json scratch;
  EXPECT_EQ(v.Tree(scratch).dump(), tree.dump());
  ASSERT_EQ(v.IsObject(), tree.is_object());
  ASSERT_EQ(v.IsArray(), tree.is_array());
  ASSERT_EQ(v.IsString(), tree.is_string());
  if (tree.is_string()) {
    EXPECT_EQ(v.String(), tree.get<std::string>());
  }
  if (tree.is_array()) {
    const std::vector<JsonValue> items = v.Elements();
    ASSERT_EQ(v.Size(), tree.size());
    ASSERT_EQ(items.size(), tree.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      ExpectSameAsTree(items[i], tree[i], where + "[" + std::to_string(i) + "]");
    }
  }
  if (tree.is_object()) {
    const auto fields = v.Fields();
    std::vector<std::string> keys, treeKeys;
    for (const auto& [key, value] : fields) keys.emplace_back(key);
    for (const auto& [key, value] : tree.items()) treeKeys.push_back(key);
    ASSERT_EQ(keys, treeKeys);
    for (const auto& [key, value] : fields) {
      const std::string name(key);
      ExpectSameAsTree(value, tree[name], where + "." + name);
      const std::optional<JsonValue> found = v.Find(key);
      ASSERT_TRUE(found.has_value()) << name;
      EXPECT_EQ(found->Tree(scratch).dump(), tree[name].dump());
    }
    EXPECT_FALSE(v.Find("no such key").has_value());
  }
}

TEST(JsonFile, ADocumentShowsWhatTheTreeOfTheSameTextHolds) {
  // Keys out of order and given twice, nesting, every kind of value: the parser's own document
  // (where the system has the fast parser) and a tree read the same.
  const char* texts[] = {
      R"({"zeta": 1, "alpha": [1, "two", {"b": null, "a": true}], "mid": {"y": 2, "x": 1}})",
      R"({"twice": 1, "other": 0, "twice": {"now": "the last"}})",
      R"({"s": "tab\t quote\" snow\u2603", "n": -2, "u": 18446744073709551615, "d": 1.5})",
      R"([[], {}, [1, [2, [3]]], "x"])",
      R"({})",
  };
  for (const char* text : texts) {
    const nlohmann::json tree = nlohmann::json::parse(text);
    const JsonDocument document(text, "f.json");
    ExpectSameAsTree(document.root(), tree, text);
    ExpectSameAsTree(JsonValue(tree), tree, std::string("tree ") + text);
  }
  // A fault is the slow parser's, as for ParseJsonFile.
  try {
    const JsonDocument broken("{\"a\": [1,\n 2", "broken.json");
    ADD_FAILURE() << "parsed";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("broken.json: malformed JSON: ", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

TEST(JsonFile, ATemplateReadsTheSameFromItsTextAsFromItsTree) {
  // The file's own text is read through the parser's document, a generated document through
  // its tree: keys out of order, a key given twice and the first unknown key of several give
  // the same template and the same fault either way.
  const std::string good =
      R"({"object": {"name": "Root", "tag": "T", "name": "Last", "position": [1, 2, 3],
          "children": [{"scale": [2, 2, 2], "name": "B"}, {"name": "A", "active": false}]}})";
  const Template fromText = ParseTemplateFile(good, "good.json");
  const Template fromTree = ParseTemplateJson(nlohmann::json::parse(good), "good.json");
  for (const Template* t : {&fromText, &fromTree}) {
    const ObjectDef& root = *t->root();
    EXPECT_EQ(root.name, "Last");
    EXPECT_EQ(root.tag, "T");
    EXPECT_EQ(root.position, Vec3(1, 2, 3));
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].name, "B");
    EXPECT_EQ(root.children[0].scale, Vec3(2, 2, 2));
    EXPECT_FALSE(root.children[1].active);
  }
  const std::string bad = R"({"object": {"name": "R", "zebra": 1, "apple": 2}})";
  std::string fromTextError, fromTreeError;
  try {
    (void)ParseTemplateFile(bad, "bad.json");
  } catch (const LoadError& e) {
    fromTextError = e.what();
  }
  try {
    (void)ParseTemplateJson(nlohmann::json::parse(bad), "bad.json");
  } catch (const LoadError& e) {
    fromTreeError = e.what();
  }
  EXPECT_NE(fromTextError.find("apple"), std::string::npos) << fromTextError;
  EXPECT_EQ(fromTextError, fromTreeError);
}

}  // namespace
}  // namespace df::test
