/*
 * Follows one pointer stroke at a time and raises OnSwipe when its travel is long enough. Update
 * keeps the start point, and Judge measures from it both in held frames and on release.
 */
#include "engine/input/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"

namespace df {

std::string_view SwipeDirectionName(SwipeDirection direction) noexcept {
  switch (direction) {
    case SwipeDirection::Up: return "Up";
    case SwipeDirection::Down: return "Down";
    case SwipeDirection::Left: return "Left";
    case SwipeDirection::Right: return "Right";
  }
  return "Up";
}

SwipeDirection SwipeDetector::DirectionOf(Vec2 start, Vec2 end) noexcept {
  const Vec2 d = end - start;
  if (std::abs(d.x) >= std::abs(d.y)) {
    return d.x >= 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
  }
  return d.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
}

void SwipeDetector::OnEnable() {
  // A stroke begun while disabled is not ours to judge.
  stroking_ = false;
}

void SwipeDetector::Update() {
  const Vec2 pointer = Input::PointerPosition();
  if (Input::PointerDown()) {
    stroking_ = true;
    start_ = pointer;
  }
  if (!stroking_) return;
  if (Input::PointerHeld() && !detectOnlyAfterRelease) {
    // The start moves only after a swipe, so slow travel adds up: with minDistance 20 and 8 pixels
    // a frame in one direction, the third frame (24) raises it.
    if (Judge(pointer)) start_ = pointer;
  }
  if (Input::PointerUp()) {
    Judge(pointer);
    stroking_ = false;
  }
}

bool SwipeDetector::Judge(Vec2 end) {
  // The floor of 1 keeps a still press from counting as a swipe when minDistance is 0 or negative.
  const float needed = std::max(1.0f, minDistance);
  if (glm::length(end - start_) < needed) return false;
  const SwipeData data{start_, end, DirectionOf(start_, end)};
  OnSwipe.Raise(data);
  return true;
}

}  // namespace df
