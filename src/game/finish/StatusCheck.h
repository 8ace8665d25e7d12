#pragma once
// One happy/sad icon of a judged body-part category (head, body, hands, legs). The finish line
// writes `status` when it gives its verdict; the picture changes only when ChangeStatus runs
// (the reaction animation's step for this category), so the verdict is revealed category by
// category.
//
// The icon's object carries a MeshRenderer; ChangeStatus puts images[0] (Happy) or images[1]
// (Sad) on that renderer's own material as its main texture. A missing renderer or picture, or
// a status outside the enumeration, leaves the icon as it is.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"

namespace df {
class Texture;
}

namespace df::game {

class StatusCheck : public Component {
 public:
  enum class Status : std::int32_t { Happy = 0, Sad = 1 };

  // A fresh icon is Happy; the scene starts each of the four as Sad.
  Status status = Status::Happy;
  // [0] the happy picture, [1] the sad one (scene).
  std::vector<std::shared_ptr<const Texture>> images;

  void ChangeStatus();

  // Whether ChangeStatus has run since the scene was made: the verdict of this category is
  // shown. Read by the count of matching categories on screen.
  [[nodiscard]] bool shown() const noexcept { return shown_; }

 private:
  bool shown_ = false;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game

template <>
inline const df::EnumNames df::EnumNamesOf<df::game::StatusCheck::Status> = {{"Happy", 0},
                                                                              {"Sad", 1}};
