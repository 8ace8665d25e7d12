// Coin pickups along the path and the flying coins of a panel burst.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Template.h"
#include "engine/services/Haptics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistration.h"
#include "tests/game/dude/DudeTestKit.h"
#include "game/flow/CoinManager.h"
#include "game/flow/TapticManager.h"
#include "game/rewards/Coin.h"
#include "game/rewards/SpreadCollectable.h"
#include "game/rewards/UICoin.h"

namespace df::game::test {
namespace {

// A controller with the one played state a test needs, beside an idle default.
std::shared_ptr<const AnimatorController> Played(const std::string& state) {
  // The state name is pasted into the JSON text unescaped, so it must hold no quote or backslash.
  // Idle being the starting state lets a test tell "not played yet" from "played" by
  // currentStateName alone.
  return AnimatorController::Parse(R"({"states": [{"name": "Idle", "loop": true}, {"name": ")" +
                                       state + R"(", "loop": true}]})",
                                   state + ".json");
}

// The dude's small level with the coin ledger and the haptic manager on the hub, and one coin
// standing where the dude will be put.
class CoinTest : public DudeTest {
 protected:
  CoinTest() {
    // The coin total is kept under the key "Coin", so a value left by an earlier test would shift
    // the counts here.
    Prefs::DeleteAll();
    World::ActivationBatch batch(world);
    GameObject& hub = gm->gameObject();
    coins = hub.AddComponent<CoinManager>();
    gm->coinManager = coins;
    gm->tapticManager = hub.AddComponent<TapticManager>();
    coinObject = world.CreateObject("Coin");
    // The dude starts elsewhere, so nothing is picked up until a test moves him to this point.
    coinObject->transform().SetPosition({0, 1, 6});
    box = coinObject->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    coin = coinObject->AddComponent<Coin>();
    GameObject* model = world.CreateObject("Model", &coinObject->transform());
    spin = model->AddComponent<Animator>();
    spin->controller = Played("CoinPickUp");
    // The animator starts disabled, so finding it enabled after the pickup proves that the pickup
    // switched it on.
    spin->SetEnabled(false);
    // Closed only once the collider, the coin and the model's controller are in place, and before
    // a step is run.
    batch.Close();
  }

  CoinManager* coins = nullptr;
  GameObject* coinObject = nullptr;
  BoxCollider* box = nullptr;
  Coin* coin = nullptr;
  Animator* spin = nullptr;
};

TEST_F(CoinTest, TheDudeStayingInsideCountsOnceWithOnePulseAndTheCoinGoesAfterItsAnimation) {
  // A stored total of 10 must become 11, while levelCoin counts from 0: the pickup adds to the
  // stored total and does not overwrite it.
  Prefs::SetInt("Coin", 10);
  Steps(2);
  EXPECT_EQ(coins->levelCoin, 0);
  dude->transform().SetPosition(coinObject->transform().position());
  Steps(1);
  EXPECT_EQ(coins->levelCoin, 1);
  EXPECT_EQ(Prefs::GetInt("Coin", 0), 11);
  EXPECT_EQ(Haptics::pulseCount(), 1);
  EXPECT_EQ(Haptics::lastKind(), HapticKind::MediumImpact);
  EXPECT_TRUE(spin->enabled());
  EXPECT_EQ(spin->currentStateName(), "CoinPickUp");
  // With the collider off, a dude who stays inside cannot set off the trigger again, which is why
  // levelCoin is still 1 after the waits below.
  EXPECT_FALSE(box->enabled());
  // The plain coinObject pointer would dangle once the coin is removed; the Ref reads as null
  // instead and can still be asked.
  const Ref<GameObject> alive = coinObject;
  // Stops 0.05 s short of the removal, and the 0.1 s further down goes 0.05 s past it, so the
  // delay is bracketed from both sides.
  Seconds(Coin::kRemoveDelay - 0.05);
  EXPECT_TRUE(alive.Get()) << "the pickup animation plays out";
  EXPECT_EQ(coins->levelCoin, 1);
  Seconds(0.1);
  EXPECT_FALSE(alive.Get());
  EXPECT_EQ(coins->levelCoin, 1);
}

