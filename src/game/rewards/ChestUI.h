#pragma once
// One chest of the chest room. At set-up the room gives it a prize kind: the chest spawns the
// first of its `prizes` of that kind at its place under `container`, hidden. Opening it (the
// room's ChooseChest, or Chose) reveals the prize 1 s later in place of the closed `chest`
// picture, and counts the prize's coins into the balance 1.9 s after that, then refreshes the
// room. Its animator's integer "state" follows AnimationState: an idle wiggle returns to Stop
// after 1 s; an open chest stays open.
//
// Lifetimes: fields are weak handles set in the scene; the spawned prize lives under
// `container`; the reveal, the count and the idle stop are this chest's own sequences.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace df {
class Animator;
class GameObject;
class Transform;
}  // namespace df

namespace df::game {

class ChestPanel;
class Prize;

class ChestUI : public Component {
 public:
  enum class PrizeType { Normal = 0, Best = 1 };
  enum class AnimationState { Stop = 0, Idle = 1, Open = 2 };
  struct PrizePiece {
    PrizeType type = PrizeType::Normal;
    Template prizeTemplate;
  };

  static constexpr float kIdleSeconds = 1.0f;
  static constexpr float kRevealDelay = 1.0f;
  static constexpr float kCountDelay = 1.9f;

  std::vector<PrizePiece> prizes;
  Ref<Animator> animator;
  Ref<Transform> container;
  Ref<GameObject> chest;

  [[nodiscard]] bool IsOpenned() const noexcept { return isOpenned; }
  // True from the reveal's start until its coins are counted.
  [[nodiscard]] bool CountPending() const noexcept { return countPending_; }
  void RunAnimation(AnimationState state);
  // Places the prize of kind `index` (1 best, anything else normal) for the room `parent`.
  void SetPrize(int index, ChestPanel* parent);
  // Reveals and counts the prize without spending a key; a second call does nothing.
  void Chose();
  // The spawned prize, or null before set-up.
  [[nodiscard]] Prize* PlacedPrize() const;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

 private:
  Task StopAnimation();
  Task ShowPrize();
  Task UpdateCoinText();

  Ref<GameObject> prize;
  Ref<ChestPanel> parent;
  bool isOpenned = false;
  bool revealStarted_ = false;
  bool countPending_ = false;
};

}  // namespace df::game
