// The path component: the curve placed by its object, rotations along it, and its sources
// (code, inline scene points, path files) with their errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/PathFile.h"
#include "engine/services/PathPoints.h"
#include "engine/services/DollyCart.h"
#include "engine/services/ServiceRegistration.h"
#include "engine/services/SplinePath.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Checks a SplinePath in a hosted world, then its sources: path files, the two field codecs and a
// whole scene. Fields set while an ActivationBatch is open are in place when Awake builds the
// curve; after that, changed fields take effect through Rebuild, while moving the object needs no
// rebuild. The codecs work in two steps, Parse checking the JSON and returning a function that
// writes the field, and the two small context classes stand in for the scene around them. Bad
// input must surface as an error that blames the right file and field.
class NoFileRefs final : public ParseContext {
 public:
  void RequireRef(int, std::string, std::function<bool(const ClassInfo&)>, bool) override {}
  Template LoadTemplate(const std::string&) override { return {}; }
};
// Finds no object for any id, which is enough here because neither points nor a path file refers
// to scene objects.
class NoObjects final : public ResolveContext {
 public:
  GameObject* ObjectFor(int) const override { return nullptr; }
  Component* ComponentFor(int) const override { return nullptr; }
};

class SplinePathTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    Log::SetStderrLevel(LogLevel::Error);
    Assets::SetRoot(DF_TEST_FIXTURES);
  }
  // A path on its own object; the points are set before Awake, as a scene would.
  SplinePath* MakePath(std::vector<Vec3> points, bool closed = false, Vec3 position = {},
                       Quat rotation = math::kIdentity) {
    GameObject* go = world.CreateObject("Path");
    go->transform().SetPositionAndRotation(position, rotation);
    // Awake is held back until this batch is destroyed on return, so it sees the points and the
    // closed flag, and the caller receives a path that is already awake.
    World::ActivationBatch batch(world);
    auto* path = go->AddComponent<SplinePath>();
    path->points = PathPoints(std::move(points));
    path->closed = closed;
    return path;
  }
};

TEST_F(SplinePathTest, PointsAreLocalToThePathsObject) {
  const Quat turn = math::Euler(0, 90, 0);  // +Z becomes +X
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}}, false, {5, 1, 0}, turn);
  EXPECT_NEAR(path->length(), 10.0f, 1e-3f);
  EXPECT_LE(glm::distance(path->PointAt(0.0f), Vec3(5, 1, 0)), 1e-4f);
  // The local point (0, 0, 4) is turned to (4, 0, 0) and then moved by the object's (5, 1, 0),
  // giving (9, 1, 0).
  EXPECT_LE(glm::distance(path->PointAt(4.0f), Vec3(9, 1, 0)), 1e-3f);
  EXPECT_LE(glm::distance(path->RotationAt(4.0f) * math::kForward, Vec3(1, 0, 0)), 1e-4f);
  // Moving the object afterwards moves the path with it.
  path->transform().SetPosition({0, 0, 0});
  // No Rebuild comes in between, so the object's transform must be applied when the point is asked
  // for. Only the position was reset; the 90-degree turn still sends the path along +X.
  EXPECT_LE(glm::distance(path->PointAt(4.0f), Vec3(4, 0, 0)), 1e-3f);
}

TEST_F(SplinePathTest, RotationLooksAlongThePathWithUpNearPlusY) {
  // Turning in the ground plane, then climbing.
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}, {8, 0, 18}, {8, 4, 30}, {0, 6, 40}});
  const float length = path->length();
  for (int i = 0; i < 40; ++i) {
    const float d = length * static_cast<float>(i) / 40.0f;
    const Quat r = path->RotationAt(d);
    // The direction is measured from two nearby points, independently of RotationAt. The last
    // sample is at 39/40 of the length, so the extra 0.01 stays short of the end, where the
    // distance would wrap to the start.
    const Vec3 travel = glm::normalize(path->PointAt(d + 0.01f) - path->PointAt(d));
    const Vec3 up = r * math::kUp;
    const Vec3 right = r * math::kRight;
    EXPECT_GT(glm::dot(r * math::kForward, travel), 0.999f) << "at " << d;
    // Up cannot stay exactly vertical while the path climbs, so some lean is allowed. Roll is not:
    // the right vector must remain level.
    EXPECT_GT(up.y, 0.8f) << "at " << d;
    EXPECT_NEAR(right.y, 0.0f, 1e-4f) << "no roll at " << d;
  }
}

TEST_F(SplinePathTest, ChosenUpTiltsTheRotation) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
  path->up = {1, 1, 0};  // banked 45 degrees to the right
  // The path woke with the default up when MakePath returned, so the new one needs a rebuild to
  // count.
  path->Rebuild();
  const Vec3 up = path->RotationAt(5.0f) * math::kUp;
  // The chosen up need not have unit length. It is at right angles to this path's +Z direction, so
  // the rotation can match it exactly.
  EXPECT_LE(glm::distance(up, glm::normalize(Vec3(1, 1, 0))), 1e-4f);
}

