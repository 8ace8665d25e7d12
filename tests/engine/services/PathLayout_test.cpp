// Path layouts: a compact file of a path and the templates along it, loaded as a template.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/scene/AssetFolderKit.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/DollyCart.h"
#include "engine/services/PathLayout.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/services/SplinePath.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// The tests turn layout JSON into a template through LoadTemplate, ParseTemplateJson or
// ParseTemplateFile, then place it with Instantiate and measure the root's children against the
// SplinePath on that same root. Bad input goes through tables instead: a row supplies a piece of
// JSON, the test body wraps it into a whole layout, and the LoadError that comes out must name the
// file, the entry and the field exactly. The fixture sets the asset root, the component classes
// and the current world before each test, and the loading calls depend on all three.
constexpr float kEps = 1e-3f;

class PathLayoutTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  // Components must be registered before a layout naming "SplinePath" or "DollyCart" is parsed.
  // Instantiate is given no world in these tests, so the fixture's world has to be made current
  // first.
  void SetUp() override {
    Log::SetStderrLevel(LogLevel::Error);
    Assets::SetRoot(std::string(DF_TEST_FIXTURES) + "/layout");
    RegisterServiceComponents();
    ClearLoadedFiles();
    World::SetCurrent(&world);
  }
  // The current world is shared by the whole process, so it is reset here and the next test does
  // not start with a pointer to this fixture's world.
  void TearDown() override { World::SetCurrent(nullptr); }

  // Looks at direct children only, and nth counts from 0 among those with the name. The decrement
  // runs only after the name has matched: with nth 1 the first "Slab" lowers it to 0 and the
  // second is returned. Too few matches give nullptr, so callers assert before using the result.
  GameObject* ChildNamed(GameObject& root, const std::string& name, int nth = 0) {
    for (Transform* c : root.transform().children()) {
      if (c->gameObject().name == name && nth-- == 0) return &c->gameObject();
    }
    return nullptr;
  }
};

// Compares axis by axis, so a failure shows which coordinate is off; each may differ by kEps on
// its own.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

TEST_F(PathLayoutTest, LoadsAsATemplateWithThePathAndEveryPlacedCopy) {
  const Template level = LoadTemplate("levels/bend.json");
  ASSERT_TRUE(level);
  // The root is placed away from the origin so that a child left in layout coordinates would show
  // up: every world position expected below carries this 100 in x.
  GameObject* root = Instantiate(level, Vec3{100, 0, 0}, math::kIdentity);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "Bend");

  auto* path = root->GetComponent<SplinePath>();
  ASSERT_NE(path, nullptr);
  // The root's own components reach the path by id 1.
  auto* cart = root->GetComponent<DollyCart>();
  ASSERT_NE(cart, nullptr);
  EXPECT_EQ(cart->path.Get(), path);

  // 12 units of strip in pieces of at most 5: three pieces of 4, each at its middle.
  int slabs = 0;
  for (Transform* c : root->transform().children()) {
    if (c->gameObject().name != "Slab") continue;
    ++slabs;
    EXPECT_EQ(c->gameObject().tag, "Ground");
    EXPECT_NEAR(c->localScale().x, 6.0f, kEps);
    // Each piece covers 12 / 3 = 4 units of path and has to be slightly longer than that, so
    // neighbours overlap at the joints; the upper bound keeps the overlap under 0.2.
    EXPECT_GT(c->localScale().z, 4.0f);
    EXPECT_LT(c->localScale().z, 4.2f);
  }
  EXPECT_EQ(slabs, 3);
  // Index 1 is the second piece, covering 4 to 8 along the path, which is why its middle is
  // compared with PointAt(6) below.
  GameObject* second = ChildNamed(*root, "Slab", 1);
  ASSERT_NE(second, nullptr);
  // The slab's top lies on the path: its centre is half its thickness below.
  EXPECT_LT(glm::distance(second->transform().position(), path->PointAt(6.0f) + Vec3{0, -0.5f, 0}),
            0.05f);

  // An item 2 to the right of the path and 1 up: on this straight stretch right is +X.
  GameObject* marker = ChildNamed(*root, "Marker");
  ASSERT_NE(marker, nullptr);
  // x is the root's 100 plus the 2 to the right, y is the 1 up, and z is the distance travelled
  // along the straight stretch.
  ExpectNear(marker->transform().position(), Vec3{102, 1, 5});
  EXPECT_EQ(marker->tag, "Saw");

  // Rotation is the path's, then the item's own turn.
  GameObject* start = ChildNamed(*root, "Start");
  ASSERT_NE(start, nullptr);
  ExpectNear(start->transform().forward(), Vec3{1, 0, 0});
}

