#pragma once
// A horizontal slider: a value from 0 to 1 that a press on its bar sets from where the finger
// is across the bar, following the finger while the press is held. It sits on an object with
// a Button (which makes the bar take presses) and draws itself through `fill`, an Image filled
// horizontally to the value. With `steps` above 0 the value snaps to multiples of 1/steps.
//
// Each change the finger makes calls the onChange bindings with the value in whole percent
// (0..100) as their argument; SetValue from code calls none, so a panel can show a stored
// value without storing it again.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ButtonBinding.h"

namespace df {

class Image;

class Slider : public Component {
 public:
  float value = 1.0f;
  int steps = 20;
  Ref<Image> fill;
  std::vector<ButtonBinding> onChange;

  // Shows `v` (clamped to 0..1, snapped to the steps) without calling onChange.
  void SetValue(float v);
  // The value in whole percent.
  [[nodiscard]] int percent() const noexcept;
  // A finger at screen x `px` (pixels) over the bar of the last layout: sets the value and
  // calls onChange when it changed. The pointer routing calls it each frame of a press.
  void DragTo(float px);

  void OnEnable() override { SetValue(value); }
  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df
