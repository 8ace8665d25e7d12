/*
 * Turns the frame's pointer into a stick deflection. Update starts a press inside the area, moves
 * the base when the pointer passes the rim, and passes the offset to ValuesFor; Place then
 * positions the base and knob from the result. Release and OnDisable both zero the value, so no
 * push outlives its press.
 */
#include "engine/ui/DynamicJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace df {
namespace {

float Snap(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

RectTransform* RectOf(const Ref<GameObject>& object) {
  GameObject* o = object.Get();
  return o ? o->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

Vec2 DynamicJoystick::ValuesFor(Vec2 offset, float radius) const noexcept {
  // The negated test also refuses a NaN radius, before it is used as a divisor.
  if (!(radius > 0.0f)) return {0, 0};
  Vec2 v = offset / radius;
  if (axisOptions == JoystickAxis::Horizontal) v.y = 0.0f;
  if (axisOptions == JoystickAxis::Vertical) v.x = 0.0f;
  const float length = glm::length(v);
  // The length is taken after the unused axis is dropped, so a sideways drag cannot lift a
  // Vertical stick out of its dead zone.
  if (!std::isfinite(length) || length <= std::max(0.0f, deadZone)) return {0, 0};
  if (length > 1.0f) v /= length;
  if (snapX) v.x = Snap(v.x);
  if (snapY) v.y = Snap(v.y);
  return v;
}

void DynamicJoystick::Start() {
  if (hideWhenIdle && background) background->SetActive(false);
}

void DynamicJoystick::OnDisable() {
  // A joystick switched off mid-drag must not leave its last push standing.
  pressed_ = false;
  value_ = {0, 0};
}

float DynamicJoystick::Scale() const noexcept {
  const RectTransform* rect = GetComponent<RectTransform>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  return canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
}

void DynamicJoystick::Update() {
  const Vec2 pointer = Input::PointerPosition();
  if (Input::PointerDown()) {
    const RectTransform* area = GetComponent<RectTransform>();
    const bool inside = !area || area->ScreenRect().Contains(pointer);
    if (inside) {
      pressed_ = true;
      centre_ = pointer;
      if (background) background->SetActive(true);
    }
  }
  // Only the start of a press is tested against the area; a held one keeps steering outside it.
  if (pressed_ && Input::PointerHeld()) {
    const float radius = handleRange * Scale();
    Vec2 offset = pointer - centre_;
    // Past the rim the base is dragged along behind the finger.
    const float length = glm::length(offset);
    if (radius > 0.0f && length > radius) {
      // With radius 100 and offset (150, 0) the base moves by 50, which leaves an offset of 100,
      // exactly full deflection.
      centre_ += offset * ((length - radius) / length);
      offset = pointer - centre_;
    }
    value_ = ValuesFor(offset, radius);
    Place(value_ * handleRange);
  } else if (pressed_) {
    Release();
  }
}

void DynamicJoystick::Place(Vec2 knob) {
  if (RectTransform* base = RectOf(background)) {
    const RectTransform* area = GetComponent<RectTransform>();
    const Vec2 origin = area ? Vec2{area->ScreenRect().x, area->ScreenRect().y} : Vec2{0, 0};
    base->anchorMin = base->anchorMax = Vec2{0, 0};
    base->pivot = Vec2{0.5f, 0.5f};
    // Pixels back to reference units: centre (300, 400), corner (100, 100) and scale 0.5 give
    // (400, 600).
    base->anchoredPosition = (centre_ - origin) / Scale();
  }
  if (RectTransform* knobRect = RectOf(handle)) {
    knobRect->anchorMin = knobRect->anchorMax = knobRect->pivot = Vec2{0.5f, 0.5f};
    knobRect->anchoredPosition = knob;
  }
}

void DynamicJoystick::Release() {
  pressed_ = false;
  value_ = {0, 0};
  Place({0, 0});
  if (hideWhenIdle && background) background->SetActive(false);
}

}  // namespace df
