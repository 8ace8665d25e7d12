// Hooks that change the scene while the World is in the middle of changing it: destruction
// inside destruction, adoption by a dying parent, an object destroying itself while it is
// being deactivated, Starts that switch other components off, and failures inside Awake.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/EngineHost.h"

namespace df {
namespace {

// Each test gives a lambda to a hook of some Hooked component and then triggers the change that
// runs it, so the lambda acts while the world is still partway through its own work. Only Start
// and OnDestroy write to the shared log, with the component's label in front. Tests about order
// compare that log, while the others look at handles, names and parent links afterwards.
std::vector<std::string> gLog;

// A component whose hooks run whatever the test gives them.
class Hooked : public Component {
 public:
  std::string label;
  // An unset hook is skipped, so a test assigns only those it needs. Each receives its own
  // component and needs no captured pointer to it.
  std::function<void(Hooked&)> onAwake, onStart, onDisable, onDestroy, onFixed;
  void Awake() override {
    if (onAwake) onAwake(*this);
  }
  void Start() override {
    gLog.push_back(label + ".Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override {
    if (onFixed) onFixed(*this);
  }
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    gLog.push_back(label + ".OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};

class ReentryTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  void SetUp() override {
    gLog.clear();
  }
  // Outside an activation batch, Awake has already run when this returns, so onAwake set
  // afterwards comes too late; the other hooks can still be set.
  Hooked* Make(const std::string& name, Transform* parent = nullptr) {
    auto* h = world.CreateObject(name, parent)->AddComponent<Hooked>();
    h->label = name;
    return h;
  }
};

TEST_F(ReentryTest, DestroyImmediateInsideOnDestroyWaitsForTheOuterDestruction) {
  for (bool deferred : {false, true}) {
    gLog.clear();
    Hooked* a = Make("a");
    Hooked* b = Make("b");
    Ref<GameObject> aRef = &a->gameObject(), bRef = &b->gameObject();
    // The handle is resolved only when the hook runs, with the destruction of a already under way.
    a->onDestroy = [bRef](Hooked&) { DestroyImmediate(bRef.Get()); };
    engine.RunFrame(0.01f);  // both started
    gLog.clear();
    if (deferred) {
      Destroy(&a->gameObject());
      engine.RunFrame(0.01f);
    } else {
      DestroyImmediate(&a->gameObject());
    }
    // In the immediate pass no frame has run since the call, so the nested destruction must finish
    // before the outer DestroyImmediate returns.
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.OnDestroy", "b.OnDestroy"})) << deferred;
  }
  engine.RunFrame(0.01f);
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(ReentryTest, ADyingObjectAdoptsNoChildren) {
  Hooked* parent = Make("parent");
  GameObject* orphan = world.CreateObject("orphan");
  parent->onDestroy = [orphan](Hooked& self) {
    orphan->transform().SetParent(&self.transform());
    // Creation itself still succeeds under the dying parent; the new object simply ends up at the
    // top level.
    self.gameObject().world().CreateObject("spawned", &self.transform());
  };
  Ref<GameObject> orphanRef = orphan;
  DestroyImmediate(&parent->gameObject());
  ASSERT_TRUE(orphanRef);
  EXPECT_EQ(orphan->transform().parent(), nullptr);
  GameObject* spawned = world.Find("spawned");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->transform().parent(), nullptr);
  (void)spawned->transform().position();
}

TEST_F(ReentryTest, AnObjectDestroyingItselfInOnDisableWhileDeactivated) {
  GameObject* root = world.CreateObject("root");
  Hooked* h = Make("self", &root->transform());
  Make("child", &h->transform());
  // The call comes from inside root's walk over its descendants, and it removes both this object
  // and the child below it.
  h->onDisable = [](Hooked& self) { DestroyImmediate(&self.gameObject()); };
  root->SetActive(false);
  EXPECT_EQ(world.Find("self"), nullptr);
  EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(ReentryTest, AStartThatSwitchesAnotherOffKeepsItsStartForLater) {
  Hooked* a = Make("a");
  Hooked* b = Make("b");
  Ref<Hooked> bRef = b;
  // a was created first and starts first, so b is switched off while its own Start is still due.
  a->onStart = [bRef](Hooked&) { bRef->gameObject().SetActive(false); };
  engine.RunFrame(0.01f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Start"}));
  b->gameObject().SetActive(true);
  engine.RunFrame(0.01f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Start", "b.Start"}));
}

TEST_F(ReentryTest, AnAwakeFailurePassesToWhoeverClosesTheBatch) {
  World::ActivationBatch batch(world);
  Hooked* h = Make("bad");
  h->onAwake = [](Hooked&) { throw std::runtime_error("no template"); };
  // The batch held Awake back, which left time to set the hook; closing explicitly makes the
  // exception surface inside the expectation.
  EXPECT_THROW(batch.Close(), std::runtime_error);
}

// The coroutine writes through this reference after suspending, so the caller's variable must
// outlive the wait.
Task Wait(double& resumedAt, float seconds) {
  co_await WaitSeconds(seconds);
  resumedAt = Time::frameTime();
}

TEST_F(ReentryTest, AWaitStartedInAPhysicsStepLastsItsTimeOnTheFrameClock) {
  Hooked* h = Make("h");
  double startedAt = -1, resumedAt = -1;
  h->onFixed = [&](Hooked& self) {
    // The negative start value lets only one step launch the wait, and over 30 long clipped frames
    // come first. The 45 frames of the loop leave enough after that for one second to pass.
    if (startedAt < 0 && Time::frameCount() > 30) {
      startedAt = Time::frameTime();
      self.StartCoroutine(Wait(resumedAt, 1.0f));
    }
  };
  for (int i = 0; i < 45; ++i) engine.RunFrame(0.5f);  // each frame is clipped to 0.333 s of steps
  ASSERT_GE(startedAt, 0);
  ASSERT_GE(resumedAt, 0);
  EXPECT_GE(resumedAt - startedAt, 1.0 - 1e-9);
}

}  // namespace
}  // namespace df
