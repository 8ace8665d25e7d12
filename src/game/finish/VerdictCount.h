#pragma once
// The judging's count on screen, against the rule: "2 of 4 — needed 3". It counts the matching
// categories among those whose status icon has been revealed (StatusCheck::shown), so the
// number grows as the reaction animation reveals the icons one by one, and it stays up on the
// end panels. Hidden (`bar` inactive) until the first icon is revealed; once all four are,
// the text takes `winColor` or `loseColor`.
//
// Lifetimes: `bar` and `text` are weak handles set in the scene; the icons are the hub's
// (GameManager::sda_head, sda_chen, sda_hand, sda_leg). Anything unset is skipped.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class Text;
}  // namespace df

namespace df::game {

class VerdictCount : public Component {
 public:
  Ref<GameObject> bar;
  Ref<Text> text;
  Vec4 countingColor{1, 1, 1, 1};
  Vec4 winColor{0.45f, 1.0f, 0.5f, 1};
  Vec4 loseColor{1.0f, 0.55f, 0.5f, 1};

  // "m of 4 — needed 3" for `matched` categories.
  [[nodiscard]] static std::string Caption(int matched);

  void LateUpdate() override;

 private:
  int shownBefore_ = -1;
  int matchedBefore_ = -1;
};

}  // namespace df::game
