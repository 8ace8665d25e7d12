// Scene files: building them (references set before any Awake, inactive objects and disabled
// components), every kind of load error with the file, object path and field it names, and
// mangled files that must fail cleanly.

#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "tests/engine/scene/SceneTestKit.h"

namespace df::test {
namespace {

// Fixture for the tests that need the asset files, the world or the engine. They all start from
// ParseSceneFile, LoadSceneFile or the template loaders, which give a definition, and only some go
// on to BuildScene, which turns that definition into objects in the world. The limits test further
// down uses a plain TEST because it stops at JsonDocument.
class SceneFileTest : public SceneTest {};

// Follows one scene from file to first frame. The order of the checks matters: the call log is
// compared before SetActive and RunFrame, because both of them add entries to it.
TEST_F(SceneFileTest, ReferencesAreSetBeforeAnyAwake) {
  BuildScene(*LoadSceneFile("scenes/refs.json"), world);
  GameObject* game = Named("Game");
  GameObject* late = Named("Late");
  GameObject* hidden = Named("Hidden");
  ASSERT_TRUE(game && late && hidden);

  // "game" refers forward to an object created after it; its Awake already sees it.
  auto* gameProbe = game->GetComponent<Probe>();
  EXPECT_EQ(gameProbe->target.Get(), late);
  // The reference seen after the build proves nothing about order, since it could have been filled
  // in after Awake. This flag and the label length below were recorded by the component during its
  // own Awake, so they show that plain fields and references were both in place by then. The 4 is
  // the length of "game".
  EXPECT_TRUE(gameProbe->targetSetAtAwake);
  EXPECT_EQ(gameProbe->labelLengthAtAwake, 4);
  // An inactive object is still a valid target for a reference, even though its own component has
  // not been awakened yet.
  EXPECT_EQ(late->GetComponent<Probe>()->target.Get(), hidden);
  EXPECT_EQ(late->tag, "Player");
  EXPECT_EQ(game->tag, "Untagged");

  // The inactive object's component waits for its activation; the disabled one is awake but
  // not enabled. Nothing has started before the first frame.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Awake game", "OnEnable game", "Awake off",
                                              "Awake late", "OnEnable late"}));
  EXPECT_FALSE(hidden->activeSelf());
  // Activation runs the Awake that the build held back. The reference must have been set during
  // the build all the same, which the next two checks confirm by looking at the late Awake.
  hidden->SetActive(true);
  EXPECT_TRUE(Called("Awake hidden"));
  EXPECT_TRUE(hidden->GetComponent<Probe>()->targetSetAtAwake);

  GameObject* off = Named("Off");
  // Nesting in the file becomes transform parenting, and position, rotation and scale are read as
  // local to that parent. The angle gets a tolerance, while position and scale are compared
  // exactly.
  EXPECT_EQ(off->transform().parent(), &game->transform());
  EXPECT_EQ(off->transform().localPosition(), Vec3(0, 2, 0));
  EXPECT_EQ(off->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_NEAR(off->transform().localEulerAngles().y, 90.0f, 1e-3f);

  // One frame is enough to run the pending Start calls. The disabled component was awakened during
  // the build but still gets no Start.
  engine.RunFrame(1.0f / 60);
  EXPECT_TRUE(Called("Start game"));
  EXPECT_FALSE(Called("Start off"));
}

// One bad file per case: the text, and what the one-line message must contain.
struct BadFile {
  // Also used as the last part of the generated test's name, so it must be unique in the table and
  // hold only letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::string text;
  // Each entry must occur somewhere in the message. Their order is not checked, and text between
  // them may change without failing the case, so put words that belong together into one entry.
  std::vector<std::string> expected;
};

// An object with one AllFields component whose fields are `fields`.
std::string Holder(const std::string& fields) {
  // The ids here are what the reference cases below count on: 1 is the object H, 2 the object P, 3
  // the Probe on P and 4 the Mover on P. So {"ref": 4} in a Probe field is a wrong class, while 9
  // and 77 name nothing. The text of `fields` is pasted in unquoted, which lets a case pass
  // something that is no object at all, such as "[]".
  return R"({"objects": [{"name": "H", "id": 1, "components": [{"class": "AllFields", "fields": )" +
         fields +
         "}]}, {\"id\": 2, \"name\": \"P\", \"components\": [{\"class\": \"Probe\", \"id\": 3}, "
         "{\"class\": \"Mover\", \"id\": 4}]}]}";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it, the parameter would be printed as a dump of its raw bytes.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }

