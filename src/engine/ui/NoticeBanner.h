#pragma once
// Shows the engine's messages for the player (Notices) on screen: takes the oldest waiting
// message, writes it into `label` and shows `panel` for `seconds` of game time, then hides the
// panel and takes the next. Each message is shown once, by whichever banner takes it first; a
// message posted before the scene had a banner waits for one. The panel starts hidden.
//
// Put the banner on an object that stays active (the canvas or a child of it) and the panel,
// with the label inside it, as a child drawn above the rest of the UI.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {

class GameObject;
class Text;

class NoticeBanner : public Component {
 public:
  Ref<GameObject> panel;  // shown while a message is up
  Ref<Text> label;        // receives the message
  float seconds = 4.0f;   // game seconds a message stays up

  void Start() override;
  void Update() override;

  // Seconds the current message has left; 0 when none is up.
  [[nodiscard]] float remaining() const noexcept { return remaining_; }

 private:
  float remaining_ = 0.0f;
};

}  // namespace df
