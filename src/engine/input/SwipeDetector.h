#pragma once
// SwipeDetector turns a quick stroke of the primary pointer into a swipe: the stroke's start
// and end on the screen and its main direction. Every detector raises the one shared event
// SwipeDetector::OnSwipe, so a listener hears the swipes of all detectors in the scene without
// holding a reference to any of them.
//
// A stroke starts when the pointer goes down. With detectOnlyAfterRelease (the default) it is
// judged once, when the pointer is released; otherwise it is judged every frame while held, and
// each time its travel reaches minDistance a swipe is raised and the stroke starts again from
// there. Travel shorter than minDistance is a tap, not a swipe. The direction is the axis of
// the larger travel (a tie counts as horizontal): Right/Left for x, Up/Down for y.
//
// Units: screen pixels, x right, y up (the space of Input::PointerPosition). Works each frame.
// OnSwipe is static and outlives scene loads: listeners remove themselves when disabled.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace df {

enum class SwipeDirection : int { Up = 0, Down = 1, Left = 2, Right = 3 };

[[nodiscard]] std::string_view SwipeDirectionName(SwipeDirection direction) noexcept;

struct SwipeData {
  Vec2 StartPosition{0, 0};  // pixels
  Vec2 EndPosition{0, 0};    // pixels
  SwipeDirection Direction = SwipeDirection::Up;
};

class SwipeDetector : public Component {
 public:
  bool detectOnlyAfterRelease = true;
  float minDistance = 20.0f;  // pixels of travel that make a swipe; at least 1

  // Raised by every detector, once per swipe.
  static inline Event<const SwipeData&> OnSwipe;

  void OnEnable() override;
  void Update() override;

  // The direction of a stroke from `start` to `end`.
  [[nodiscard]] static SwipeDirection DirectionOf(Vec2 start, Vec2 end) noexcept;

 private:
  // Raises a swipe if the stroke is long enough; true if it did.
  bool Judge(Vec2 end);

  bool stroking_ = false;
  Vec2 start_{0, 0};
};

}  // namespace df

namespace df {
template <>
inline const EnumNames EnumNamesOf<SwipeDirection> = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}};
}  // namespace df
