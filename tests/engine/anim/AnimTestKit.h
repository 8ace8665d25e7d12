#pragma once
// Shared pieces of the animation tests: a component whose operations record the frame they
// were called in, a state behaviour that records its calls, and a world with an engine.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimRegistration.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"
#include "tests/EngineHost.h"

namespace df::animtest {

struct Call {
  std::string what;  // "Hit", "Count", "enter Hang", ...
  std::int64_t frame = 0;
  int arg = 0;
  friend bool operator==(const Call&, const Call&) = default;
};
inline std::vector<Call> gCalls;

// Operations for clip events.
class Probe : public Component {
 public:
  void Hit() { gCalls.push_back({"Hit", Time::frameCount(), 0}); }
  void Count(int n) { gCalls.push_back({"Count", Time::frameCount(), n}); }
  // Events that end the animator's frame in different ways.
  void Hide() {
    gCalls.push_back({"Hide", Time::frameCount(), 0});
    gameObject().SetActive(false);
  }
  void Vanish() {
    gCalls.push_back({"Vanish", Time::frameCount(), 0});
    DestroyImmediate(&gameObject());
  }
  // Gives the animator another controller and makes it switch at once (by using it).
  void Swap() {
    gCalls.push_back({"Swap", Time::frameCount(), 0});
    auto* a = GetComponent<Animator>();
    a->controller = AnimatorController::Parse(R"({"states": [{"name": "Other"}]})", "other.json");
    a->Play("Other");
  }
};

// Records enter / update / exit with the state the animator reports at that moment.
class Bracket : public StateBehaviour {
 public:
  void OnStateEnter(Animator& a) override { Record("enter ", a); }
  void OnStateUpdate(Animator& a) override { Record("update ", a); }
  void OnStateExit(Animator& a) override { Record("exit ", a); }

 private:
  static void Record(const char* what, Animator& a) {
    gCalls.push_back({what + a.currentStateName(), Time::frameCount(), 0});
  }
};

inline void RegisterTestClasses() {
  RegisterAnimComponents();
  Registry::Class<Probe>("AnimProbe")
      .Op("Hit", &Probe::Hit)
      .Op("Count", &Probe::Count)
      .Op("Hide", &Probe::Hide)
      .Op("Vanish", &Probe::Vanish)
      .Op("Swap", &Probe::Swap);
  StateBehaviours::Register<Bracket>("Bracket");
}

// The calls recorded so far with this name.
inline std::vector<Call> CallsOf(std::string_view what) {
  std::vector<Call> out;
  for (const Call& c : gCalls) {
    if (c.what == what) out.push_back(c);
  }
  return out;
}

class AnimFixture : public ::testing::Test, protected df::test::WorldHost {
 protected:
  // Frame time of the tests: a power of two, so clip times add up exactly.
  static constexpr float kDt = 0.125f;

  void SetUp() override {
    gCalls.clear();
    Log::SetStderrLevel(LogLevel::Error);
    RegisterTestClasses();
    Assets::SetRoot(DF_TEST_FIXTURES);
    AnimatorController::ClearCache();
  }

  // An object with a Probe and an Animator playing `controllerJson`.
  Animator* Make(std::string_view controllerJson, const std::string& name = "Dude") {
    GameObject* go = world.CreateObject(name);
    go->AddComponent<Probe>();
    auto* a = go->AddComponent<Animator>();
    a->controller = AnimatorController::Parse(controllerJson, "test.json");
    return a;
  }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
};

}  // namespace df::animtest
