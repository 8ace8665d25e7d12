#pragma once
// Small registered component classes for the scene module's tests, a log of lifecycle calls,
// and a fixture with a World, an Engine and the asset root at tests/fixtures/scene.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "tests/EngineHost.h"

namespace df::test {

enum class Mode { Idle = 0, Run = 1, Jump = 5 };

}  // namespace df::test

namespace df {
template <>
inline const EnumNames EnumNamesOf<test::Mode> = {{"Idle", 0}, {"Run", 1}, {"Jump", 5}};
}  // namespace df

namespace df::test {

// "Awake a", "Start b", ... in call order.
inline std::vector<std::string> gCalls;

inline bool Called(const std::string& call) {
  for (const auto& c : gCalls) {
    if (c == call) return true;
  }
  return false;
}

// Logs its lifecycle under its label, and notes what its references held at Awake.
struct Probe : Component {
  std::string label;
  Ref<GameObject> target;
  int total = 0;
  bool targetSetAtAwake = false;
  int labelLengthAtAwake = -1;

  void Awake() override {
    targetSetAtAwake = static_cast<bool>(target);
    labelLengthAtAwake = static_cast<int>(label.size());
    gCalls.push_back("Awake " + label);
  }
  void OnEnable() override { gCalls.push_back("OnEnable " + label); }
  void Start() override { gCalls.push_back("Start " + label); }
  void OnDisable() override { gCalls.push_back("OnDisable " + label); }
  void OnDestroy() override { gCalls.push_back("OnDestroy " + label); }
  void Ping() { ++total; }
  void Add(int n) { total += n; }
};

// One field of every built-in codec.
struct AllFields : Component {
  bool flag = false;
  int count = 0;
  std::uint8_t small = 0;
  Mode mode = Mode::Idle;
  float speed = 0;
  double precise = 0;
  std::string title;
  Vec2 size{0, 0};
  Vec3 offset{0, 0, 0};
  Vec4 colour{0, 0, 0, 0};
  Vec4 tint{0, 0, 0, 0};
  Quat turn = math::kIdentity;
  Ref<GameObject> object;
  Ref<Transform> place;
  Ref<Probe> probe;
  Ref<Probe> probeOfObject;
  Template spawn;
  std::vector<Template> choices;
  std::vector<int> steps;
  std::vector<Ref<GameObject>> targets;
  std::vector<Vec3> points;
  std::vector<std::vector<int>> grid;
  Vec3 extent{0, 0, 0};  // each coordinate in [0, 100]
  std::string secret;    // never shown in a message
};

// A registered base and a derived class that adds a field.
struct Mover : Component {
  float speed = 1;
  void Stop() { speed = 0; }
};
struct FastMover : Mover {
  float boost = 2;
};

// References of every kind, for copying live trees.
struct Linker : Component {
  int value = 0;
  Ref<GameObject> child;
  Ref<Linker> peer;
  Ref<Transform> place;
  std::vector<Ref<GameObject>> list;
  Ref<Mover> mover;
};

// Not copyable: a copy of its object gets a fresh one.
struct Unique : Component {
  std::unique_ptr<int> data = std::make_unique<int>(7);
  int value = 1;
};

// Subscribes to a static event while enabled; counts the calls per label.
struct Listener : Component {
  static inline Event<> Ping;
  static inline std::vector<std::string> heard;
  std::string label;
  void OnEnable() override { Ping.Add<&Listener::Hear>(this); }
  void OnDisable() override { Ping.Remove<&Listener::Hear>(this); }
  void Hear() { heard.push_back(label); }
};

// Asks for a scene change from its Update once `loadOnFrame` is reached.
struct SceneSwitcher : Component {
  std::string next;
  int loadOnFrame = -1;
  void Update() override {
    if (Time::frameCount() == loadOnFrame) SceneManager::LoadScene(next);
  }
};

inline void RegisterTestClasses() {
  static const bool once = [] {
    Registry::Class<Probe>("Probe")
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Op("Ping", &Probe::Ping)
        .Op("Add", &Probe::Add);
    Registry::Class<AllFields>("AllFields")
        .Field("flag", &AllFields::flag)
        .Field("count", &AllFields::count)
        .Field("small", &AllFields::small)
        .Field("mode", &AllFields::mode)
        .Field("speed", &AllFields::speed)
        .Field("precise", &AllFields::precise)
        .Field("title", &AllFields::title)
        .Field("size", &AllFields::size)
        .Field("offset", &AllFields::offset)
        .Field("colour", &AllFields::colour)
        .Field("tint", &AllFields::tint)
        .Field("turn", &AllFields::turn)
        .Field("object", &AllFields::object)
        .Field("place", &AllFields::place)
        .Field("probe", &AllFields::probe)
        .Field("probeOfObject", &AllFields::probeOfObject)
        .Field("spawn", &AllFields::spawn)
        .Field("choices", &AllFields::choices)
        .Field("steps", &AllFields::steps)
        .Field("targets", &AllFields::targets)
        .Field("points", &AllFields::points)
        .Field("grid", &AllFields::grid)
        .Field("extent", &AllFields::extent, 0.0f, 100.0f)
        .SecretField("secret", &AllFields::secret);
    Registry::Class<Mover>("Mover").Field("speed", &Mover::speed).Op("Stop", &Mover::Stop);
    Registry::Class<FastMover>("FastMover").Field("boost", &FastMover::boost);
    Registry::Class<Linker>("Linker")
        .Field("value", &Linker::value)
        .Field("child", &Linker::child)
        .Field("peer", &Linker::peer)
        .Field("place", &Linker::place)
        .Field("list", &Linker::list)
        .Field("mover", &Linker::mover);
    Registry::Class<Unique>("Unique").Field("value", &Unique::value);
    Registry::Class<Listener>("Listener").Field("label", &Listener::label);
    Registry::Class<SceneSwitcher>("SceneSwitcher")
        .Field("next", &SceneSwitcher::next)
        .Field("loadOnFrame", &SceneSwitcher::loadOnFrame);
    return true;
  }();
  (void)once;
}

inline std::string FixturePath(const std::string& relative) {
  return std::string(DF_TEST_FIXTURES) + "/scene/" + relative;
}

class SceneTest : public ::testing::Test, protected df::test::WorldHost {
 protected:
  SceneTest() {
    RegisterTestClasses();
    Log::SetStderrLevel(LogLevel::Error);
    Assets::SetRoot(FixturePath(""));
    ClearLoadedFiles();
    gCalls.clear();
  }
  ~SceneTest() override { SceneManager::Reset(); }

  // The first object of this name, active or not.
  GameObject* Named(const std::string& name) const {
    for (const auto& go : world.objects()) {
      if (go->name == name) return go.get();
    }
    return nullptr;
  }
};

}  // namespace df::test
