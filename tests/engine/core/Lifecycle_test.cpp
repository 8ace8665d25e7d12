// The order in which the frame loop calls components, and what deferred structural changes do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Shared by the recording components in the order they are called. Tests clear it between frames
// to compare only what the next one adds.
std::vector<std::string> gCalls;

class Recorder : public Component {
 public:
  // The label comes through the constructor because on an active object Awake runs inside
  // AddComponent, before the caller could set a field.
  explicit Recorder(std::string l = "") : label(std::move(l)) {}
  std::string label;
  void Awake() override { gCalls.push_back(label + ".Awake"); }
  void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
  void Start() override { gCalls.push_back(label + ".Start"); }
  void FixedUpdate() override { gCalls.push_back(label + ".FixedUpdate"); }
  void Update() override { gCalls.push_back(label + ".Update"); }
  void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
  void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
};
class First : public Recorder {  // runs before everything else
 public:
  using Recorder::Recorder;
};

class LifecycleTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    gCalls.clear();
    ExecutionOrder::Set<First>(-100);
  }
  Recorder* Add(GameObject* go, const std::string& label, bool first = false) {
    return first ? go->AddComponent<First>(label) : go->AddComponent<Recorder>(label);
  }
};

TEST_F(LifecycleTest, SceneLoadAwakesInExecutionOrderThenStartsBeforeFirstUpdate) {
  {
    // Holds back Awake until the scope closes. Without it "a" would awake as soon as it is added,
    // ahead of "gm", whatever the execution order says.
    World::ActivationBatch batch(world);
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    Add(a, "a");
    Add(b, "gm", /*first=*/true);
  }
  ASSERT_EQ(gCalls, (std::vector<std::string>{"gm.Awake", "gm.OnEnable", "a.Awake", "a.OnEnable"}));
  gCalls.clear();
  engine.RunFrame(0.02f);  // exactly one physics step
  // Each phase goes through all components before the next begins, and both Starts come before the
  // first physics step.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"gm.Start", "a.Start", "gm.FixedUpdate",
                                              "a.FixedUpdate", "gm.Update", "a.Update",
                                              "gm.LateUpdate", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndDisabledComponentStartsWhenEnabled) {
  GameObject* parent = world.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = world.CreateObject("child", &parent->transform());
  // Its parent is inactive, so adding the component calls nothing, not even Awake.
  Recorder* r = Add(child, "c");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(gCalls.empty());
  engine.RunFrame(0.01f);
  EXPECT_TRUE(gCalls.empty());

  r->SetEnabled(false);
  parent->SetActive(true);  // awake even though disabled, but no OnEnable, no Start
  engine.RunFrame(0.01f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake"}));

  gCalls.clear();
  r->SetEnabled(true);
  // The frames before this one used up 0.02 s for a physics step. This one leaves 0.01 s over, too
  // little for another, so no FixedUpdate is expected.
  engine.RunFrame(0.01f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));

  gCalls.clear();
  parent->SetActive(false);
  engine.RunFrame(0.01f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesThenReadEmpty) {
  GameObject* go = world.CreateObject("doomed");
  GameObject* child = world.CreateObject("kid", &go->transform());
  Recorder* r = Add(go, "r");
  Add(child, "k");
  // Handles to the object, its component and its child, to see that all three read empty once the
  // parent is gone.
  Ref<GameObject> goRef = go;
  Ref<Recorder> compRef = r;
  Ref<GameObject> childRef = child;
  engine.RunFrame(0.005f);  // short frames: no physics step
  gCalls.clear();

  Destroy(go);
  EXPECT_TRUE(goRef) << "still there until the end of the frame";
  engine.RunFrame(0.005f);  // short frames: no physics step
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(childRef);
  // The doomed objects still get a whole frame of updates. Then OnDisable runs through the
  // hierarchy, parent first, and only after that OnDestroy.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Update", "k.Update", "r.LateUpdate", "k.LateUpdate",
                                              "r.OnDisable", "k.OnDisable", "r.OnDestroy",
                                              "k.OnDestroy"}));
  // A new object reusing the slot is not reachable through the old handle.
  GameObject* fresh = world.CreateObject("fresh");
  EXPECT_FALSE(goRef);
  EXPECT_NE(Ref<GameObject>(fresh), goRef);
}

TEST_F(LifecycleTest, DelayedAndImmediateDestroy) {
  GameObject* later = world.CreateObject("later");
  GameObject* now = world.CreateObject("now");
  Ref<GameObject> laterRef = later, nowRef = now;
  Destroy(later, 0.5f);
  DestroyImmediate(now);
  EXPECT_FALSE(nowRef);
  // 29 / 60 = 0.483 s, just short of the delay. The 30th frame reaches 0.5 s to within rounding,
  // so one more follows before the check.
  for (int i = 0; i < 29; ++i) engine.RunFrame(1.0f / 60);
  EXPECT_TRUE(laterRef) << "0.483 s have passed";
  engine.RunFrame(1.0f / 60);
  engine.RunFrame(1.0f / 60);
  EXPECT_FALSE(laterRef);
}