// SceneTest is a plain fixture without parameters, so the parameter interface is mixed in as a
// second base to supply GetParam.
class LoadErrors : public SceneTest, public ::testing::WithParamInterface<BadFile> {};

// Only a LoadError is caught. An exception of another type leaves the body and GoogleTest reports
// it as a failure, so each case also checks the type of the error. FAIL records the failure and
// returns, so a file that loads by mistake ends the test there.
TEST_P(LoadErrors, NameTheFileObjectAndField) {
  const BadFile& bad = GetParam();
  try {
    (void)ParseSceneFile(bad.text, "bad.json");
    FAIL() << "loaded without error";
  } catch (const LoadError& e) {
    const std::string message = e.what();
    // Messages are meant to be a single line, whatever the file holds. The case with control
    // characters in a key relies on this check, as its key contains a newline.
    EXPECT_EQ(message.find('\n'), std::string::npos);
    for (const auto& part : bad.expected) {
      EXPECT_NE(message.find(part), std::string::npos)
          << "missing \"" << part << "\" in: " << message;
    }
  }
}

// 150 objects, each the only child of the one before, to pass the limit of 100. In JSON terms this
// is 2 + 150 * 2 = 302 levels of arrays and objects, still below the 512 allowed for nested
// values, so the limit on objects is the one that answers. It must stay defined above kBadFiles,
// which copies it during static initialisation; within a file that runs in order of definition.
const std::string kDeep = [] {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < 150; ++i) s += R"({"children": [)";
  for (int i = 0; i < 150; ++i) s += "]}";
  return s + "]}";
}();