// The offset here is a single number, not a vector, and must move the item sideways only. The
// three checks pin that together: the gap is 3 long, has no part along the path, and its part to
// the right is already the full 3, which leaves nothing for up or down.
TEST_F(PathLayoutTest, AnItemOnABendStandsBesideThePathAcrossItsDirection) {
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "path": {"points": [[0, 0, 0], [0, 0, 20], [20, 0, 40]]},
    "items": [{"template": "templates/marker.json", "at": 30, "offset": 3}]})");
  GameObject* root = Instantiate(ParseTemplateJson(doc, "levels/inline.json"));
  ASSERT_NE(root, nullptr);
  auto* path = root->GetComponent<SplinePath>();
  GameObject* marker = ChildNamed(*root, "Marker");
  ASSERT_NE(marker, nullptr);
  // Both positions are in world space, so their difference does not depend on where the root was
  // placed.
  const Vec3 side = marker->transform().position() - path->PointAt(30);
  EXPECT_NEAR(glm::length(side), 3.0f, kEps);
  EXPECT_NEAR(glm::dot(side, path->RotationAt(30) * math::kForward), 0.0f, kEps);
  EXPECT_NEAR(glm::dot(side, path->RotationAt(30) * math::kRight), 3.0f, kEps);
  // The layout gives no name, so the root takes the file's: "levels/inline.json" loses its folder
  // and extension. The JSON comes from memory, and the path passed in serves as its name.
  EXPECT_EQ(root->name, "inline");
}

TEST_F(PathLayoutTest, StripPiecesLeaveNoGapAcrossASharpBend) {
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "path": {"points": [[0, 0, 0], [0, 0, 10], [10, 0, 14], [14, 0, 24]]},
    "strips": [{"template": "templates/slab.json", "width": 8, "piece": 4}]})");
  GameObject* root = Instantiate(ParseTemplateJson(doc, "levels/bend.json"));
  ASSERT_NE(root, nullptr);
  auto* path = root->GetComponent<SplinePath>();
  std::vector<Transform*> slabs;
  // This layout has strips but no items, so every child of the root is a slab.
  for (Transform* c : root->transform().children()) slabs.push_back(c);
  // The straight lines between the points already add up to about 31.5 units, so pieces of at most
  // 4 must number more than 5. The check also keeps the division below from running on zero.
  ASSERT_GT(slabs.size(), 5u);
  // Every point of the surface from the first joint to the last lies in some piece (a unit box
  // scaled), out to near its edges: the pieces follow chords, which on a bend this sharp stray
  // a few tenths from the curve. The two ends stand square to their piece, not to the path.
  const float share = path->length() / static_cast<float>(slabs.size());
  for (float d = share; d <= path->length() - share; d += 0.1f) {
    const Quat turn = path->RotationAt(d);
    // The strip is 8 wide, so its edges are at 4 on either side; sampling stops at 3.5 to allow
    // for chords that stray from the curve.
    for (float across : {-3.5f, -2.0f, 0.0f, 2.0f, 3.5f}) {
      // The sample sits 0.01 under the surface, so rounding cannot lift it just above the slab's
      // top face and make it look uncovered.
      const Vec3 p = path->PointAt(d) + turn * Vec3{across, -0.01f, 0};
      const bool covered = std::any_of(slabs.begin(), slabs.end(), [&](Transform* t) {
        // Going into the slab's own space undoes its position, rotation and scale, so one test
        // against half a unit fits a piece of any size. A point 3.5 off the middle of a slab 8
        // wide becomes 3.5 / 8 = 0.4375, which is inside.
        const Vec3 local = t->InverseTransformPoint(p);
        return std::abs(local.x) <= 0.5f && std::abs(local.y) <= 0.5f &&
               std::abs(local.z) <= 0.5f;
      });
      // Asserting stops at the first hole; a missing piece would otherwise fail at dozens of
      // samples.
      ASSERT_TRUE(covered) << "a hole at " << d << " along, " << across << " across";
    }
  }
}