TEST_F(CoinTest, OtherBodiesPassThroughAndTheOptionalPiecesAppearAtTheCoin) {
  GameObject* crate = world.CreateObject("Crate");
  // Without gravity the crate stays in the coin's trigger for both steps, so the overlap is real
  // and it is the kind of body that is refused.
  crate->AddComponent<Rigidbody>()->useGravity = false;
  crate->AddComponent<BoxCollider>();
  crate->transform().SetPosition(coinObject->transform().position());
  Steps(2);
  EXPECT_EQ(coins->levelCoin, 0);
  EXPECT_TRUE(box->enabled());

  coin->showText = true;
  coin->increaseText = ParseTemplateFile(R"({"object": {"name": "PlusOne"}})", "plus_one.json");
  // The particle template is filled in while its flag keeps its default, so the missing Burst
  // shows that a template alone is not enough.
  coin->particle = ParseTemplateFile(R"({"object": {"name": "Burst"}})", "burst.json");
  dude->transform().SetPosition(coinObject->transform().position());
  Steps(1);
  GameObject* label = world.Find("PlusOne");
  ASSERT_NE(label, nullptr);
  // The label stands at the root of the scene, so the coin's later removal does not take it along
  // as a child.
  EXPECT_EQ(label->transform().parent(), nullptr);
  EXPECT_LT(glm::distance(label->transform().position(), coinObject->transform().position()), 1e-4f);
  EXPECT_EQ(world.Find("Burst"), nullptr) << "showParticle is off";
}

// A spawner and its target, each an object with a RectTransform (off any canvas: the coins'
// places are their anchored positions).
class BurstTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  BurstTest() {
    Log::SetStderrLevel(LogLevel::Silent);
    RegisterEverything();
    // A function-local static is initialised once per process, so this registration runs once
    // however many of these fixtures are built.
    static const bool ui = (RegisterUiComponents(), true);
    (void)ui;
    // A fixed seed makes the drawn rates, delays and scatter points the same from run to run, so a
    // failure can be repeated.
    Random::Seed(7);
    World::ActivationBatch batch(world);
    GameObject* hub = world.CreateObject("GameManager");
    auto* taptic = hub->AddComponent<TapticManager>();
    gm = hub->AddComponent<GameManager>();
    gm->tapticManager = taptic;
    GameObject* targetObject = world.CreateObject("CoinCounter");
    targetObject->AddComponent<RectTransform>();
    counter = targetObject->AddComponent<Animator>();
    counter->controller = Played("CollectableScale");
    GameObject* spawnerObject = world.CreateObject("Spawner");
    spawnerObject->AddComponent<RectTransform>();
    spawner = spawnerObject->AddComponent<SpreadCollectable>();
    spawner->targetObject = targetObject;
    spawner->speed = 15;  // replaced at creation
    // Both 15s lie outside the ranges the first test accepts (8 or 9, and 2 or 3), so passing
    // values can only come from the draw.
    spawner->spreadSpeed = 15;
    spawner->spawnObject = ParseTemplateFile(
        R"({"object": {"name": "FlyingCoin", "components": [{"class": "RectTransform", "fields": {"sizeDelta": [80, 80]}}, {"class": "UICoin"}]}})",
        "flying_coin.json");
    batch.Close();
  }

  // Looks through the whole world, not just the spawner's children, because coins change parent to
  // the target while homing.
  std::vector<UICoin*> Coins() const { return world.FindObjectsOfType<UICoin>(); }
  void Seconds(double seconds) {
    // Only whole frames are run. The microsecond taken off keeps rounding in the summed frame
    // times from adding one frame too many.
    const double until = Time::frameTime() + seconds - 1e-6;
    while (Time::frameTime() < until) engine.RunFrame(kFrame);
  }

  GameManager* gm = nullptr;
  Animator* counter = nullptr;
  SpreadCollectable* spawner = nullptr;
};

TEST_F(BurstTest, ASpawnerDrawsItsRatesAtCreationAndSpawnsOneCoinMoreThanItsCount) {
  EXPECT_TRUE(spawner->speed == 8 || spawner->speed == 9) << spawner->speed;
  EXPECT_TRUE(spawner->spreadSpeed == 2 || spawner->spreadSpeed == 3) << spawner->spreadSpeed;
  for (auto [count, expected] : {std::pair{0, 1u}, {5, 6u}}) {
    // Clears the previous round's coins at once, so the count below covers this burst alone: 1 for
    // a spawnCount of 0, then 6 for 5.
    for (UICoin* c : Coins()) DestroyImmediate(&c->gameObject());
    spawner->spawnCount = count;
    spawner->Spawn();
    const auto made = Coins();
    EXPECT_EQ(made.size(), expected) << "spawnCount " << count;
    for (UICoin* c : made) EXPECT_EQ(c->transform().parent(), &spawner->transform());
  }
}

