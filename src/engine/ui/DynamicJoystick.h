#pragma once
// DynamicJoystick is an on-screen thumb stick that appears where the finger lands. A press
// inside this object's rectangle (the touch area; the whole screen without a RectTransform)
// puts the stick's base there; dragging moves the knob, and the knob's offset from the base,
// divided by handleRange, gives Horizontal() and Vertical() in [-1, 1] (full deflection 1,
// the pair never longer than 1). Dragging past the rim drags the base along, so the stick
// follows a wandering thumb. Releasing returns both values to 0.
//
// Options shape the values: axisOptions keeps one axis only; a deflection shorter than
// deadZone reads 0; snapX / snapY turn an axis into -1, 0 or 1 (0 inside the dead zone).
//
// Look: `background` (the base ring) and `handle` (the knob, a child of the background) are
// ordinary UI objects with Images; the joystick places them each frame (the base's anchors
// are pinned to the area's lower-left corner, the knob's to the base's centre), and with
// hideWhenIdle the base is shown only while a finger is down. Without them it still reads the
// finger.
//
// Units: handleRange in canvas reference units (pixels when not under a canvas); values
// without unit. Works each frame, in Update, from the pointer of the frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace df {

class RectTransform;

enum class JoystickAxis : int { Both = 0, Horizontal = 1, Vertical = 2 };

class DynamicJoystick : public Component {
 public:
  float handleRange = 120.0f;  // radius of full deflection, reference units; above 0
  float deadZone = 0.0f;       // [0, 1): shorter deflections read 0
  JoystickAxis axisOptions = JoystickAxis::Both;
  bool snapX = false;
  bool snapY = false;
  bool hideWhenIdle = true;
  Ref<GameObject> background;  // the base ring
  Ref<GameObject> handle;      // the knob, a child of the base

  [[nodiscard]] float Horizontal() const noexcept { return value_.x; }
  [[nodiscard]] float Vertical() const noexcept { return value_.y; }
  [[nodiscard]] Vec2 Direction() const noexcept { return value_; }
  [[nodiscard]] bool pressed() const noexcept { return pressed_; }

  // The values for a knob `offset` from the base, `radius` being full deflection (same units),
  // with the options above applied.
  [[nodiscard]] Vec2 ValuesFor(Vec2 offset, float radius) const noexcept;

  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Pixels per reference unit, and the touch area's lower-left corner in pixels.
  [[nodiscard]] float Scale() const noexcept;
  void Place(Vec2 knob);
  void Release();

  bool pressed_ = false;
  Vec2 centre_{0, 0};  // the base, screen pixels
  Vec2 value_{0, 0};
};

}  // namespace df

namespace df {
template <>
inline const EnumNames EnumNamesOf<JoystickAxis> = {
    {"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}};
}  // namespace df