// Distances outside the path wrap even though it is open: 1.5 and -0.5 lengths both land on 0.5,
// and 2.25 lands on 0.25. The object stands off the origin, so wrapping must happen before its
// transform is applied.
TEST_F(SplinePathTest, WrapRuleAppliesInWorldSpaceToo) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, false, {3, 0, 3});
  const float length = path->length();
  EXPECT_LE(glm::distance(path->PointAt(1.5f * length), path->PointAt(0.5f * length)), 1e-3f);
  EXPECT_LE(glm::distance(path->PointAt(-0.5f * length), path->PointAt(0.5f * length)), 1e-3f);
  EXPECT_LT(math::Angle(path->RotationAt(2.25f * length), path->RotationAt(0.25f * length)), 0.1f);
}

TEST_F(SplinePathTest, PointsThatCannotMakeAPathLeaveItEmptyAndLogged) {
  const int errors = Log::ErrorCount();
  SplinePath* path = MakePath({{1, 2, 3}}, false, {4, 0, 0});
  // One point is too few, and Awake logs exactly one error for it instead of throwing.
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_EQ(path->length(), 0.0f);
  // An empty path answers every distance with its object's position; the rejected point (1, 2, 3)
  // plays no part.
  EXPECT_EQ(path->PointAt(7.0f), Vec3(4, 0, 0));  // the object's own place

  path->points = PathPoints({{0, 0, 0}, {0, 0, 2}});
  // A failed build is not final: with usable points Rebuild returns true and the path has a length
  // again.
  EXPECT_TRUE(path->Rebuild());
  EXPECT_NEAR(path->length(), 2.0f, 1e-4f);
}

TEST_F(SplinePathTest, AskingBeforeAwakeBuildsTheCurve) {
  GameObject* go = world.CreateObject("Path");
  World::ActivationBatch batch(world);  // Awake waits until the batch closes
  auto* path = go->AddComponent<SplinePath>();
  path->points = PathPoints({{0, 0, 0}, {0, 0, 6}});
  // The batch stays open to the end of the test, so Awake cannot have run and length() has to
  // build the curve on demand.
  EXPECT_NEAR(path->length(), 6.0f, 1e-4f);
}

TEST_F(SplinePathTest, PathFileReplacesInlinePointsAtAwake) {
  GameObject* go = world.CreateObject("Path");
  {
    // The inner scope ends the batch, and Awake with it, before the checks. Until then both
    // sources are set, so the checks can tell which one wins.
    World::ActivationBatch batch(world);
    auto* path = go->AddComponent<SplinePath>();
    path->points = PathPoints({{0, 0, 0}, {0, 0, 1}});
    path->file = PathFile::Load("path/loop.json");
  }
  const auto* path = go->GetComponent<SplinePath>();
  EXPECT_TRUE(path->closed);
  // The file's four points have replaced the two inline ones; they were not added to them.
  EXPECT_EQ(path->points.size(), 4u);
  EXPECT_GT(path->length(), 40.0f);  // around a 10 x 10 square, outside its corners' chords
  // On a closed path the full length leads back to the first point.
  EXPECT_LE(glm::distance(path->PointAt(path->length()), Vec3(0, 0, 0)), 1e-3f);
}

