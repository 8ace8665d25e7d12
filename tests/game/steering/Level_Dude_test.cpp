// Level files: every shipped level loads, hands its path to the hub when spawned, and stands on
// ground along the whole of its path; a bad level file is a load error naming file and field.
#include "game/steering/Level_Dude.h"

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/SplinePath.h"
#include "tests/game/LevelFilesKit.h"
#include "tests/game/steering/SteeringTestKit.h"

namespace df::game::test {
namespace {

// The default run speed of the game scene, in world units per second.
constexpr float kRunSpeed = 6.0f;

class LevelFileTest : public SteeringTest {
 protected:
  LevelFileTest() {
    UseLevelFiles();
    ClearLoadedFiles();
  }
};

TEST_F(LevelFileTest, EveryShippedLevelLoadsAndHandsItsPathToTheHub) {
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Assets::Path("levels"))) {
    const std::string asset = "levels/" + entry.path().filename().string();
    SCOPED_TRACE(asset);
    world.Clear();
    BuildHub(GameState::Start);
    const Template level = LoadTemplate(asset);
    GameObject* root = Instantiate(level, Vec3{0, 0, 0}, math::kIdentity);
    ASSERT_NE(root, nullptr);
    auto* path = root->GetComponent<SplinePath>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(gm->path.Get(), path) << "Level_Dude registers the path at creation";
    const float seconds = path->length() / kRunSpeed;
    EXPECT_GE(seconds, 20.0f);
    EXPECT_LE(seconds, 40.0f);

    // Hazards of more than one kind, and the finish place near the end.
    std::set<std::string> tags;
    bool finish = false;
    for (Transform* c : root->transform().children()) {
      tags.insert(c->gameObject().tag);
      if (c->gameObject().name == "Finish") {
        finish = glm::distance(c->position(), path->PointAt(path->length() - 5)) < 1.0f;
      }
    }
    EXPECT_TRUE(tags.count("Ground"));
    EXPECT_GE(tags.size(), 3u);
    EXPECT_TRUE(finish);

    // Ground under every step of the path up to the finish: a dude that cannot jump (a jump
    // pad does nothing for a crawling one) must not drop through a gap and fall for ever, with
    // the level never ending.
    for (float d = 0.0f; d < path->length() - 5; d += 0.25f) {
      const Vec3 p = path->PointAt(d);
      bool over = false;
      for (Transform* c : root->transform().children()) {
        if (c->gameObject().tag != "Ground") continue;
        const Vec3 local = c->InverseTransformPoint(p);  // the unit slab's own space
        over = over || (std::abs(local.x) <= 0.5f && std::abs(local.z) <= 0.501f);
      }
      ASSERT_TRUE(over) << "no ground at " << d << " units along the path";
    }
    ++levels;
  }
  EXPECT_GE(levels, 7);
}

TEST_F(LevelFileTest, ALevelFileWithAnUnknownTemplateNamesItsFileAndField) {
  try {
    (void)ParseTemplateFile(R"({"path": {"points": [[0, 0, 0], [0, 0, 40]]},
      "components": [{"class": "Level_Dude", "fields": {"path_dude": {"ref": 1}}}],
      "items": [{"template": "templates/level/sawz.json", "at": 10}]})",
                            "levels/typo.json");
    FAIL();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file, "levels/typo.json");
    EXPECT_EQ(e.objectPath, "items[0]");
    EXPECT_EQ(e.field, "template");
  }
}

}  // namespace
}  // namespace df::game::test
