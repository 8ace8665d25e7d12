#pragma once
// Fades an occluder while it stands in the way of the view: when any renderer on this object
// or its descendants crosses the line from the main camera to a point of an enabled
// SightTarget, or (with `foreground` on) one of the camera's foreground lines (ForegroundLines,
// kForegroundLength long), all of them are drawn see-through at `alpha`; once clear they
// come back. The change takes `fadeSeconds` either way, so nothing pops.
//
// It runs after the camera has been placed for the frame (its order follows the CameraBrain's)
// and only while this object is within `reach` of the camera (world units), so occluders far
// from the view cost next to nothing; the view and the targets' points are read once a frame
// for all of them (the foreground lines are kept in the camera's own space and only placed
// with its pose), and an occluder tests one bound of all its renderers before any of them.
// Out of reach and drawn as its materials say, it rests out of the frame's late walk until the
// view may have come within reach or it moved, so that far occluders cost nothing each frame.
// The renderers are gathered at Start (inactive ones too);
// each gets its own material the first time it fades, and its material's own alpha is kept:
// the drawn alpha is that times the fade (an alpha that someone else changes meanwhile is
// taken as the new own alpha). Give a subtree one SeeThrough, at its top: a second one inside
// it would fade the same renderers twice over.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/SightLine.h"

namespace df {

struct Material;

struct Mesh;
class MeshRenderer;

// After the CameraBrain, so the line is drawn from where the camera is this frame.
inline constexpr int kSeeThroughOrder = 1010;
// How far from the camera something counts as its foreground, world units.
inline constexpr float kForegroundLength = 7.5f;

class SeeThrough : public Component {
 public:
  float alpha = 0.25f;        // drawn alpha while in the way, 0..1
  float fadeSeconds = 0.15f;  // seconds for a whole fade out or back
  float reach = 16.0f;        // world units from the camera beyond which it is not checked
  bool foreground = true;     // also fade when close in front of the camera

  SeeThrough() = default;
  SeeThrough(const SeeThrough& other)
      : Component(other), alpha(other.alpha), fadeSeconds(other.fadeSeconds), reach(other.reach),
        foreground(other.foreground) {}

  ~SeeThrough() override;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  // How far it is faded now: 1 drawn as its materials say, `alpha` fully see-through.
  [[nodiscard]] float fade() const noexcept { return fade_; }
  // Whether it stood in the way at the last LateUpdate.
  [[nodiscard]] bool inTheWay() const noexcept { return inTheWay_; }

 private:
  [[nodiscard]] bool InTheWay();
  // Wakes the resting occluders of `world` whose check of this frame would not end where it
  // began: out of reach, as when they began to rest.
  static void WakeResting(World& world);
  void StopResting();
  void Apply();
  // The bound of every renderer in this object's own space (see bound_), worked out again.
  void Bound();
  [[nodiscard]] bool BoundHolds();
  // The bound in the world, where this object stands now.
  [[nodiscard]] ShapeBall GroupBall() const;

  // A test found false and how long it stays so: while the view's epoch is `epoch` and its
  // drift below `until` (and what was tested has not moved, which the caller checks).
  struct Clear {
    std::uint64_t epoch = 0;  // 0: nothing known
    double until = 0.0;
    bool foreground = false;  // the `foreground` setting it was found with
  };
  struct Faded {
    Ref<MeshRenderer> renderer;
    float ownAlpha = 1.0f;  // the material's alpha before the fade
    float written = -1.0f;  // the alpha written last while faded; -1: none
    // The renderer's pose and its mesh's ball there, kept while neither pose nor mesh changes.
    const Mesh* keptMesh = nullptr;
    std::uint64_t keptAt = 0;  // the transforms' write count then; 0: nothing kept
    Mat4 model{1.0f};
    ShapeBall ball;
    Clear clear;  // how long that ball stays clear of the view
    // Room for the renderer's own material, made at Start for its first fade.
    std::shared_ptr<Material> spare;
  };
  std::vector<Faded> renderers_;
  // The renderers drawn now (enabled, in active objects): plain pointers, kept only while the
  // scene's shape count stays as at shapeAt_ (no object destroyed, switched or reparented
  // since), gathered again when it moves.
  struct Live {
    Faded* faded;
    const MeshRenderer* renderer;
  };
  std::vector<Live> live_;
  std::uint64_t shapeAt_ = 0;
  void Gather();
  // A ball in this object's own space holding every drawn renderer however the objects between
  // them and this one turn (a spinning blade stays inside it), while none of those moves,
  // scales or changes parent and no renderer changes mesh: one test of it each frame spares
  // the renderers' poses when nothing of the view comes near. Radius below 0: nothing drawn;
  // unbounded_: a renderer is no longer below this object.
  struct Link {
    const Transform* transform;  // valid while live_ is
    const Transform* parent = nullptr;
    Vec3 position{0, 0, 0}, scale{1, 1, 1};
    std::uint64_t checkedAt = 0;  // the transforms' write count when these were last found so
  };
  std::vector<Link> links_;
  std::vector<const Mesh*> boundMeshes_;
  Vec3 boundCentre_{0, 0, 0};
  float boundRadius_ = -1.0f;
  bool unbounded_ = true;
  int rebounds_ = 0;
  bool restless_ = false;  // moves too often to keep a bound
  Clear groupClear_;                  // the bound's, while this object's pose stays as at groupAt_
  std::uint64_t groupAt_ = 0;
  Clear farClear_;                    // out of `reach`, while this object stays where it was at farAt_
  std::uint64_t farAt_ = 0;
  float farReach_ = 0.0f;
  float fade_ = 1.0f;
  bool inTheWay_ = false;
};

}  // namespace df