TEST(PathFile, BadFilesNameTheFileAndTheField) {
  Assets::SetRoot(DF_TEST_FIXTURES);
  struct Case {
    std::string file, field, message;
  };
  // The field is empty when the file as a whole is at fault, as with broken JSON or a file that
  // cannot be read. Otherwise it names the key, with the index from 0 for a single point.
  const std::vector<Case> cases = {
      {"path/one_point.json", "points", "at least two points, got 1"},
      {"path/short_point.json", "points[3]", "expected [x, y, z]"},
      {"path/repeated_point.json", "points[2]", "repeats the point before it"},
      {"path/unknown_key.json", "loop", "unknown field"},
      {"path/closed_not_bool.json", "closed", "expected true or false"},
      {"path/closed_two_points.json", "closed", "at least three points"},
      {"path/zero_up.json", "up", "non-zero"},
      {"path/no_points.json", "points", "missing"},
      {"path/truncated.json", "", "malformed JSON"},
      {"path/absent.json", "", "cannot read"},
  };
  for (const Case& c : cases) {
    try {
      (void)PathFile::Load(c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, c.file);
      EXPECT_EQ(e.field, c.field) << c.file;
      // Only a telling part of the message is required, while the file and field above must match
      // exactly.
      EXPECT_NE(e.message.find(c.message), std::string::npos) << e.what();
      // The full text has to stay on one line, even for malformed JSON.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}

TEST(PathFile, GoodFileGivesPointsClosedAndUp) {
  Assets::SetRoot(DF_TEST_FIXTURES);
  const PathFile loop = PathFile::Load("path/loop.json");
  EXPECT_TRUE(loop);
  EXPECT_EQ(loop.points.size(), 4u);
  EXPECT_TRUE(loop.closed);
  const PathFile straight = PathFile::Load("path/straight.json");
  EXPECT_FALSE(straight.closed);
  EXPECT_EQ(straight.up, math::kUp);
}

// The codecs that scenes set a path through.
TEST(SplinePathCodecs, InlinePointsAreCheckedWhenTheSceneLoads) {
  NoFileRefs parse;
  PathPoints points;
  // Parse does the checking and returns a function; calling that with the field and a resolve
  // context stores the points.
  FieldCodec<PathPoints>::Parse(nlohmann::json::parse("[[0, 0, 0], [0, 0, 5]]"), parse)(points, NoObjects());
  EXPECT_EQ(points.size(), 2u);

  struct Case {
    const char* json;
    std::string where;
  };
  // The codec does not know which field it is parsing, so it reports only the place within the
  // value, such as "[2]", or nothing when the value as a whole is wrong. In a scene the same fault
  // reads "points[2]".
  for (const Case& c : {Case{"[[0, 0, 0], [0, 0, 5], [0, 0, 5]]", "[2]"}, Case{"[[0, 0, 0], [0, 0]]", "[1]"},
                       Case{"[[0, 0, 0]]", ""}, Case{"{\"x\": 1}", ""}}) {
    try {
      (void)FieldCodec<PathPoints>::Parse(nlohmann::json::parse(c.json), parse);
      ADD_FAILURE() << c.json << " accepted";
    } catch (const FieldError& e) {
      EXPECT_EQ(e.where, c.where) << c.json;
    }
  }
}

TEST(SplinePathCodecs, PathFileFieldLoadsTheFileOrBlamesTheScene) {
  Assets::SetRoot(DF_TEST_FIXTURES);
  NoFileRefs parse;
  PathFile file;
  FieldCodec<PathFile>::Parse("path/straight.json", parse)(file, NoObjects());
  EXPECT_EQ(file.points.size(), 2u);
  // Missing: the scene's field is at fault. Broken inside: the path file is.
  EXPECT_THROW((void)FieldCodec<PathFile>::Parse("path/absent.json", parse), FieldError);
  // The file exists but is broken inside, so its LoadError passes through the codec with its own
  // file and point index, and is not turned into a FieldError about the scene.
  try {
    (void)FieldCodec<PathFile>::Parse("path/repeated_point.json", parse);
    ADD_FAILURE() << "accepted";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "path/repeated_point.json");
    EXPECT_EQ(e.field, "points[2]");
  }
}

}  // namespace
}  // namespace df

namespace df {
namespace {

TEST_F(SplinePathTest, SceneSetsPathsAndCartsAndNamesBadPoints) {
  // The scene names its components by class, so the classes must be registered before it is
  // parsed.
  RegisterServiceComponents();
  const char* text = R"({"objects": [
    {"id": 1, "name": "Track", "position": [10, 0, 0], "components": [
      {"class": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 10], [5, 0, 20]], "up": [0, 1, 0]}}]},
    {"name": "Loop", "components": [{"class": "SplinePath", "fields": {"file": "path/loop.json"}}]},
    {"name": "Cart", "components": [
      {"class": "DollyCart", "fields": {"path": {"ref": 1}, "speed": 20, "position": 3}}]}
  ]})";
  BuildScene(*ParseSceneFile(text, "scenes/paths.json"), world);
  const auto* track = world.Find("Track")->GetComponent<SplinePath>();
  EXPECT_EQ(track->points.size(), 3u);
  // The first point is local (0, 0, 0), so it lies at the object's own position, x = 10.
  EXPECT_LE(glm::distance(track->PointAt(0.0f), Vec3(10, 0, 0)), 1e-4f);
  EXPECT_TRUE(world.Find("Loop")->GetComponent<SplinePath>()->closed);
  auto* cart = world.Find("Cart")->GetComponent<DollyCart>();
  EXPECT_EQ(cart->path.Get(), track);
  EXPECT_EQ(cart->speed, 20.0f);
  engine.RunFrame(0.5f);
  // Starting at 3, half a second at speed 20 adds 10. The track is more than 21 units long, so 13
  // is reached without wrapping.
  EXPECT_NEAR(cart->position, 13.0f, 1e-3f);

  struct Case {
    const char* fields;
    std::string file, field;
  };
  // The last two rows separate the blame: an absent path file is the fault of the scene's "file"
  // field, while a bad point inside an existing file is reported against that file.
  const std::vector<Case> cases = {
      {R"({"points": [[0, 0, 0], [0, 0, 5], [0, 0, 5]]})", "scenes/bad.json", "points[2]"},
      {R"({"points": [[0, 0, 0]]})", "scenes/bad.json", "points"},
      {R"({"file": "path/absent.json"})", "scenes/bad.json", "file"},
      {R"({"file": "path/short_point.json"})", "path/short_point.json", "points[3]"},
  };
  for (const Case& c : cases) {
    const std::string scene = std::string(R"({"objects": [{"name": "Bad", "components": [{"class": "SplinePath", "fields": )") +
                              c.fields + "}]}]}";
    try {
      (void)ParseSceneFile(scene, "scenes/bad.json");
      ADD_FAILURE() << c.fields << " accepted";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, c.file) << e.what();
      // Only the end is compared, so the field may carry a prefix saying which component it
      // belongs to.
      EXPECT_TRUE(e.field.ends_with(c.field)) << e.what();
    }
  }
}

}  // namespace
}  // namespace df