// One row of the table. json holds only the members that follow "path", without the outer braces,
// and is a std::string because ListOf builds some rows at run time. name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct BadLayout {
  const char* name;
  std::string json;
  const char* where;  // the entry named in the error
  const char* field;
};

// `"key": [entry, entry, ...]` with `count` entries.
std::string ListOf(const char* key, const std::string& entry, int count) {
  std::string list = std::string("\"") + key + "\": [";
  // The separator goes before every entry but the first, so two entries give "e, e" and a count of
  // zero leaves an empty list.
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + entry;
  return list + "]";
}

// Adds only the parameter interface: PathLayoutTest already derives from testing::Test, and
// TestWithParam would bring in a second copy of it.
class PathLayoutErrors : public PathLayoutTest, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(PathLayoutErrors, NameTheFileTheEntryAndTheField) {
  const BadLayout& c = GetParam();
  // Every row gets the same valid straight path, 50 units long, so the row's own members are the
  // only possible cause of an error and distances can be judged against 50.
  const std::string text = std::string(R"({"path": {"points": [[0, 0, 0], [0, 0, 50]]}, )") +
                           c.json + "}";
  try {
    (void)ParseTemplateFile(text, "levels/bad.json");
    FAIL() << "no error for " << c.name;
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "levels/bad.json");
    // Compared whole, not searched for: an index must be the right one, and a fault of the file's
    // top level must leave the entry empty.
    EXPECT_EQ(e.objectPath, c.where) << e.what();
    EXPECT_EQ(e.field, c.field) << e.what();
  }
}

