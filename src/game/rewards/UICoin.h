#pragma once
// One flying coin of a SpreadCollectable burst, on a canvas. From its first frame:
//   scatter  for its own randomDelay (0.8 to 1.0 s) it eases towards a random spot within the
//            spawner's spread ranges (fraction frame time × spreadSpeed of the remaining way
//            each frame, after the frame's updates);
//   homing   then it becomes a child of the spawner's targetObject, keeping its place on
//            screen, and eases towards the target's centre (fraction frame time × speed),
//            turning back to no rotation and shrinking by one unit of scale per second (once
//            its scale is below zero it stays there);
//   arrival  after a second randomDelay the target plays "CollectableScale" and one
//            LightImpact pulse plays (a sequence of the haptic manager);
//   removal  2.5 s after its first frame.
//
// The coin's place is its RectTransform's anchoredPosition (anchors and pivot at the centre),
// in the parent's reference units; its scale is applied to its laid-out size, as the canvas
// does not use the 3D transform. Lifetimes: the spawner and target are weak handles; without a
// spawner the coin stays put and removes itself.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace df {
class Animator;
class Transform;
}  // namespace df

namespace df::game {

class SpreadCollectable;

class UICoin : public Component {
 public:
  // Seconds from the coin's first frame to its removal.
  static constexpr float kLifetime = 2.5f;

  void Start() override;
  void LateUpdate() override;
  // One scatter step towards the scatter point.
  void Spread();

  [[nodiscard]] bool spreading() const noexcept { return isSpread; }
  [[nodiscard]] float delay() const noexcept { return randomDelay; }
  [[nodiscard]] Vec3 scatterPoint() const noexcept { return spreadPositon; }
  // The coin's place: its anchored position on the canvas, z 0.
  [[nodiscard]] Vec3 Place() const;

 private:
  Task WaitForSend();
  void SetPlace(Vec3 place);
  void ApplyScale();
  // Makes `parent` the coin's parent, keeping the coin where it is on screen.
  void MoveUnder(Transform* parent);

  Ref<SpreadCollectable> spreadCollectable;
  bool isSpread = true;
  Vec3 euler{0, 0, 0};
  Vec3 spreadPositon{0, 0, 0};
  float randomDelay = 0.0f;
  float time = 0.0f;
  int repeatTime = 0;
  Ref<Animator> animator;
  Vec2 baseSize_{0, 0};  // the laid-out size at scale 1
};

}  // namespace df::game
