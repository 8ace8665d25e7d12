/*
 * Keeps a slider's value within 0 to 1, mirrors it in the fill image and, on a drag, calls the
 * bound operations with the new percentage.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace df {
namespace {

// With 4 steps, 0.6 becomes 2.4, rounds to 2 and gives 0.5; with 0 steps it stays 0.6.
float Snap(float v, int steps) {
  if (!(v > 0.0f)) return 0.0f;  // NaN too
  if (v > 1.0f) return 1.0f;
  return steps > 0 ? std::round(v * static_cast<float>(steps)) / static_cast<float>(steps) : v;
}

}  // namespace

void Slider::SetValue(float v) {
  value = Snap(v, steps);
  if (Image* image = fill.Get()) image->fillAmount = value;
}

int Slider::percent() const noexcept { return static_cast<int>(std::lround(value * 100.0f)); }

void Slider::DragTo(float px) {
  const auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect || rect->ScreenRect().width <= 0.0f) return;
  const UiRect& r = rect->ScreenRect();
  const int before = percent();
  SetValue((px - r.x) / r.width);
  // Bindings receive whole percents, so moving from 0.501 to 0.504 updates the fill but calls
  // nothing.
  if (percent() == before) return;
  const std::vector<ButtonBinding> bindings = onChange;  // a binding may change the list
  for (const ButtonBinding& b : bindings) {
    if (GameObject* target = b.target.Get()) Registry::Call(*target, b.operation, percent());
  }
}

}  // namespace df