// Some rows sit beside a limit: "at" 51 is one past the 50-unit path, and 1e39 and 1e300 are valid
// doubles that do not fit a float. A piece of 0.00001 would cut 50 units into 5,000,000 pieces.
// With pieces of 0.005 a strip needs about 10,000, so the first two strips pass and the third
// exceeds the total, which is why the error names strips[2].
INSTANTIATE_TEST_SUITE_P(
    Table, PathLayoutErrors,
    ::testing::Values(
        BadLayout{"UnknownKey", R"("gates": [])", "", "gates"},
        BadLayout{"UnknownTemplate", R"("items": [{"template": "templates/nope.json", "at": 3}])",
                  "items[0]", "template"},
        BadLayout{"NegativeDistance",
                  R"("items": [{"template": "templates/marker.json", "at": 1},
                               {"template": "templates/marker.json", "at": -4}])",
                  "items[1]", "at"},
        BadLayout{"PastTheEnd", R"("items": [{"template": "templates/marker.json", "at": 51}])",
                  "items[0]", "at"},
        BadLayout{"MissingDistance", R"("items": [{"template": "templates/marker.json"}])",
                  "items[0]", "at"},
        BadLayout{"DistanceNotANumber",
                  R"("items": [{"template": "templates/marker.json", "at": "far"}])", "items[0]",
                  "at"},
        BadLayout{"UnknownItemKey",
                  R"("items": [{"template": "templates/marker.json", "at": 1, "side": 2}])",
                  "items[0]", "side"},
        BadLayout{"StripBackwards",
                  R"("strips": [{"template": "templates/slab.json", "from": 20, "to": 10}])",
                  "strips[0]", "to"},
        BadLayout{"StripZeroWidth",
                  R"("strips": [{"template": "templates/slab.json", "width": 0}])", "strips[0]",
                  "width"},
        BadLayout{"ItemsNotAList", R"("items": {"at": 3})", "", "items"},
        BadLayout{"BadRotation",
                  R"("items": [{"template": "templates/marker.json", "at": 1,
                               "rotation": [0, 1]}])",
                  "items[0]", "rotation"},
        BadLayout{"HugeRotation",
                  R"("items": [{"template": "templates/marker.json", "at": 1,
                               "rotation": [1e39, 0, 0]}])",
                  "items[0]", "rotation"},
        BadLayout{"HugeScale",
                  R"("items": [{"template": "templates/marker.json", "at": 1,
                               "scale": [1, 1e300, 1]}])",
                  "items[0]", "scale"},
        BadLayout{"StripOfMillionsOfPieces",
                  R"("strips": [{"template": "templates/slab.json", "piece": 0.00001}])",
                  "strips[0]", "piece"},
        // Each limit one past what is allowed.
        BadLayout{"TooManyItems",
                  ListOf("items", R"({"template": "templates/marker.json", "at": 1})", 1001), "",
                  "items"},
        BadLayout{"TooManyStrips", ListOf("strips", R"({"template": "templates/slab.json"})", 101),
                  "", "strips"},
        BadLayout{"TooManyPiecesInAll",
                  ListOf("strips", R"({"template": "templates/slab.json", "piece": 0.005})", 3),
                  "strips[2]", "piece"}),
    [](const ::testing::TestParamInfo<BadLayout>& info) { return std::string(info.param.name); });

// {"points": [[0, 0, 0], [0, 0, 1], ...]} with `count` points; kept for the test's lifetime.
const std::string& PointsAlongZ(int count) {
  // Built once, on the first call, and every later call returns that same text whatever count it
  // passes. Being static also keeps the c_str() pointer stored in a BadPath row valid until the
  // test runs.
  static const std::string points = [count] {
    std::string list = R"({"points": [)";
    for (int i = 0; i < count; ++i) list += (i ? ", [0, 0, " : "[0, 0, ") + std::to_string(i) + "]";
    return list + "]}";
  }();
  return points;
}

// Here path is the entire JSON value of "path", so a row can hold an object, a quoted file name or
// a bare number.
struct BadPath {
  const char* name;
  const char* path;
  const char* field;
};
class PathLayoutPathErrors : public PathLayoutTest,
                             public ::testing::WithParamInterface<BadPath> {};

// The entry is "path" in every row, and only the field varies: a point by its index from 0, the
// whole list, or nothing when the value itself is at fault. A path file that is absent still
// blames the level that asked for it.
TEST_P(PathLayoutPathErrors, NameThePathAndThePoint) {
  const BadPath& c = GetParam();
  try {
    (void)ParseTemplateFile(std::string(R"({"path": )") + c.path + "}", "levels/bad.json");
    FAIL() << "no error for " << c.name;
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "levels/bad.json");
    EXPECT_EQ(e.objectPath, "path") << e.what();
    EXPECT_EQ(e.field, c.field) << e.what();
  }
}

// The limit on coordinates holds for magnitude: -10000.5 is refused although it is negative. 1e30
// would fit a float, so that row shows the limit itself at work and not an overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, PathLayoutPathErrors,
    ::testing::Values(BadPath{"BadPoint", R"({"points": [[0, 0, 0], [0, "x", 4]]})", "points[1]"},
                      BadPath{"RepeatedPoint", R"({"points": [[0, 0, 0], [0, 0, 0]]})",
                              "points[1]"},
                      BadPath{"OnePoint", R"({"points": [[0, 0, 0]]})", "points"},
                      BadPath{"CoordinatePastTheLimit",
                              R"({"points": [[0, 0, 0], [0, 0, 20], [0, 0, 1e30]]})", "points[2]"},
                      BadPath{"JustPastTheLimit", R"({"points": [[0, 0, 0], [-10000.5, 0, 0]]})",
                              "points[1]"},
                      BadPath{"TooManyPoints", PointsAlongZ(1001).c_str(), "points"},
                      BadPath{"MissingFile", R"("path/none.json")", ""},
                      BadPath{"NotAPath", "3", ""}),
    [](const ::testing::TestParamInfo<BadPath>& info) { return std::string(info.param.name); });

