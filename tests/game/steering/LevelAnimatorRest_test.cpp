// Which level animators rest: their place along the level's path against the dude's.
#include "game/steering/LevelAnimatorRest.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/services/SplinePath.h"
#include "game/steering/Movement.h"
#include "tests/game/steering/SteeringTestKit.h"

namespace df::game::test {
namespace {

class LevelAnimatorRestTest : public SteeringTest {
 protected:
  // A 200-unit path that turns (so that place along it is not one coordinate), the runner,
  // and an animator at `where` under the level or not.
  void Build() {
    BuildHub();
    World::ActivationBatch batch(world);
    level = world.CreateObject("Level");
    path = level->AddComponent<SplinePath>();
    path->points = PathPoints({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}});
    movement = world.CreateObject("Runner")->AddComponent<Movement>();
    batch.Close();
    gm->path = path;
    gm->movement = movement;
  }
  Animator* Prop(Vec3 where, bool underLevel = true) {
    GameObject* go = world.CreateObject("Prop", underLevel ? &level->transform() : nullptr);
    go->transform().SetPosition(where);
    return go->AddComponent<Animator>();
  }

  GameObject* level = nullptr;
  SplinePath* path = nullptr;
  Movement* movement = nullptr;
};

TEST_F(LevelAnimatorRestTest, PlaceIsTheDistanceAlongThePathOfTheNearestPoint) {
  Build();
  // Wherever a prop stands, no path point a little before or after its place is nearer.
  auto flat = [](Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); };
  const Vec3 cases[] = {{3, 0, 40}, {0, 5, 0}, {30, 0, 106}, {-4, 0, 99}};
  for (const Vec3 where : cases) {
    const std::optional<float> at = LevelPlace(*Prop(where));
    ASSERT_TRUE(at.has_value());
    const float here = flat(path->PointAt(*at), where);
    for (const float step : {-1.0f, -0.5f, 0.5f, 1.0f}) {
      const float d = std::clamp(*at + step, 0.0f, path->length());
      EXPECT_LE(here, flat(path->PointAt(d), where) + 0.01f) << where.x << ", " << where.z;
    }
  }
  EXPECT_FALSE(LevelPlace(*Prop({3, 0, 40}, false)).has_value()) << "not the level's: never rests";
}

TEST_F(LevelAnimatorRestTest, FarMeansWellAheadOfOrBehindTheDude) {
  Build();
  struct Case {
    float dude, place;
    bool far;
  };
  const Case cases[] = {{0, kRestAhead - 1, false}, {0, kRestAhead + 1, true},
                        {100, 100 - kRestBehind + 1, false}, {100, 100 - kRestBehind - 1, true},
                        {50, 50, false}};
  for (const Case& c : cases) {
    movement->distanceTravelled = c.dude;
    EXPECT_EQ(FarFromTheDude(c.place), c.far) << "dude " << c.dude << ", place " << c.place;
  }
  gm->movement = nullptr;
  EXPECT_FALSE(FarFromTheDude(1000)) << "without a path runner nothing rests";
}

}  // namespace
}  // namespace df::game::test