// Each case breaks one rule, so that the message can only come from that rule. Positions in the
// expected text are counted from the input: {"objects": [ is 13 characters long, so the missing
// rest is reported at column 14. A named object appears by name in the path, an unnamed one by its
// place, as in objects[0] or Game/children[1].
const BadFile kBadFiles[] = {
    {"MalformedJson", R"({"objects": [)", {"bad.json: malformed JSON", "line 1, column 14"}},
    {"NumberOverflow",
     R"({"objects": [{"position": [1e400, 0, 0]}]})",
     {"bad.json: malformed JSON", "overflow"}},
    {"TopLevelArray", "[1, 2]", {"bad.json: expected a scene", "got array of 2"}},
    {"NoObjects", "{}", {"bad.json: objects: missing"}},
    {"UnknownTopKey", R"({"objects": [], "lights": 1})", {"bad.json: lights: unknown key"}},
    {"ObjectsNotArray",
     R"({"objects": {"a": 1}})",
     {"bad.json: objects: expected an array, got object"}},
    {"ObjectNotObject",
     R"({"objects": [3]})",
     {"bad.json: objects[0]: expected an object, got number 3"}},
    {"UnknownObjectKey",
     R"({"objects": [{"name": "A", "colour": 1}]})",
     {"bad.json: A: colour: unknown key"}},
    {"NotBool",
     R"({"objects": [{"name": "A", "active": 1}]})",
     {"A: active: expected true or false, got number 1"}},
    {"BadPosition",
     R"({"objects": [{"name": "A", "position": [1, 2]}]})",
     {"A: position: expected [x, y, z], got array of 2"}},
    {"PositionPastAFloat",
     R"({"objects": [{"name": "A", "position": [1, 1e39, 2]}]})",
     {"A: position: element 1 of [x, y, z]: number 1e+39 is out of range for float"}},
    {"RotationOfAString",
     R"({"objects": [{"name": "A", "rotation": [0, "90", 0]}]})",
     {"A: rotation: element 1 of Euler angles [x, y, z]: expected a number, got string \"90\""}},
    {"BadName",
     R"({"objects": [{"name": 5}]})",
     {"objects[0]: name: expected a string, got number 5"}},
    {"UnknownClass",
     R"({"objects": [{"name": "A", "components": [{"class": "Playr"}]}]})",
     {"A: component Playr: unknown class"}},
    {"NoClass",
     R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
     {"A: components[0]: missing \"class\""}},
    {"ComponentNotObject",
     R"({"objects": [{"name": "A", "components": ["Probe"]}]})",
     {"A: components[0]: expected a component object"}},
    {"UnknownComponentKey",
     R"({"objects": [{"name": "A", "components": [{"class": "Probe", "feilds": {}}]}]})",
     {"A: component Probe: unknown key \"feilds\""}},
    {"NestedPath",
     R"({"objects": [{"name": "Game", "children": [{"name": "Dude", "children": [{"name": "Hand", "components": [{"class": "Probe", "fields": {"label": 3}}]}]}]}]})",
     {"bad.json: Game/Dude/Hand: component Probe field label: expected a string, got number 3"}},
    {"UnnamedChild",
     R"({"objects": [{"name": "Game", "children": [{}, {"tag": 1}]}]})",
     {"Game/children[1]: tag: expected a string"}},
    {"WrongType",
     Holder(R"({"speed": "fast"})"),
     {"bad.json: H: component AllFields field speed: expected a number, got string \"fast\""}},
    {"FractionIntoInt",
     Holder(R"({"count": 3.5})"),
     {"field count: expected a whole number, got number 3.5"}},
    {"IntOutOfRange",
     Holder(R"({"count": 1e20})"),
     {"field count: number 1e+20 is out of range for int"}},
    {"ByteOutOfRange", Holder(R"({"small": 300})"), {"field small: number 300 is out of range"}},
    {"UnknownEnumName",
     Holder(R"({"mode": "Fly"})"),
     {"field mode: unknown name \"Fly\"; expected one of Idle, Run, Jump"}},
    {"ListElement",
     Holder(R"({"steps": [1, "x"]})"),
     {"field steps[1]: expected a whole number, got string \"x\""}},
    {"NestedListElement",
     Holder(R"({"grid": [[1], [2, true]]})"),
     {"field grid[1][1]: expected a whole number, got bool true"}},
    {"DanglingRef",
     Holder(R"({"object": {"ref": 9}})"),
     {"H: component AllFields field object: no object or component has id 9"}},
    {"WrongComponentClass",
     Holder(R"({"probe": {"ref": 4}})"),
     {"field probe: id 4 is a Mover (on P), expected a reference to Probe"}},
    {"ObjectWithoutComponent",
     Holder(R"({"probe": {"ref": 1}})"),
     {"field probe: id 1 is the object H, which has no component for a reference to Probe"}},
    {"DanglingRefInList",
     Holder(R"({"targets": [{"ref": 2}, {"ref": 77}]})"),
     {"field targets[1]: no object or component has id 77"}},
    {"RefNotANumber",
     Holder(R"({"object": {"ref": "P"}})"),
     {"field object: expected a whole-number id"}},
    {"RefNotAnObject",
     Holder(R"({"object": 2})"),
     {"field object: expected {\"ref\": id} or null, got number 2"}},
    {"ShortVector",
     Holder(R"({"offset": [1, 2]})"),
     {"field offset: expected [x, y, z], got array of 2"}},
    {"VectorElement",
     Holder(R"({"offset": [1, "y", 3]})"),
     {"field offset: element 1 of [x, y, z]: expected a number"}},
    {"FloatOutOfRange",
     Holder(R"({"speed": 1e300})"),
     {"field speed: number 1e+300 is out of range for float"}},
    {"MissingTemplateField",
     Holder(R"({"spawn": {"template": "templates/missing.json"}})"),
     {"field spawn: cannot read template \"templates/missing.json\""}},
    {"TemplateFieldNotObject",
     Holder(R"({"spawn": "templates/coin.json"})"),
     {"field spawn: expected {\"template\""}},
    {"MissingTemplateInList",
     Holder(R"({"choices": [{"template": "templates/coin.json"}, {"template": "templates/missing.json"}]})"),
     {"H: component AllFields field choices[1]: cannot read template \"templates/missing.json\": "
      "No such file"}},
    {"FolderInTemplateList",
     Holder(R"({"choices": [{"template": "templates"}]})"),
     {"field choices[0]: cannot read template \"templates\": it is a folder"}},
    {"TemplateListElementNotObject",
     Holder(R"({"choices": ["templates/coin.json"]})"),
     {"field choices[0]: expected {\"template\""}},
    {"UnknownField",
     Holder(R"({"sped": 1})"),
     {"H: component AllFields field sped: unknown field (AllFields has ", "speed"}},
    {"FieldsNotObject", Holder("[]"), {"H: component AllFields fields: expected an object"}},
    {"DuplicateId",
     R"({"objects": [{"name": "A", "id": 4}, {"name": "B", "components": [{"class": "Probe", "id": 4}]}]})",
     {"bad.json: B: component Probe id: duplicate id 4 (also used by A)"}},
    {"MissingTemplate",
     R"({"objects": [{"template": "templates/nothing.json", "name": "X"}]})",
     {"bad.json: X: template: cannot read template \"templates/nothing.json\""}},
    {"TemplateNotString",
     R"({"objects": [{"template": 3}]})",
     {"objects[0]: template: expected an asset path"}},
    {"UnknownInstanceKey",
     R"({"objects": [{"template": "templates/coin.json", "children": []}]})",
     {"objects[0]: children: unknown key"}},
    {"RecursiveTemplates",
     R"({"objects": [{"template": "templates/loop_a.json"}]})",
     {"templates/loop_b.json: B: component AllFields field spawn: recursive template inclusion: "
      "bad.json -> "
      "templates/loop_a.json -> templates/loop_b.json -> templates/loop_a.json"}},
    {"ErrorInsideTemplate",
     R"({"objects": [{"template": "templates/broken.json"}]})",
     {"templates/broken.json: Broken: component Probe field label: expected a string"}},
    {"OverrideClassNotOnRoot",
     R"({"objects": [{"template": "templates/coin.json", "fields": {"Mover": {"speed": 1}}}]})",
     {"Coin: component Mover: the template templates/coin.json has no Mover on its root object"}},
    {"OverrideUnknownField",
     R"({"objects": [{"template": "templates/coin.json", "name": "C", "fields": {"Probe": {"lable": "x"}}}]})",
     {"C: component Probe field lable: unknown field"}},
    {"OverrideDanglingRef",
     R"({"objects": [{"template": "templates/coin.json", "fields": {"Probe": {"target": {"ref": 2}}}}]})",
     {"Coin: component Probe field target: no object or component has id 2"}},
    {"TooDeep", kDeep, {"objects are nested more than 100 deep"}},
    // Counts are refused while the file is read, naming where the count lies.
    {"TooManyEntries",
     [] {
       // Starts with one entry and adds 10000 more, which makes 10001, one past the limit.
       std::string steps = "1";
       for (int i = 0; i < 10000; ++i) steps += ",1";
       return Holder("{\"steps\": [" + steps + "]}");
     }(),
     {"bad.json: objects[0].components[0].fields.steps: too many entries in an array (at most 10000)"}},
    {"StringTooLong", Holder("{\"title\": \"" + std::string(5000, 'x') + "\"}"),
     {"bad.json: objects[0].components[0].fields.title: a string too long, in bytes (at most 4096)"}},
    {"TooManyKeys",
     [] {
       // Keys k0 to k1000 are 1001 keys, one past the limit. None of them is a field of AllFields,
       // yet the expected error is the count, because limits are applied while the text is read,
       // before fields are looked up.
       std::string fields = "{";
       for (int i = 0; i < 1001; ++i) fields += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 0";
       return Holder(fields + "}");
     }(),
     {"objects[0].components[0].fields: too many keys in an object (at most 1000)"}},
    {"KeyTooLong", Holder("{\"" + std::string(5000, 'k') + "\": 1}"),
     {"bad.json: ", "too long, in bytes (at most 4096)"}},
    {"ValuesNestedTooDeep", Holder("{\"steps\": " + std::string(600, '[') + std::string(600, ']') + "}"),
     {"bad.json: ", "values nested too deep (at most 512)"}},
    {"TooManyValues",
     [] {
       // 25 lists of 9000 numbers make 225000 values, past the total of 200000. Each list stays
       // under 10000 entries and the object under 1000 keys, so no smaller limit is met first.
       std::string fields = "{";
       for (int k = 0; k < 25; ++k) {
         fields += (k ? ",\"k" : "\"k") + std::to_string(k) + "\": [0";
         for (int i = 1; i < 9000; ++i) fields += ",0";
         fields += "]";
       }
       return Holder(fields + "}");
     }(),
     {"bad.json: too many values in the file (at most 200000)"}},
    {"TooManyObjects",
     [] {
       // `kids` holds exactly 10000 empty objects, the most one array may have. Used under two
       // parents it describes 2 + 20000 = 20002 objects, so the limit of 20000 is passed among the
       // children of the second parent, where the message must point.
       std::string kids = "{}";
       for (int i = 1; i < 10000; ++i) kids += ",{}";
       return R"({"objects": [{"children": [)" + kids + R"(]}, {"children": [)" + kids + "]}]}";
     }(),
     {"bad.json: objects[1]/children[", "the file describes more than 20000 objects"}},
    // Control characters of a hostile key are escaped: the message is whole and one line.
    {"ControlCharactersInAKey", Holder(R"({"ti\u0000t\u001ble\n": 1})"),
     {"field ti\\0t\\x1ble\\n: unknown field"}},
    {"CoordinatePastItsLimit", Holder(R"({"extent": [1, -1, 2]})"),
     {"H: component AllFields field extent: y is -1, past the limit: from 0.0 to 100.0"}},
    {"SecretOfTheWrongKind", Holder(R"({"secret": 73950284617395031234})"),
     {"H: component AllFields field secret: expected a string, got a number"}},
};