// Each place where a level file names another asset, with NAME standing for the name.
struct NamingSite {
  const char* label;
  const char* json;
  const char* where;
  const char* field;
};
class PathLayoutNames : public PathLayoutTest, public ::testing::WithParamInterface<NamingSite> {};

TEST_P(PathLayoutNames, ANameOutsideTheAssetFolderIsALoadErrorOfItsEntryAndField) {
  const NamingSite& c = GetParam();
  test::AssetFolder folder;
  // The first item of the ItemTemplate row uses this file, so it must load for the error to come
  // from items[1].
  folder.Write("templates/marker.json", R"({"object": {"name": "Marker"}})");
  for (const test::RefusedName& r : folder.RefusedNames()) {
    SCOPED_TRACE(r.label);
    std::string text = c.json;
    // dump() adds the quotes and escapes characters such as a backslash, so any refused name
    // leaves the level valid JSON. The search is case-sensitive and passes over the "name" key.
    text.replace(text.find("NAME"), 4, nlohmann::json(r.name).dump());
    folder.Write("levels/shared.json", text);
    // The same file is rewritten for each refused name, so what was loaded before is dropped and
    // the next load reads the new text.
    ClearLoadedFiles();
    try {
      (void)LoadTemplate("levels/shared.json");
      // Records the failure without leaving the test, so the remaining names are still tried.
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, "levels/shared.json");
      EXPECT_EQ(e.objectPath, c.where) << e.what();
      EXPECT_EQ(e.field, c.field) << e.what();
      EXPECT_NE(e.message.find(r.words), std::string::npos) << e.what();
    }
  }
}

// The place reported follows the kind of site: list entries are named by index, a path file by
// "path" with no field, and a component's file by the object's name, with the class and field
// together in the field text.
INSTANTIATE_TEST_SUITE_P(
    Table, PathLayoutNames,
    ::testing::Values(
        NamingSite{"ItemTemplate",
                   R"({"path": {"points": [[0, 0, 0], [0, 0, 50]]},
                       "items": [{"template": "templates/marker.json", "at": 1},
                                 {"template": NAME, "at": 3}]})",
                   "items[1]", "template"},
        NamingSite{"StripTemplate",
                   R"({"path": {"points": [[0, 0, 0], [0, 0, 50]]},
                       "strips": [{"template": NAME}]})",
                   "strips[0]", "template"},
        NamingSite{"PathFile", R"({"path": NAME})", "path", ""},
        NamingSite{"PathFileOfAComponent",
                   R"({"name": "Level", "path": {"points": [[0, 0, 0], [0, 0, 50]]},
                       "components": [{"class": "SplinePath", "fields": {"file": NAME}}]})",
                   "Level", "component SplinePath field file"}),
    [](const ::testing::TestParamInfo<NamingSite>& info) { return std::string(info.param.label); });

// The layout hands its components on to ordinary template parsing, so a fault found there must
// still carry the layout's file name. Only "speed" is looked for in the field, which leaves the
// rest of its wording free.
TEST_F(PathLayoutTest, AFaultInAnExpandedFieldNamesTheLayoutFile) {
  try {
    (void)ParseTemplateFile(R"({"path": {"points": [[0, 0, 0], [0, 0, 50]]},
      "components": [{"class": "DollyCart", "fields": {"speed": "fast"}}]})",
                            "levels/bad.json");
    FAIL();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "levels/bad.json");
    EXPECT_NE(e.field.find("speed"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace df
