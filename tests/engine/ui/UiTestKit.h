#pragma once
// A World with a canvas at 540×960 and helpers to add widgets and to press the pointer, for the
// UI module's tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRegistration.h"
#include "tests/EngineHost.h"

namespace df::test {

// Records the arguments its Record operation is called with (a button's onClick target).
struct ClickProbe : Component {
  std::vector<int> calls;
  void Record(int argument) { calls.push_back(argument); }
};

inline void RegisterUiTestClasses() {
  static const bool once = [] {
    RegisterUiComponents();
    Registry::Class<ClickProbe>("ClickProbe").Op("Record", &ClickProbe::Record);
    return true;
  }();
  (void)once;
}

inline void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what = "") {
  constexpr float kTolerance = 0.01f;
  EXPECT_NEAR(got.x, want.x, kTolerance) << what;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what;
  EXPECT_NEAR(got.width, want.width, kTolerance) << what;
  EXPECT_NEAR(got.height, want.height, kTolerance) << what;
}

class UiTest : public ::testing::Test, public df::test::WorldHost {
 public:  // the case tables arrange scenes through these
  UiTest() {
    UiPointer::Reset();
    Log::SetStderrLevel(LogLevel::Error);
    RegisterUiTestClasses();
    canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
    probe = world.CreateObject("Probe")->AddComponent<ClickProbe>();
  }

  // A UI object under `parent` (the canvas when null): centred at `position` (reference units,
  // from the parent's centre) with `size`.
  RectTransform* Rect(const std::string& name, Vec2 position = {0, 0}, Vec2 size = {100, 100},
                      GameObject* parent = nullptr) {
    GameObject* go =
        world.CreateObject(name, parent ? &parent->transform() : &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
  }
  // A button with an image whose click records `argument` on the probe.
  Button* MakeButton(const std::string& name, Vec2 position, Vec2 size, int argument,
                     GameObject* parent = nullptr) {
    GameObject& go = Rect(name, position, size, parent)->gameObject();
    go.AddComponent<Image>();
    auto* b = go.AddComponent<Button>();
    b->onClick.push_back({&probe->gameObject(), "Record", argument});
    return b;
  }

  // Screen pixels of a reference point given from the canvas centre (540×960 screen).
  static Vec2 At(Vec2 fromCentre) { return Vec2{270, 480} + fromCentre * 0.5f; }

  void Frame() { engine.RunFrame(1.0f / 60); }
  void Down(Vec2 px) {
    Input::Push({PointerEvent::Kind::Down, px});
    Frame();
  }
  void Up(Vec2 px) {
    Input::Push({PointerEvent::Kind::Up, px});
    Frame();
  }
  void Tap(Vec2 px) {
    Down(px);
    Up(px);
  }

  Canvas* canvas = nullptr;
  ClickProbe* probe = nullptr;
};

}  // namespace df::test