// The lambda names each test after its case instead of its index, so one case can be picked with a
// filter and keeps its name when others are added above it.
INSTANTIATE_TEST_SUITE_P(SceneFile, LoadErrors, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A document at every limit at once is read: each limit is the most allowed, not the first
// refused. Keys are no values: 199,999 values under 25 keys are within 200,000.
TEST(JsonLimits, ADocumentAtEachLimitIsRead) {
  // The repeated letters are one byte each in UTF-8, so the 4096 characters of the string and of
  // the key are also 4096 bytes, the unit of the limit.
  std::string text = "{\"deep\": " + std::string(512, '[') + std::string(512, ']');
  text += ", \"long\": \"" + std::string(4096, 's') + "\"";
  text += ", \"" + std::string(4096, 'k') + "\": 0, \"keys\": {";
  for (int i = 0; i < 1000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 0";
  text += "}";
  // So far 1 + 512 + 1 + 1 + 1 + 1000 values; lists of 0s fill up to 200,000.
  std::size_t values = 1 + 512 + 1 + 1 + 1 + 1000;
  // Each list costs its entries plus one for the list itself, hence the - 1. From 1516 values, 19
  // full lists add 10001 each and give 191535. The last list then gets 200000 - 191535 - 1 = 8464
  // entries, which brings the total to exactly 200000.
  for (int k = 0; values < 200000; ++k) {
    const std::size_t entries = std::min<std::size_t>(10000, 200000 - values - 1);
    text += ", \"n" + std::to_string(k) + "\": [0";
    for (std::size_t i = 1; i < entries; ++i) text += ",0";
    text += "]";
    values += entries + 1;
  }
  text += "}";
  // Checks the counting above. If the total missed 200000, the two checks below would no longer
  // sit on either side of the limit.
  ASSERT_EQ(values, 200000u);
  EXPECT_NO_THROW(JsonDocument(text, "edge.json"));
  // Cuts off the closing brace and adds one more key with a 0, which makes 200001 values.
  EXPECT_THROW(JsonDocument(text.substr(0, text.size() - 1) + ", \"one\": 0}", "edge.json"), LoadError);
}

// A key given as the wrong kind of value is not echoed, not even in part.
TEST_F(SceneFileTest, ASecretOfTheWrongKindIsNotShown) {
  // The four digits searched for stand at the start of the number and again in its middle. An echo
  // in exponent form, where a decimal point splits the first group, would therefore still be found
  // by the second.
  try {
    (void)ParseSceneFile(Holder(R"({"secret": 73950284617395031234})"), "bad.json");
    FAIL() << "loaded without error";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()).find("7395"), std::string::npos) << e.what();
  }
}

