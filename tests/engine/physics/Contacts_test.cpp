// Trigger and collision events: who hears them, how often, and what happens when handlers or
// code switch things off in the middle of a contact.
#include <algorithm>
#include <string>
#include <vector>

#include <ostream>

#include "PhysicsTestKit.h"

namespace df::test {
namespace {

using ContactTest = PhysicsTest;
using Lines = std::vector<std::string>;

// Builds small scenes, steps them and compares the lines that ContactLog components wrote with the
// exact events expected, order included. The basic rules come first: one enter and one exit per
// side, exits before enters, and which kinds of collider meet at all. Then contacts are cut short,
// from outside or from within a handler, which ends them without an exit. The last tests cover
// clearing the scene, repeatable runs and more contacts than the pools hold. touchingPairCount is
// read along the way to see that no pair is left over.
TEST_F(ContactTest, LandingSendsOneCollisionEnterToBothSidesAndLiftingOffAnExit) {
  GameObject* ground = Ground();
  GameObject* dude = Dude("Dude", {0, 3, 0});
  ContactLog* dudeLog = Listen(dude);
  ContactLog* groundLog = Listen(ground);

  Steps(100);
  ASSERT_EQ(dudeLog->Lines(), Lines{"CollisionEnter Ground"});
  ASSERT_EQ(groundLog->Lines(), Lines{"CollisionEnter Dude"});
  // A reference into the log's entries. It is last read before the next Steps call, which adds
  // entries and could move them.
  const Collision& landing = dudeLog->entries[0].collision;
  EXPECT_NEAR(landing.normal.y, 1.0f, 1e-3f) << "points from the ground towards the dude";
  EXPECT_NEAR(groundLog->entries[0].collision.normal.y, -1.0f, 1e-3f);
  // The dude falls 2 m, from 3 to his resting height of 1, which at 9.81 m/s² gives about 6.3 m/s.
  // The sign is positive for him because the ground comes up towards him.
  EXPECT_GT(landing.relativeVelocity.y, 5.0f) << "the speed of impact, from the dude's side";
  EXPECT_NEAR(landing.point.y, 0.0f, 0.05f);
  EXPECT_EQ(landing.rigidbody, nullptr) << "the ground is static";
  EXPECT_EQ(groundLog->entries[0].collision.rigidbody, dude->GetComponent<Rigidbody>());
  EXPECT_TRUE(physics.IsTouching(*dude->GetComponent<Collider>(), *ground->GetComponent<Collider>()));

  // Lifted by code rather than by a force, so a single step is enough to end the contact.
  dude->transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(dudeLog->Lines(), (Lines{"CollisionEnter Ground", "CollisionExit Ground"}));
  EXPECT_EQ(groundLog->Lines(), (Lines{"CollisionEnter Dude", "CollisionExit Dude"}));
  EXPECT_EQ(physics.touchingPairCount(), 0u);

  Steps(100);
  EXPECT_EQ(dudeLog->Count("CollisionEnter", "Ground"), 2) << "and lands again";
}

TEST_F(ContactTest, SlidingAlongTheGroundNeverFlickers) {
  // The ground reaches from x = -100 to 100, and the run goes from -90 to about -10, so the dude
  // never nears an edge.
  Ground("Ground", 0.0f, {200, 1, 4});
  GameObject* dude = Dude("Dude", {-90, 1.0f, 0});
  dude->GetComponent<Rigidbody>()->freezeRotation = true;
  ContactLog* log = Listen(dude);
  auto* run = dude->AddComponent<EachStep>();
  run->fn = [](EachStep& self) {
    auto* rb = self.GetComponent<Rigidbody>();
    // Only x and z are set. Keeping the current y speed leaves gravity and the ground contact to
    // work as usual.
    rb->SetVelocity({8, rb->velocity().y, 0});
  };
  Steps(500);  // 10 s, 80 m
  EXPECT_GT(dude->transform().position().x, -15.0f);
  EXPECT_EQ(log->Lines(), Lines{"CollisionEnter Ground"});
}

// Keeps a ground flag the way the dude does: on at a "Ground" contact's enter, off at its exit.
class GroundFlag : public Component {
 public:
  bool ground = false;
  // The old value is kept with ||, so touching something without the tag cannot clear the flag.
  void OnCollisionEnter(Collision& c) override { ground = ground || c.gameObject->CompareTag("Ground"); }
  void OnCollisionExit(Collision& c) override {
    // The flag is no counter: one tagged exit clears it even if another tagged piece is still
    // touched. That is why the order of exits and enters matters.
    if (c.gameObject->CompareTag("Ground")) ground = false;
  }
};

TEST_F(ContactTest, ExitsOfAStepGoBeforeItsEnters) {
  // Leaving one ground piece and landing on another within one step must leave a ground flag
  // on: the exit from A is sent before the enter into B.
  GameObject* a = Ground("A", 0.0f, {4, 1, 4}, 0.0f);
  // A covers x from -2 to 2 and B from 8 to 12, so a jump of 10 goes from the middle of one to the
  // middle of the other.
  GameObject* b = Ground("B", 0.0f, {4, 1, 4}, 10.0f);
  a->tag = b->tag = "Ground";
  GameObject* dude = Dude("Dude", {0, 1.0f, 0});
  auto* flag = dude->AddComponent<GroundFlag>();
  ContactLog* log = Listen(dude);
  Steps(5);
  ASSERT_TRUE(flag->ground);

  dude->transform().SetPosition({10, 1.0f, 0});
  Steps(1);
  EXPECT_EQ(log->Lines(), (Lines{"CollisionEnter A", "CollisionExit A", "CollisionEnter B"}));
  // With the enter sent first, the exit from A would have cleared the flag that B had just
  // confirmed.
  EXPECT_TRUE(flag->ground);
}

// One way of moving a collider through a trigger. The builder gets a function that makes objects
// and returns the object whose log is compared, which is the one that holds the collider.
struct CrossingCase {
  const char* name;
  // Builds a mover that crosses a 0.2 thick trigger at z = 5 within 80 steps; returns it.
  std::function<GameObject*(PhysicsTest&, std::function<GameObject*(const std::string&, Vec3)>)>
      build;
  friend void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerCrossingTest : public PhysicsTest,
                            public ::testing::WithParamInterface<CrossingCase> {
 public:
  GameObject* MakeBall(const std::string& name, Vec3 at) { return Ball(name, at); }
  GameObject* MakeObject(const std::string& name, Vec3 at) { return Object(name, at); }
};

TEST_P(TriggerCrossingTest, SendsExactlyOneEnterAndOneExitToEachSide) {
  GameObject* gate = Trigger("Gate", {0, 0, 5}, {2, 2, 0.2f});
  GameObject* mover = GetParam().build(
      *this, [this](const std::string& n, Vec3 at) { return MakeObject(n, at); });
  ContactLog* gateLog = Listen(gate);
  ContactLog* moverLog = Listen(mover);

  // At 5 m/s a step covers 0.1, so 80 steps end at z = 8, well past the gate, whose far side is at
  // 5.1.
  Steps(80);
  EXPECT_EQ(gateLog->Lines(), (Lines{"TriggerEnter Mover", "TriggerExit Mover"}));
  EXPECT_EQ(moverLog->Lines(), (Lines{"TriggerEnter Gate", "TriggerExit Gate"}));
  // The child case has no Rigidbody of its own and the kinematic one is moved by its transform, so
  // the speed is compared for the dynamic body alone.
  if (auto* rb = mover->GetComponent<Rigidbody>(); rb && !rb->isKinematic) {
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f) << "a trigger pushes nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Movers, TriggerCrossingTest,
    ::testing::Values(
        CrossingCase{"DynamicBody",
                     [](PhysicsTest&, auto make) {
                       GameObject* go = make("Mover", {0, 0, 0});
                       auto* rb = go->AddComponent<Rigidbody>();
                       rb->useGravity = false;
                       rb->SetVelocity({0, 0, 5});
                       go->AddComponent<SphereCollider>();
                       return go;
                     }},
        CrossingCase{"KinematicBodyMovedByCode",
                     [](PhysicsTest&, auto make) {
                       GameObject* go = make("Mover", {0, 0, 0});
                       go->AddComponent<Rigidbody>()->isKinematic = true;
                       go->AddComponent<SphereCollider>();
                       go->AddComponent<EachStep>()->fn = [](EachStep& s) {
                         // 0.1 per step matches the 5 m/s of the other movers, so the same number
                         // of steps carries this one through.
                         s.transform().Translate({0, 0, 0.1f});
                       };
                       return go;
                     }},
        CrossingCase{"ChildColliderOfABody",
                     [](PhysicsTest&, auto make) {
                       // The body's object hears its child's contacts too: the log sits on it.
                       GameObject* go = make("Body", {0, 0, 0});
                       auto* rb = go->AddComponent<Rigidbody>();
                       rb->useGravity = false;
                       rb->SetVelocity({0, 0, 5});
                       GameObject* child = make("Mover", {0, 0, 0});
                       child->transform().SetParent(&go->transform());
                       child->AddComponent<SphereCollider>();
                       // The child is returned because events name the object that holds the
                       // collider. The gate must log Mover, not Body.
                       return child;
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, StaticTriggerMovedByCodeMeetsARestingBody) {
  Ground();
  GameObject* dude = Dude("Dude", {0, 1, 0});
  GameObject* saw = Trigger("Saw", {0, 1, -3}, {1, 1, 0.2f});
  ContactLog* dudeLog = Listen(dude);
  // 60 steps of 0.1 carry the saw 6 along z. It has no Rigidbody, and the dude is at rest when it
  // arrives, so neither side is moved by the simulation.
  saw->AddComponent<EachStep>()->fn = [](EachStep& s) { s.transform().Translate({0, 0, 0.1f}); };
  Steps(60);  // passes the dude at z = 0 and goes on to z = 3
  EXPECT_EQ(dudeLog->Lines(), (Lines{"CollisionEnter Ground", "TriggerEnter Saw", "TriggerExit Saw"}));
}

TEST_F(ContactTest, ChildColliderReportsItselfAndTellsTheBodysObject) {
  GameObject* body = Object("Body", {0, 0, 0});
  body->AddComponent<Rigidbody>()->useGravity = false;
  GameObject* left = Object("Left", {-2, 0, 0}, &body->transform());
  GameObject* right = Object("Right", {2, 0, 0}, &body->transform());
  left->AddComponent<BoxCollider>();
  right->AddComponent<BoxCollider>();
  // The zone covers x from 1.5 to 2.5. Left, at -2, is far outside.
  GameObject* zone = Trigger("Zone", {2, 0, 0}, {1, 1, 1});  // around Right only
  ContactLog* zoneLog = Listen(zone);
  ContactLog* bodyLog = Listen(body);
  ContactLog* leftLog = Listen(left);
  ContactLog* rightLog = Listen(right);

  Steps(2);
  EXPECT_EQ(zoneLog->Lines(), Lines{"TriggerEnter Right"});
  EXPECT_EQ(rightLog->Lines(), Lines{"TriggerEnter Zone"});
  // The body's object hears what its child meets, though the zone itself logs only the child's
  // name.
  EXPECT_EQ(bodyLog->Lines(), Lines{"TriggerEnter Zone"});
  EXPECT_TRUE(leftLog->entries.empty());
  EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), body->GetComponent<Rigidbody>());

  // Moving the body carries both children: now only Left is in the zone.
  body->transform().SetPosition({4, 0, 0});
  Steps(2);
  // The move by 4 puts Left at x = 2 and Right at x = 6. Both changes fall in one step, and the
  // exit is sent first.
  EXPECT_EQ(zoneLog->Lines(), (Lines{"TriggerEnter Right", "TriggerExit Right", "TriggerEnter Left"}));
  EXPECT_EQ(leftLog->Lines(), Lines{"TriggerEnter Zone"});
}

// Two recipes for objects placed on top of each other, and what the first should hear. An empty
// list means that the pair is not reported at all.
struct MeetingCase {
  const char* name;
  std::function<void(GameObject*)> makeFirst;
  std::function<void(GameObject*)> makeSecond;
  Lines heard;  // what the first object hears
  friend void PrintTo(const MeetingCase& c, std::ostream* os) { *os << c.name; }
};

class WhoMeetsWhomTest : public PhysicsTest, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(WhoMeetsWhomTest, OverlappingFromTheStart) {
  GameObject* first = Object("First", {0, 0, 0});
  // Boxes of size 1 set 0.3 apart overlap by 0.7 from the start, so no movement is needed for a
  // contact.
  GameObject* second = Object("Second", {0.3f, 0, 0});
  GetParam().makeFirst(first);
  GetParam().makeSecond(second);
  ContactLog* log = Listen(first);
  Steps(3);
  EXPECT_EQ(log->Lines(), GetParam().heard);
}

// The makers below differ in two things: whether the object has a Rigidbody, and of which kind,
// and whether its box is a trigger.
void StaticBox(GameObject* g) { g->AddComponent<BoxCollider>(); }
void StaticTrigger(GameObject* g) { g->AddComponent<BoxCollider>()->SetIsTrigger(true); }
void KinematicBox(GameObject* g) {
  g->AddComponent<Rigidbody>()->isKinematic = true;
  g->AddComponent<BoxCollider>();
}
void FloatingBox(GameObject* g) {
  g->AddComponent<Rigidbody>()->useGravity = false;
  g->AddComponent<BoxCollider>();
}
void TriggerOnBody(GameObject* g) {
  g->AddComponent<Rigidbody>()->useGravity = false;
  g->AddComponent<BoxCollider>()->SetIsTrigger(true);
}

// Taken together, a trigger pair needs a Rigidbody on at least one side, and a kinematic one will
// do. A solid pair needs a body that is not kinematic, so a kinematic box and a static one pass in
// silence.
INSTANTIATE_TEST_SUITE_P(
    Pairs, WhoMeetsWhomTest,
    ::testing::Values(
        MeetingCase{"TwoStaticTriggers", StaticTrigger, StaticTrigger, {}},
        MeetingCase{"StaticTriggerAndStaticBox", StaticTrigger, StaticBox, {}},
        MeetingCase{"StaticBoxes", StaticBox, StaticBox, {}},
        MeetingCase{"KinematicAndStatic", KinematicBox, StaticBox, {}},
        MeetingCase{"StaticTriggerAndKinematicBody", StaticTrigger, KinematicBox,
                    {"TriggerEnter Second"}},
        MeetingCase{"BodysTriggerAndStaticBox", TriggerOnBody, StaticBox, {"TriggerEnter Second"}},
        MeetingCase{"KinematicAndDynamic", KinematicBox, FloatingBox, {"CollisionEnter Second"}},
        MeetingCase{"StaticTriggerAndDynamic", StaticTrigger, FloatingBox, {"TriggerEnter Second"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, ABodyNeverMeetsItsOwnColliders) {
  GameObject* body = Object("Body", {0, 10, 0});
  body->AddComponent<Rigidbody>()->useGravity = false;
  body->AddComponent<BoxCollider>();
  // Solid box, trigger sphere and the child's trigger box all share one centre. They would overlap
  // at once if colliders of the same body were paired.
  body->AddComponent<SphereCollider>()->SetIsTrigger(true);
  GameObject* child = Object("Child", {0, 10, 0}, &body->transform());
  child->AddComponent<BoxCollider>()->SetIsTrigger(true);
  ContactLog* log = Listen(body);
  Steps(5);
  EXPECT_TRUE(log->entries.empty());
  EXPECT_EQ(physics.touchingPairCount(), 0u);
}

// One way of taking the dude out of the physics world while he stands on the ground. The ground's
// log is the one that is compared.
struct SwitchOffCase {
  const char* name;
  std::function<void(GameObject* dude)> off;
  friend void PrintTo(const SwitchOffCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchOffTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOffTest, EndsTheContactAtOnceWithoutAnExit) {
  GameObject* ground = Ground();
  GameObject* dude = Dude("Dude", {0, 1, 0});
  ContactLog* groundLog = Listen(ground);
  Steps(5);
  ASSERT_EQ(groundLog->Lines(), Lines{"CollisionEnter Dude"});

  GetParam().off(dude);
  // Zero seconds pass, so the count below shows what the switch-off itself and the end of the
  // frame cleaned up.
  engine.RunFrame(0);  // end of frame: a queued Destroy happens here, with no physics step
  EXPECT_EQ(physics.touchingPairCount(), 0u) << "no stale pair waits for the next step";
  // Further steps would bring out an exit that was merely late.
  Steps(20);
  EXPECT_EQ(groundLog->Lines(), Lines{"CollisionEnter Dude"});
}

// The cases differ in timing. Destroy waits for the end of the frame, while the other three act
// within the call.
INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchOffTest,
    ::testing::Values(
        SwitchOffCase{"ColliderDisabled",
                      [](GameObject* d) { d->GetComponent<Collider>()->SetEnabled(false); }},
        SwitchOffCase{"ObjectDeactivated", [](GameObject* d) { d->SetActive(false); }},
        SwitchOffCase{"ObjectDestroyed", [](GameObject* d) { Destroy(d); }},
        SwitchOffCase{"ColliderDestroyedAtOnce",
                      [](GameObject* d) { DestroyImmediate(d->GetComponent<Collider>()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, DisabledTriggerIsSilentAndSendsAFreshEnterWhenSwitchedBackOn) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  GameObject* ball = Ball("Ball", {0, 0, 0});
  // Without gravity the ball stays in the middle of the zone, so the second enter can come only
  // from the switch.
  ball->GetComponent<Rigidbody>()->useGravity = false;
  ContactLog* ballLog = Listen(ball);
  Steps(3);
  ASSERT_EQ(ballLog->Lines(), Lines{"TriggerEnter Zone"});

  auto* box = zone->GetComponent<BoxCollider>();
  box->SetEnabled(false);
  Steps(5);
  EXPECT_EQ(ballLog->Lines(), Lines{"TriggerEnter Zone"});
  box->SetEnabled(true);
  Steps(5);
  // No exit is sent for the time switched off. Code that counts enters against exits would be one
  // ahead here.
  EXPECT_EQ(ballLog->Lines(), (Lines{"TriggerEnter Zone", "TriggerEnter Zone"}));
}

struct HandlerCase {
  const char* name;
  std::function<void(GameObject* coin)> act;
  // False only where the coin is gone before the ball's turn. In the other cases the coin object
  // still exists then, and the ball is told although the coin has already switched itself off.
  bool ballHearsTheEnter;  // the coin acted first: does the ball still get its side of the enter
  friend void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }
};

class ActInsideHandlerTest : public PhysicsTest,
                             public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ActInsideHandlerTest, CoinActingInItsOwnTriggerEnterIsSafe) {
  // The coins join the physics world before the ball, so each coin hears its enter first and
  // acts before the ball's turn; both coins meet the ball in the same step.
  std::vector<GameObject*> coins;
  int handled = 0;
  for (float x : {-0.2f, 0.2f}) {
    GameObject* coin = Trigger("Coin", {x, 0, 3}, {0.5f, 0.5f, 0.5f});
    // coin is captured by value because it is a local of the loop body. A reference to it would be
    // dead by the time the handler runs.
    Listen(coin)->onTriggerEnter = [&, coin](Collider& other) {
      ++handled;
      EXPECT_EQ(other.gameObject().name, "Ball");
      GetParam().act(coin);
    };
    coins.push_back(coin);
  }
  GameObject* ball = Ball("Ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // 10 m/s is 0.2 per step. The ball, 0.5 in radius, reaches the coins' near side at z = 2.75
  // after about 12 steps and is far past them after 60.
  rb->SetVelocity({0, 0, 10});
  ContactLog* ballLog = Listen(ball);

  Steps(60);
  // The ball goes on moving through the place of both coins, so a coin that was still paired would
  // raise the count above 2.
  EXPECT_EQ(handled, 2) << "each coin handles the ball once";
  EXPECT_EQ(ballLog->Count("TriggerEnter", "Coin"), GetParam().ballHearsTheEnter ? 2 : 0);
  EXPECT_EQ(ballLog->Count("TriggerExit"), 0) << "a coin switched off sends no exit";
  EXPECT_EQ(physics.touchingPairCount(), 0u);
  // Neither the contacts nor the coins going away may slow the ball.
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Acts, ActInsideHandlerTest,
    ::testing::Values(
        HandlerCase{"DestroyAtOnce", [](GameObject* c) { DestroyImmediate(c); }, false},
        HandlerCase{"DestroyAtEndOfFrame", [](GameObject* c) { Destroy(c); }, true},
        HandlerCase{"Deactivate", [](GameObject* c) { c->SetActive(false); }, true},
        HandlerCase{"SwitchColliderOff",
                    [](GameObject* c) { c->GetComponent<Collider>()->SetEnabled(false); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, HandlerDestroyingTheOtherSideAtOnceIsSafe) {
  // The coin hears the enter first and destroys the ball there and then: nothing may reach the
  // freed ball afterwards, in this step or later.
  GameObject* coin = Trigger("Coin", {0, 0, 0}, {1, 1, 1});
  GameObject* ball = Ball("Ball", {0, 0, 0});
  ball->GetComponent<Rigidbody>()->useGravity = false;
  int handled = 0;
  Listen(coin)->onTriggerEnter = [&](Collider& other) {
    ++handled;
    // The ball and its collider are gone after this call, so other must not be used again.
    DestroyImmediate(&other.gameObject());
  };
  Steps(5);
  EXPECT_EQ(handled, 1);
  // The ball was the only body. The coin is a collider without a Rigidbody and does not count
  // here.
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_EQ(physics.touchingPairCount(), 0u);
}

TEST_F(ContactTest, HandlerSpawningABodyDuringDispatchIsSafe) {
  Ground();
  GameObject* dude = Dude("Dude", {0, 2, 0});
  GameObject* piece = nullptr;
  Listen(dude)->onCollisionEnter = [&](Collision&) {
    // The check keeps it to one piece, however often the dude lands. It is spawned 3 to the side,
    // clear of him.
    if (!piece) piece = Ball("Piece", {3, 3, 0});
  };
  Steps(150);
  ASSERT_NE(piece, nullptr);
  // The dude and the piece. The ground has no Rigidbody, so it is not among the bodies.
  EXPECT_EQ(physics.bodyCount(), 2u);
  EXPECT_NEAR(piece->transform().position().y, 0.5f, 0.05f) << "the new body joined and landed";
}


TEST_F(ContactTest, RemovingABodyLeavesItsColliderStatic) {
  GameObject* ground = Ground();
  GameObject* dude = Dude("Dude", {0, 1, 0});
  ContactLog* groundLog = Listen(ground);
  Steps(5);
  // Only the Rigidbody goes. The collider stays on the object and in the physics world, now
  // without a body.
  DestroyImmediate(dude->GetComponent<Rigidbody>());
  Steps(5);
  // Two static colliders never meet: the contact ends like any other, with an exit.
  EXPECT_EQ(groundLog->Lines(), (Lines{"CollisionEnter Dude", "CollisionExit Dude"}));
  EXPECT_EQ(dude->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  const Vec3 at = dude->transform().position();
  Steps(10);
  // Compared exactly, not within a tolerance: nothing may move the object any more, gravity
  // included.
  EXPECT_EQ(dude->transform().position(), at);
}

TEST_F(ContactTest, ClearingTheSceneLeavesNothingBehind) {
  GameObject* level = Object("Level", {0, 0, 0});
  GameObject* row = Object("Row", {0, 0, 0}, &level->transform());
  Ground("Ground", 0.0f, {20, 1, 20})->transform().SetParent(&level->transform());
  for (int i = 0; i < 5; ++i) {
    Trigger("Coin", {float(i), 0.5f, 0}, {0.5f, 0.5f, 0.5f})->transform().SetParent(&row->transform());
  }
  Dude("Dude", {0, 1, 0}, &level->transform());
  Steps(10);
  // Makes sure that there are live contacts to clear. Otherwise the zeros below would prove
  // little.
  ASSERT_GT(physics.touchingPairCount(), 0u);
  // Row takes its five coins with it. The step that follows lets the physics world take in the new
  // parent chain before everything is cleared.
  row->transform().SetParent(nullptr);  // a reparented chain must be let go of as well
  Steps(1);

  world.Clear();
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_EQ(physics.colliderCount(), 0u);
  EXPECT_EQ(physics.touchingPairCount(), 0u);
  // Colliders depend on the transforms above them, so the watch on those must end along with the
  // colliders.
  EXPECT_EQ(physics.watchedTransformCount(), 0u);
  Steps(2);  // and stepping an empty world is fine
}

// One run of a small scene with bodies tumbling onto each other, as its event log and final
// poses, in a fresh World and PhysicsWorld.
std::string RunPile() {
  // A host of its own for each run, so no state of the first pile can carry over into the second.
  EngineHost host;
  World& world = host.world;
  Engine& engine = host.engine;
  std::string out;
  GameObject* ground = world.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  for (int i = 0; i < 6; ++i) {
    GameObject* go = world.CreateObject("B" + std::to_string(i));
    // Boxes are 1 high and placed 1.1 apart, so they start with gaps of 0.1. The shifts in x and z
    // set them off centre: box 3 starts at {0.3, 4.3, 0}.
    go->transform().SetPosition({0.3f * float(i % 2), 1.0f + 1.1f * float(i), 0.2f * float(i % 3)});
    go->AddComponent<Rigidbody>();
    go->AddComponent<BoxCollider>();
    go->AddComponent<ContactLog>();
  }
  // 150 frames at 1/60 s are 2.5 s of game time.
  for (int i = 0; i < 150; ++i) engine.RunFrame(1.0f / 60.0f);
  // Logs are joined object by object in the order of the world's list, not by time. The ground has
  // no log and is passed over.
  for (const auto& go : world.objects()) {
    if (auto* log = go->GetComponent<ContactLog>()) {
      for (const auto& line : log->Lines()) out += go->name + ": " + line + "\n";
      const Vec3 p = go->transform().position();
      // std::to_string writes six decimals, so poses count as equal down to a millionth.
      out += go->name + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
             std::to_string(p.z) + "\n";
    }
  }
  return out;
}

TEST(PhysicsDeterminism, SameSceneSameEventsAndPoses) {
  Log::SetStderrLevel(LogLevel::Error);
  const std::string first = RunPile();
  const std::string second = RunPile();
  // Two runs in which nothing touched would also match, so at least one contact must have been
  // logged.
  EXPECT_NE(first.find("CollisionEnter"), std::string::npos);
  EXPECT_EQ(first, second);
}

// More contacts than the world keeps ready in its pools: the extra ones still land, are
// reported and hold the bodies up.
TEST_F(ContactTest, MoreContactsThanThePoolsHoldAreAllKept) {
  constexpr int kColumns = 30;
  // Starting from the larger of the two pools means that both are exceeded, whichever size is
  // changed later.
  const int balls = std::max(PhysicsWorld::kManifoldPool, PhysicsWorld::kAlgorithmPool) + 88;
  Ground("Ground", 0.0f, {2.0f * kColumns, 1, 2.0f * (balls / kColumns + 1)});
  std::vector<GameObject*> all;
  for (int i = 0; i < balls; ++i) {
    // Balls stand 1.5 apart and are 1 wide, so neighbours never touch and each has the ground as
    // its one contact. Columns run from x = -22.5 to 21, on ground that reaches 30 to either side.
    const float x = 1.5f * static_cast<float>(i % kColumns - kColumns / 2);
    // The second term shifts the rows back by half their total depth, which centres the field on
    // the ground.
    const float z = 1.5f * static_cast<float>(i / kColumns) - 0.75f * static_cast<float>(balls / kColumns);
    // Only 0.1 above the resting height of 0.5, so all of them land early in the 60 steps.
    GameObject* ball = Ball("Ball" + std::to_string(i), {x, 0.6f, z});
    Listen(ball);
    all.push_back(ball);
  }
  Steps(60);
  EXPECT_EQ(physics.touchingPairCount(), static_cast<std::size_t>(balls));
  for (GameObject* ball : all) {
    // ASSERT stops at the first bad ball and names it, where EXPECT could print a failure for
    // hundreds.
    ASSERT_EQ(ball->GetComponent<ContactLog>()->Lines(), Lines{"CollisionEnter Ground"}) << ball->name;
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << ball->name << " rests on the ground";
  }
}

}  // namespace
}  // namespace df::test
