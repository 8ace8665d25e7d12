// The UI's per-frame work on a 60-widget canvas (a home panel's worth: a header, a grid of 16
// buttons with icon and label, a progress bar, counters): the layout pass alone, a hit-test,
// the layout plus the pointer routing the canvas does in its Update, and the draw list the
// renderer asks for (with the cached text layouts).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointer.h"
#include "tests/EngineHost.h"

namespace {

using namespace df;

// On an engine context of its own: its screen and pointer are the benchmark's.
struct Panel : df::test::ContextHost {
  World world;
  Canvas* canvas = nullptr;
  int widgets = 0;

  RectTransform* Add(const std::string& name, Transform& parent, Vec2 pos, Vec2 size) {
    auto* rt = world.CreateObject(name, &parent)->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }

  Panel() {
    Input::SetScreenSize(540, 960);
    canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
    RectTransform* root = Add("Home", canvas->transform(), {0, 0}, {0, 0});
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    root->gameObject().AddComponent<FadeGroup>();
    root->gameObject().AddComponent<Image>()->color = {0, 0, 0, 0.4f};
    ++widgets;
    RectTransform* header = Add("Header", root->transform(), {0, -60}, {-40, 160});
    header->anchorMin = {0, 1};
    header->anchorMax = {1, 1};
    header->pivot = {0.5f, 1};
    header->gameObject().AddComponent<Image>()->cornerRadius = 30;
    ++widgets;
    for (const char* label : {"Level 12", "1 250"}) {
      auto* t = Add(label, header->transform(), {0, 0}, {400, 120})->gameObject().AddComponent<Text>();
      t->text = label;
      t->alignment = TextAlignment::MiddleCenter;
      ++widgets;
    }
    for (int i = 0; i < 16; ++i) {
      const Vec2 pos{-360.0f + 240.0f * static_cast<float>(i % 4), 400.0f - 240.0f * static_cast<float>(i / 4)};
      RectTransform* cell = Add("Cell" + std::to_string(i), root->transform(), pos, {200, 200});
      cell->gameObject().AddComponent<Image>()->cornerRadius = 24;
      cell->gameObject().AddComponent<Button>();
      Add("Icon", cell->transform(), {0, 20}, {120, 120})->gameObject().AddComponent<Image>();
      auto* t = Add("Label", cell->transform(), {0, -70}, {200, 50})->gameObject().AddComponent<Text>();
      t->text = "Skin " + std::to_string(i + 1);
      t->fontSize = 36;
      t->alignment = TextAlignment::MiddleCenter;
      widgets += 3;
    }
    RectTransform* bar = Add("Progress", root->transform(), {0, -600}, {800, 40});
    auto* fill = bar->gameObject().AddComponent<Image>();
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.6f;
    ++widgets;
    for (int i = 0; i < 7; ++i) {
      auto* t = Add("Stat" + std::to_string(i), root->transform(),
                    {-450.0f + 150.0f * static_cast<float>(i), -750}, {140, 60})
                    ->gameObject()
                    .AddComponent<Text>();
      t->text = std::to_string(i * 37);
      ++widgets;
    }
    UiLayout::Update(world);
  }
};

void BM_Layout(benchmark::State& state) {
  Panel panel;
  for (auto _ : state) {
    UiLayout::Update(panel.world);
    benchmark::DoNotOptimize(panel.canvas->nodes().data());
  }
  state.counters["widgets"] = panel.widgets;
}
BENCHMARK(BM_Layout);

void BM_HitTest(benchmark::State& state) {
  Panel panel;
  const Vec2 points[] = {{90, 680}, {270, 480}, {500, 100}, {10, 950}};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(UiHitTest::ButtonAt(panel.world, points[i++ & 3], false));
  }
}
BENCHMARK(BM_HitTest);

// What a canvas does each frame while the finger is pressed on a button.
void BM_LayoutAndRoute(benchmark::State& state) {
  Panel panel;
  for (auto _ : state) {
    Input::Push({PointerEvent::Kind::Down, {90, 680}});
    Input::Sample(0);
    UiPointer::Route(panel.world);
    Input::Push({PointerEvent::Kind::Up, {90, 680}});
    Input::Sample(0);
    UiPointer::Route(panel.world);
  }
  state.counters["frames_per_iteration"] = 2;
}
BENCHMARK(BM_LayoutAndRoute);

void BM_DrawList(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  Panel panel;
  std::vector<UiDrawItem> items;
  UiDrawList::Collect(panel.world, items);  // bakes the font and lays the texts out once
  for (auto _ : state) {
    UiDrawList::Collect(panel.world, items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_DrawList);

// Once per font and run, on the first text shown (the large atlas on the first big one).
void BM_FontBake(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  std::shared_ptr<const Font> font;
  for (auto _ : state) {
    std::string error;
    font = Font::FromFile(Font::DefaultPath(), error, large);
    benchmark::DoNotOptimize(font.get());
  }
  if (font) {
    state.counters["atlas_w"] = font->atlasWidth();
    state.counters["atlas_h"] = font->atlasHeight();
  }
}
BENCHMARK(BM_FontBake)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
