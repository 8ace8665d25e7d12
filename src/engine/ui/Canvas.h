#pragma once
// The root of a UI tree. The canvas covers the whole screen (Input::screenWidth × screenHeight
// pixels) and lays out the RectTransform objects below it in reference units scaled to pixels.
//
// The scale factor is min(screenWidth / referenceResolution.x, screenHeight /
// referenceResolution.y): reference units keep their aspect, and a screen of another aspect
// gives the canvas more reference units along its longer side (stretched anchors still reach
// the screen's edges; fixed-size widgets keep their shape). A 540×960 screen has scale 0.5 for
// the default 1080×1920.
//
// Each frame, in Update, the first canvas to update lays out every canvas and routes the
// pointer to the buttons (UiPointer::Route), so clicks are dispatched once per frame, in the
// Update phase, however many canvases there are. Canvases draw in ascending sortOrder (equal
// orders: the order they were enabled in); the highest is hit first.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiRect.h"

namespace df {

class FadeGroup;

class World;

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};  // reference units
  int sortOrder = 0;                            // higher draws on top and is hit first

  Canvas() = default;
  Canvas(const Canvas& other);
  ~Canvas() override;

  // Pixels per reference unit at the current screen size (as of the last layout pass).
  [[nodiscard]] float scaleFactor() const noexcept { return scaleFactor_; }
  // The screen rectangle this canvas covers, in pixels (as of the last layout pass).
  [[nodiscard]] const UiRect& screenRect() const noexcept { return screenRect_; }
  // The scale factor for a screen of `width` × `height` pixels (non-positive sizes or
  // reference resolution give 1).
  [[nodiscard]] float ScaleFor(float width, float height) const noexcept;
  // The laid-out objects below this canvas in draw order, as of the last layout pass.
  [[nodiscard]] const std::vector<UiNode>& nodes() const noexcept { return nodes_; }

  // The enabled canvases of `world` that are active in the hierarchy, in draw order (ascending
  // sortOrder; the top one last).
  [[nodiscard]] static std::vector<Canvas*> Sorted(const World& world);
  // The same into `out` (cleared first), which keeps its room for the next call.
  static void Sorted(const World& world, std::vector<Canvas*>& out);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // The paused screen has buttons too.
  [[nodiscard]] bool RunsWhilePaused() const noexcept override { return true; }

 private:
  friend class UiLayout;
  float scaleFactor_ = 1.0f;
  UiRect screenRect_;
  std::vector<UiNode> nodes_;
  std::int64_t routedFrame_ = -1;  // the frame whose pointer this canvas's world has routed
  std::uint64_t enableOrder_ = 0;

  // What the last layout pass was made from (UiLayout): while the screen, the reference
  // resolution and every world's tree keep their shape, and each laid-out rectangle and each
  // fade group met keep their values, a new pass would give the same nodes and is skipped.
  struct KeptRect {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  struct KeptGroup {
    const FadeGroup* group;
    float alpha;
    bool interactable, blocksRaycasts;
  };
  bool laidOut_ = false;
  UiRect laidArea_;
  Vec2 laidReference_{0.0f, 0.0f};
  std::uint64_t laidShape_ = 0;
  std::vector<KeptRect> keptRects_;  // one per node, in node order
  std::vector<KeptGroup> keptGroups_;
};

}  // namespace df
