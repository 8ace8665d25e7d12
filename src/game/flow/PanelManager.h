#pragma once
// Shows and hides the five screen panels. Every change is made by a timed sequence that waits
// its delay first, so a change never takes effect within the call (a delay of 0 lands on a
// later frame), and callers can let an animation finish before a panel goes. The sequences run
// on the manager's own object, so hiding the panel a change acts on does not stop it. Changes
// are independent: none is cancelled, merged or reordered.
//
// Showing a panel activates its object, which runs its components' OnEnable: the panel's own
// behaviour fills its texts, not the manager. Showing an active panel or hiding an inactive
// one changes nothing (and its OnEnable does not run again). Each change that does switch a
// panel writes a `panel` {panel, active} trace event.
//
// Lifetimes: the panel objects are wired in the scene and held as weak handles; a panel that
// is unset or gone makes its changes do nothing.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "game/flow/Panels.h"

namespace df {
class GameObject;
}

namespace df::game {

class PanelManager : public Component {
 public:
  Ref<GameObject> homePanel;
  Ref<GameObject> hudPanel;
  Ref<GameObject> levelCompletePanel;
  Ref<GameObject> gameOverPanel;
  Ref<GameObject> chestPanel;

  // Schedules showing (state true) or hiding (false) `panel` after `delay` seconds; returns
  // at once.
  void ChangeState(Panels panel, bool state, float delay);

  // The panel's object, or nullptr for an unset panel or a value outside the enumeration.
  [[nodiscard]] GameObject* FindPanel(Panels panel) const;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  Task _ChangeState(Ref<GameObject> panel, Panels which, bool state, float delay);
};

}  // namespace df::game