class DestroysOtherInUpdate : public Component {
 public:
  Ref<GameObject> victim;
  bool immediate = false;
  void Update() override {
    // The handle reads empty once the victim is destroyed, so later frames do nothing here.
    if (victim) immediate ? DestroyImmediate(victim.Get()) : Destroy(victim.Get());
  }
};

// The killer was created first, so its Update runs while the victim's is still due in the same
// phase. The log has v.Start but no v.Update: the victim was passed over.
TEST_F(LifecycleTest, DestroyImmediateDuringUpdateSkipsTheVictimSafely) {
  GameObject* killer = world.CreateObject("killer");
  GameObject* victim = world.CreateObject("victim");
  auto* d = killer->AddComponent<DestroysOtherInUpdate>();
  d->victim = victim;
  d->immediate = true;
  Add(victim, "v");
  engine.RunFrame(0.01f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"v.Awake", "v.OnEnable", "v.Start", "v.OnDisable",
                                              "v.OnDestroy"}));
  // A further frame with the victim gone; it has only to run through without failing.
  engine.RunFrame(0.01f);
}

// Components with only some of the phases, and some with none, between full ones: each phase
// calls exactly those that have it, in execution order, frame after frame, also after a later
// one joins ahead of them, one is switched off and on, and one destroys another that had none.
class OnlyUpdate : public Component {
 public:
  explicit OnlyUpdate(std::string l) : label(std::move(l)) {}
  std::string label;
  void Update() override { gCalls.push_back(label + ".Update"); }
};
class OnlyLate : public Component {
 public:
  explicit OnlyLate(std::string l) : label(std::move(l)) {}
  std::string label;
  void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
};
// Has no hooks, so it takes a place among the components without appearing in any phase.
class Quiet : public Component {};
class FirstQuiet : public Component {};

TEST_F(LifecycleTest, EachPhaseCallsThoseThatHaveItInOrderWhateverTheOthersLack) {
  // Ahead of First at -100, so a component without hooks will stand at the very front of the
  // order.
  ExecutionOrder::Set<FirstQuiet>(-200);
  GameObject* go = world.CreateObject("go");
  go->AddComponent<Quiet>();
  Add(go, "a");
  auto* u = go->AddComponent<OnlyUpdate>("u");
  GameObject* quietObject = world.CreateObject("quiet");
  quietObject->AddComponent<Quiet>();
  go->AddComponent<OnlyLate>("l");
  Add(go, "b");
  // Components of equal order run in the order they were added, whichever object they belong to.
  const std::vector<std::string> frame = {"a.FixedUpdate", "b.FixedUpdate", "a.Update", "u.Update",
                                          "b.Update", "a.LateUpdate", "l.LateUpdate", "b.LateUpdate"};
  // This frame also holds the Starts, so it is cleared away. Each frame of 0.02 s gives one
  // physics step.
  engine.RunFrame(0.02f);
  gCalls.clear();
  for (int i = 0; i < 3; ++i) {
    engine.RunFrame(0.02f);
    EXPECT_EQ(gCalls, frame) << "frame " << i;
    gCalls.clear();
  }
  // A later one with an earlier place in the order runs first from its second frame on.
  go->AddComponent<FirstQuiet>();
  Add(world.CreateObject("late"), "z", /*first=*/true);
  // Takes up z's Start, so that the next frame shows plain updates only.
  engine.RunFrame(0.02f);
  gCalls.clear();
  // Switching u off must leave its neighbours in place. The quiet object goes at the end of the
  // coming frame, so the frame after it runs without that entry.
  u->SetEnabled(false);
  Destroy(quietObject);
  engine.RunFrame(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"z.FixedUpdate", "a.FixedUpdate", "b.FixedUpdate",
                                              "z.Update", "a.Update", "b.Update", "z.LateUpdate",
                                              "a.LateUpdate", "l.LateUpdate", "b.LateUpdate"}));
  gCalls.clear();
  u->SetEnabled(true);
  engine.RunFrame(0.02f);
  // Back on, u returns to its old place between a and b, not to the end.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"z.FixedUpdate", "a.FixedUpdate", "b.FixedUpdate",
                                              "z.Update", "a.Update", "u.Update", "b.Update",
                                              "z.LateUpdate", "a.LateUpdate", "l.LateUpdate",
                                              "b.LateUpdate"}));
}

