#include "engine/ui/UiLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace df {

struct UiLayout::Walk {
  Canvas& canvas;
  std::vector<UiNode>& nodes;
  float scale;

  // Lays out the children of `parent`, whose rectangle is `parentRect` (reference units).
  void Children(const Transform& parent, const UiRect& parentRect, int parentIndex, float alpha,
                bool raycasts, bool interactable) {
    for (Transform* child : parent.children()) {
      GameObject& go = child->gameObject();
      if (!go.activeSelf()) continue;
      RectTransform* rt = nullptr;
      UiNode node;
      node.object = &go;
      node.parent = parentIndex;
      node.alpha = alpha;
      node.raycasts = raycasts;
      node.interactable = interactable;
      bool nestedCanvas = false;
      for (const auto& c : go.components()) {
        Component* comp = c.get();
        if (auto* r = dynamic_cast<RectTransform*>(comp)) {
          if (!rt) rt = r;
          continue;
        }
        if (!comp->enabled()) continue;
        if (auto* i = dynamic_cast<Image*>(comp)) {
          if (!node.image) node.image = i;
        } else if (auto* t = dynamic_cast<Text*>(comp)) {
          if (!node.text) node.text = t;
        } else if (auto* b = dynamic_cast<Button*>(comp)) {
          if (!node.button) node.button = b;
        } else if (auto* g = dynamic_cast<FadeGroup*>(comp)) {
          node.alpha *= g->ClampedAlpha();
          node.raycasts = node.raycasts && g->blocksRaycasts;
          node.interactable = node.interactable && g->interactable;
        } else if (dynamic_cast<Canvas*>(comp)) {
          nestedCanvas = true;  // laid out and drawn as a canvas of its own
        }
      }
      if (!rt || nestedCanvas) continue;
      const UiRect local = rt->Place(parentRect);
      node.rect = rt;
      node.screenRect = {local.x * scale, local.y * scale, local.width * scale,
                         local.height * scale};
      rt->screenRect_ = node.screenRect;
      rt->localSize_ = {local.width, local.height};
      rt->canvas_ = &canvas;
      const int index = static_cast<int>(nodes.size());
      nodes.push_back(node);
      Children(*child, local, index, node.alpha, node.raycasts, node.interactable);
    }
  }
};

void UiLayout::Update(World& world) {
  const auto w = static_cast<float>(Input::screenWidth());
  const auto h = static_cast<float>(Input::screenHeight());
  for (Canvas* canvas : Canvas::Sorted(world)) Update(*canvas, w, h);
}

void UiLayout::Update(Canvas& canvas, float width, float height) {
  const float scale = canvas.ScaleFor(width, height);
  canvas.scaleFactor_ = scale;
  canvas.screenRect_ = {0.0f, 0.0f, width, height};
  canvas.nodes_.clear();
  // A FadeGroup on the canvas's own object applies to the whole tree.
  float alpha = 1.0f;
  bool raycasts = true, interactable = true;
  for (const auto& c : canvas.gameObject().components()) {
    if (auto* g = dynamic_cast<FadeGroup*>(c.get()); g && g->enabled()) {
      alpha *= g->ClampedAlpha();
      raycasts = raycasts && g->blocksRaycasts;
      interactable = interactable && g->interactable;
    }
  }
  Walk walk{canvas, canvas.nodes_, scale};
  walk.Children(canvas.transform(), {0.0f, 0.0f, width / scale, height / scale}, -1, alpha,
                raycasts, interactable);
}

}  // namespace df
