#pragma once
// The pause panel's buttons: Resume, Settings and Home, handed to the scene's PauseControl
// (on the GameManager's object), so the panel can live in a template of its own.

#include "engine/core/Component.h"

namespace df::game {

class PausePanel : public Component {
 public:
  void Resume();
  void Settings();
  void Home();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df::game