// A definition keeps what its file gives each field, for a reader that looks at it without
// building it: read with the field's own codec (a whole number as a float), nothing when unset.
TEST_F(SceneFileTest, ADefinitionKeepsItsFieldValuesAsTheFileGivesThem) {
  // Stops after parsing: the values are read from the definition, with no BuildScene call.
  const auto scene = ParseSceneFile(
      Holder(R"({"speed": 6, "offset": [1, -2, 0.5], "flag": true, "count": 3})"), "values.json");
  const FieldValues& values = scene->objects.at(0).components.at(0).values;
  // FieldValue gives an optional, so these compare both presence and value. The type asked for is
  // that of the field, not of the JSON: the 6 in the file is kept as a float.
  EXPECT_EQ(FieldValue<float>(values, "speed"), 6.0f);
  EXPECT_EQ(FieldValue<Vec3>(values, "offset"), Vec3(1, -2, 0.5f));
  EXPECT_EQ(FieldValue<bool>(values, "flag"), true);
  EXPECT_EQ(FieldValue<int>(values, "count"), 3);
  // An AllFields field that the file leaves out gives an empty optional, not the default of the
  // class.
  EXPECT_EQ(FieldValue<Vec3>(values, "extent"), std::nullopt);
}

TEST_F(SceneFileTest, TemplateFileErrorsNameTheTemplate) {
  // A template has a single root under "object", as in the last case of this test, so the
  // "objects" list of a scene is refused.
  EXPECT_THROW((void)ParseTemplateFile(R"({"objects": []})", "t.json"), LoadError);
  try {
    (void)LoadTemplate("templates/none.json");
    FAIL();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "templates/none.json");
    EXPECT_EQ(std::string(e.what()), "templates/none.json: cannot read: No such file or directory");
  }
  try {
    (void)ParseTemplateFile(R"({"object": {"components": [{"class": "Nope"}]}})", "t.json");
    FAIL();
  } catch (const LoadError& e) {
    // Checks the parts of the error one by one, where the cases above check only the joined
    // message. The root has no name, so its path falls back to the key "object".
    EXPECT_EQ(e.file, "t.json");
    EXPECT_EQ(e.objectPath, "object");
    EXPECT_EQ(e.field, "component Nope");
    EXPECT_EQ(e.message, "unknown class");
  }
}