TEST_F(BurstTest, CoinsScatterThenHomeShrinkPulseTheTargetAndGoAtTwoAndAHalfSeconds) {
  spawner->spreadRangeX = 200;
  spawner->spreadRangeY = 100;
  spawner->startSize = 2.0f;
  spawner->spawnCount = 3;
  spawner->Spawn();
  // This frame belongs to the timeline: the waits below subtract kFrame for it, so that their sums
  // land on the times named.
  engine.RunFrame(kFrame);
  const auto burst = Coins();
  ASSERT_EQ(burst.size(), 4u);
  std::vector<Ref<UICoin>> refs(burst.begin(), burst.end());
  float shortest = 1.0f;
  for (UICoin* c : burst) {
    EXPECT_GE(c->delay(), 0.8f);
    EXPECT_LE(c->delay(), 1.0f);
    const Vec3 p = c->scatterPoint();
    EXPECT_TRUE(p.x >= -200 && p.x < 200 && p.y >= -100 && p.y < 100) << p.x << ", " << p.y;
    EXPECT_TRUE(c->spreading());
    shortest = std::min(shortest, c->delay());
  }
  // Scattering never shrinks a coin.
  Seconds(0.7);
  // About 0.72 s have passed, less than the shortest delay of 0.8 s, so no coin can have begun
  // homing yet.
  for (UICoin* c : burst) EXPECT_FLOAT_EQ(c->transform().localScale().x, 2.0f);

  // No arrival before 1.6 s, all of them by 2.0 s; one light pulse per coin.
  Seconds(1.55 - 0.7 - kFrame);
  // The clock stands at 1.55 s: the first frame, 0.7, then 1.55 − 0.7 less that frame.
  EXPECT_EQ(counter->currentStateName(), "Idle");
  EXPECT_EQ(Haptics::pulseCount(), 0);
  // Goes on to 2.05 s, just after the last arrival and well before the removal at 2.5 s, so the
  // coins can still be examined.
  Seconds(0.5);
  EXPECT_EQ(counter->currentStateName(), "CollectableScale");
  EXPECT_EQ(Haptics::pulseCount(), 4);
  EXPECT_EQ(Haptics::lastKind(), HapticKind::LightImpact);
  for (const Ref<UICoin>& c : refs) {
    ASSERT_TRUE(c.Get());
    EXPECT_FALSE(c->spreading());
    // The coin now hangs under the target, so its Place is measured from there and a small length
    // means it is near.
    EXPECT_EQ(c->transform().parent(), &spawner->targetObject->transform());
    // Homing shrinks from 2 at one unit a second: near 2 − (2.05 − delay) − the frame above.
    const float scale = c->transform().localScale().x;
    // A delay of 0.9 gives 2 − 1.15 = 0.85, and a delay of 1.0 gives 0.95, each less about a
    // frame.
    EXPECT_GT(scale, 0.75f);
    EXPECT_LT(scale, 1.35f);
    EXPECT_LT(glm::length(c->Place()), 40.0f) << "close to the target";
  }
  // Ends one frame short of 2.5 s. The coins arrived long before and are still there, so it is
  // time and not arrival that removes them; two more frames cross the mark.
  Seconds(2.5 - 2.05 - kFrame);
  for (const Ref<UICoin>& c : refs) EXPECT_TRUE(c.Get());
  Seconds(2 * kFrame);
  for (const Ref<UICoin>& c : refs) EXPECT_FALSE(c.Get()) << "removed at 2.5 s";
}

TEST_F(BurstTest, WithoutASpreadRangeACoinWaitsWhereItWasSpawned) {
  spawner->startSize = 1.0f;
  spawner->Spawn();
  // Half a second is below the shortest delay of 0.8 s, so the coin must still be in its spreading
  // phase, with nowhere to spread to.
  Seconds(0.5);
  const auto burst = Coins();
  ASSERT_EQ(burst.size(), 1u);
  EXPECT_EQ(burst[0]->Place(), Vec3(0.0f));
  EXPECT_TRUE(burst[0]->spreading());
}

}  // namespace
}  // namespace df::game::test

namespace df::game::test {
namespace {

// A burst's spawnCount sizes its work (one object per coin): a count past its limit is a load
// error naming the file and the field; the limit itself loads.
TEST(SpreadCollectableLimit, ACountPastTheLimitIsALoadErrorNamingTheField) {
  RegisterEverything();
  RegisterUiComponents();
  // The count is passed as text so that numbers no int can hold, such as 1e30, reach the loader as
  // written.
  auto load = [](const std::string& count) {
    return ParseTemplateFile(
        R"({"object": {"name": "Burst", "components": [{"class": "SpreadCollectable", "fields": {"spawnCount": )" +
            count + "}}]}}",
        "templates/ui/burst.json");
  };
  EXPECT_NO_THROW(load(std::to_string(SpreadCollectable::kMostSpawnCount)));
  // One value below zero, one just past the limit, one far past it, and one beyond the range of an
  // int.
  for (const std::string count : {"-1", "201", "100000000", "1e30"}) {
    try {
      (void)load(count);
      // ADD_FAILURE records the miss and carries on with the next count, where FAIL would leave
      // the test.
      ADD_FAILURE() << "spawnCount " << count << " loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file, "templates/ui/burst.json") << e.what();
      EXPECT_EQ(e.field, "component SpreadCollectable field spawnCount") << e.what();
    }
  }
}

}  // namespace
}  // namespace df::game::test