// A late updater that rests out of the late walk when told, and the waker that brings back
// those told to wake: a woken one runs in the same frame at its own place, one switched off
// while resting comes back when switched on, and a resting one can be destroyed.
class Sleeper : public Component {
 public:
  explicit Sleeper(std::string l) : label(std::move(l)) {}
  std::string label;
  bool sleep = false, wake = false;
  void LateUpdate() override {
    gCalls.push_back(label + ".LateUpdate");
    if (sleep && gameObject().world().RestFromLateUpdate(*this)) gSleepers.push_back(this);
  }
  static inline std::vector<Sleeper*> gSleepers;
  static void Wake(World& world) {
    gCalls.push_back("waker");
    for (Sleeper* s : std::vector<Sleeper*>(gSleepers)) {
      if (!s->wake) continue;
      std::erase(gSleepers, s);
      world.WakeLateUpdate(*s);
    }
  }
};
class LateSleeper : public Sleeper {  // runs after the plain late updaters
 public:
  using Sleeper::Sleeper;
};

TEST_F(LifecycleTest, RestingLateUpdatersCostNothingAndWakeAtTheirOwnPlace) {
  ExecutionOrder::Set<LateSleeper>(50);
  World::SetLateWaker(50, &Sleeper::Wake);
  Sleeper::gSleepers.clear();
  GameObject* go = world.CreateObject("go");
  go->AddComponent<OnlyLate>("l");
  auto* x = go->AddComponent<LateSleeper>("x");
  auto* y = go->AddComponent<LateSleeper>("y");
  auto* z = go->AddComponent<LateSleeper>("z");
  engine.RunFrame(0.02f);
  gCalls.clear();
  x->sleep = z->sleep = true;
  engine.RunFrame(0.02f);  // x and z go to rest after this call
  gCalls.clear();
  engine.RunFrame(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"l.LateUpdate", "waker", "y.LateUpdate"}));
  EXPECT_TRUE(World::RestsFromLateUpdate(*x));
  gCalls.clear();
  z->wake = true;
  z->sleep = false;
  engine.RunFrame(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"l.LateUpdate", "waker", "y.LateUpdate", "z.LateUpdate"}));
  gCalls.clear();
  // Switched off while resting: back in the walk, and running again once switched on.
  x->SetEnabled(false);
  EXPECT_FALSE(World::RestsFromLateUpdate(*x));
  std::erase(Sleeper::gSleepers, x);
  engine.RunFrame(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"l.LateUpdate", "y.LateUpdate", "z.LateUpdate"}));
  gCalls.clear();
  x->sleep = false;
  x->SetEnabled(true);
  engine.RunFrame(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"l.LateUpdate", "x.LateUpdate", "y.LateUpdate", "z.LateUpdate"}));
  // Destroyed while resting.
  y->sleep = true;
  engine.RunFrame(0.02f);
  std::erase(Sleeper::gSleepers, y);
  Destroy(y);
  engine.RunFrame(0.02f);
  gCalls.clear();
  engine.RunFrame(0.02f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"l.LateUpdate", "x.LateUpdate", "z.LateUpdate"}));
  World::SetLateWaker(0, nullptr);
}

class Spawner : public Component {
 public:
  int spawned = 0;
  void Update() override {
    // True on the first Update only, so a single object is spawned however many frames run.
    if (spawned++ == 0) {
      gameObject().world().CreateObject("spawned")->AddComponent<Recorder>("s");
    }
  }
};

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateAwakesAtOnceAndStartsNextFrame) {
  world.CreateObject("spawner")->AddComponent<Spawner>();
  // The new component joins in the middle of the frame: it awakes inside AddComponent, but gets no
  // LateUpdate either until it has started.
  engine.RunFrame(0.01f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"s.Awake", "s.OnEnable"}))
      << "no updates before Start";
  gCalls.clear();
  engine.RunFrame(0.01f);
  // The two frames of 0.01 s add up to one physics step, which is why FixedUpdate is here.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"s.Start", "s.FixedUpdate", "s.Update", "s.LateUpdate"}));
}

// An inactive object keeps its components, but a search by type returns them only when asked to
// include inactive ones.
TEST_F(LifecycleTest, FindByNameAndTypeSkipInactive) {
  GameObject* a = world.CreateObject("Target");
  Add(a, "x");
  EXPECT_EQ(GameObject::Find("Target"), a);
  EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
  a->SetActive(false);
  EXPECT_EQ(GameObject::Find("Target"), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(FindObjectOfType<Recorder>(/*includeInactive=*/true), nullptr);
}

TEST_F(LifecycleTest, FramesStepPhysicsAtFixedRate) {
  int steps = 0;
  // Inside a step, deltaTime reads as the fixed step and not as the frame's length.
  engine.hooks.physicsStep = [&](float dt) {
    EXPECT_FLOAT_EQ(dt, Time::kFixedStep);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kFixedStep);
    ++steps;
  };
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60);
  // 60 frames of 1/60 s make 1 s, which at 0.02 s a step is 50 steps.
  EXPECT_EQ(steps, 50);
  EXPECT_NEAR(Time::time(), 1.0, 1e-6);
  EXPECT_EQ(Time::frameCount(), 60);
  steps = 0;
  engine.RunFrame(2.0f);  // a long hitch replays at most 0.333 s of steps
  // 0.333 / 0.02 = 16.65, and only whole steps run.
  EXPECT_EQ(steps, 16);
}

}  // namespace
}  // namespace df