// Mangled copies of a good file (bytes changed, dropped, doubled; cut short) either load or
// fail with a LoadError; nothing else escapes, nothing crashes. What loads is built too.
TEST_F(SceneFileTest, MangledFilesFailCleanly) {
  const std::string good = Assets::ReadText("scenes/fields.json");
  const std::string refs = Assets::ReadText("scenes/instances.json");
  // The punctuation, digits and letters of JSON itself. A byte replaced from this set often still
  // reads as JSON, so the damage gets past the tokens and into the checks on structure and values.
  const std::string alphabet = "{}[]\":,0123456789.-e truefalsnul";
  // The fixed seed makes each run produce the same texts. The standard fixes the output of mt19937
  // but not that of the distributions, which is why the numbers below are reduced with % instead.
  std::mt19937 random(12345);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = round % 2 ? good : refs;
    const int edits = 1 + static_cast<int>(random() % 4);
    // An erase or a cut at position 0 can leave the text empty, and the next edit would then
    // compute random() % 0.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          // The length may reach past the end of the text: erase here and substr below both clamp
          // it, so only `at` has to be in range.
          text.erase(at, 1 + random() % 8);
          break;
        case 2:
          text.insert(at, text.substr(at, 1 + random() % 16));
          break;
        default:
          text.resize(at);
          break;
      }
    }
    try {
      auto scene = ParseSceneFile(text, "mangled.json");
      // Counted once the text has parsed, so a file that fails later in BuildScene is still
      // included.
      ++loaded;
      // Empties the world first, so that objects from earlier rounds do not pile up.
      world.Clear();
      BuildScene(*scene, world);
    } catch (const LoadError& e) {
      // Damage in the main file can also surface as an error in a template it names, such as an
      // override or a path that now leads elsewhere, so both file names are accepted.
      EXPECT_TRUE(e.file == "mangled.json" || e.file.starts_with("templates/")) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a LoadError: " << e.what() << "\n" << text;
      // Leaves the loop over the rounds, so one offending text is printed rather than thousands.
      break;
    }
  }
  // Guards the test itself: if every text were refused, the building step would never have been
  // tried.
  EXPECT_GT(loaded, 0);  // some edits leave a valid file (inside strings, numbers)
}

// Parsing runs on workers; they share the cache of template files (emptied meanwhile too).
TEST_F(SceneFileTest, ParsersOnSeveralThreadsShareTheFileCache) {
  const std::string text = Assets::ReadText("scenes/instances.json");
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // `t` is captured by value because the loop changes it while the threads run. The rest is
    // shared by reference, which holds because every thread is joined before the function ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        // Only the first thread empties the cache, at i = 0, 5, 10, 15 and 20, while the others
        // may be in the middle of a parse that uses it.
        if (t == 0 && i % 5 == 0) ClearLoadedFiles();
        try {
          // An exception leaving a thread function would end the whole program, so it is swallowed
          // here and shows up as a missing count instead.
          if (ParseSceneFile(text, "instances.json")->objects.size() == 6) ++good;
        } catch (const std::exception&) {
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads with 25 parses each. The comparison below runs after the joins, so nothing empties
  // the cache between its two loads; it also shows that a leading "./" leads to the same cached
  // tree.
  EXPECT_EQ(good.load(), 100);
  // Once loaded, a template file is one shared tree.
  EXPECT_EQ(LoadTemplate("templates/coin.json").root(),
            LoadTemplate("./templates/coin.json").root());
}

}  // namespace
}  // namespace df::test
