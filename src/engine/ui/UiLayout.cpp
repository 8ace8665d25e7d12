/*
 * Places a canvas's UI objects in screen pixels and records a node for each one placed. Update for
 * a world works out the area inside the safe insets and hands each canvas to the per-canvas
 * Update, which returns early if Holds finds the previous pass still fits. Otherwise it stores
 * this pass's inputs, picks the scale and lets Walk descend the tree. Rectangles are computed in
 * reference units and scaled to pixels as nodes are recorded. A new input that affects nodes must
 * be both stored by the pass and compared in Holds, or changes to it go unnoticed.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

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
namespace {

enum class Kind { Other, Rect, Image, Text, Button, Group, Canvas };

// What a component is to the layout. The answer is kept per class (a handful of them meet the
// layout), so each component costs one pointer comparison or a few, not a chain of casts.
Kind KindOf(Component& c) {
  // Keyed by the address of the type_info, which lives as long as the program. The list is shared
  // and has no lock, so it relies on the layout staying on the main thread.
  static std::vector<std::pair<const std::type_info*, Kind>> known;
  const std::type_info& type = typeid(c);
  for (const auto& [t, kind] : known) {
    if (t == &type) return kind;
  }
  Kind kind = Kind::Other;
  // The casts also match derived classes, so a subclass of Image is laid out as an Image and gets
  // an entry of its own.
  if (dynamic_cast<RectTransform*>(&c)) kind = Kind::Rect;
  else if (dynamic_cast<Image*>(&c)) kind = Kind::Image;
  else if (dynamic_cast<Text*>(&c)) kind = Kind::Text;
  else if (dynamic_cast<Button*>(&c)) kind = Kind::Button;
  else if (dynamic_cast<FadeGroup*>(&c)) kind = Kind::Group;
  else if (dynamic_cast<Canvas*>(&c)) kind = Kind::Canvas;
  known.emplace_back(&type, kind);
  return kind;
}

}  // namespace

struct UiLayout::Walk {
  Canvas& canvas;
  std::vector<UiNode>& nodes;
  float scale;

  // Stores the group's raw alpha, not the clamped one, because Holds compares it with the same raw
  // field.
  void Keep(const FadeGroup& g) const {
    canvas.keptGroups_.push_back({&g, g.alpha, g.interactable, g.blocksRaycasts});
  }

  // Lays out the children of `parent`, whose rectangle is `parentRect` (reference units).
  void Children(const Transform& parent, const UiRect& parentRect, int parentIndex, float alpha,
                bool raycasts, bool interactable) {
    for (Transform* child : parent.children()) {
      GameObject& go = child->gameObject();
      // The object's own flag is enough here: the walk does not enter an inactive object, so the
      // parents it came through have passed this test.
      if (!go.activeSelf()) continue;
      RectTransform* rt = nullptr;
      Image* image = nullptr;
      Text* text = nullptr;
      Button* button = nullptr;
      UiNode node;
      node.parent = parentIndex;
      node.alpha = alpha;
      node.raycasts = raycasts;
      node.interactable = interactable;
      bool nestedCanvas = false;
      for (const auto& c : go.components()) {
        Component* comp = c.get();
        const Kind kind = KindOf(*comp);
        // Taken before the enabled test below, so a RectTransform places its object even when
        // switched off. If there are several, the first one counts.
        if (kind == Kind::Rect) {
          if (!rt) rt = static_cast<RectTransform*>(comp);
          continue;
        }
        if (kind == Kind::Other || !comp->enabled()) continue;
        switch (kind) {
          case Kind::Image:
            if (!image) image = static_cast<Image*>(comp);
            break;
          case Kind::Text:
            if (!text) text = static_cast<Text*>(comp);
            break;
          case Kind::Button:
            if (!button) button = static_cast<Button*>(comp);
            break;
          case Kind::Group: {
            const auto* g = static_cast<FadeGroup*>(comp);
            Keep(*g);
            // Groups multiply down the tree: a parent at 0.5 and a group here at 0.5 give 0.25.
            // The two gates can be closed on the way down but not reopened.
            node.alpha *= g->ClampedAlpha();
            node.raycasts = node.raycasts && g->blocksRaycasts;
            node.interactable = node.interactable && g->interactable;
            break;
          }
          case Kind::Canvas:
            nestedCanvas = true;  // laid out and drawn as a canvas of its own
            break;
          default:
            break;
        }
      }
      // Decided after the whole component loop, since the components may come in any order.
      // Skipping here also drops the subtree, as the recursion is below.
      if (!rt || nestedCanvas) continue;
      const UiRect local = rt->Place(parentRect);
      node.object = &go;
      node.rect = rt;
      node.image = image;
      node.text = text;
      node.button = button;
      // At scale 2 a local rectangle of 10, 20, 100, 50 becomes 20, 40, 200, 100 in pixels.
      node.screenRect = {local.x * scale, local.y * scale, local.width * scale,
                         local.height * scale};
      rt->screenRect_ = node.screenRect;
      rt->localSize_ = {local.width, local.height};
      rt->canvas_ = &canvas;
      const int index = static_cast<int>(nodes.size());
      nodes.push_back(node);
      // Pushed together with the node, so keptRects_[i] describes nodes_[i]; Holds depends on the
      // two lists staying in step.
      canvas.keptRects_.push_back({rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta});
      Children(*child, local, index, node.alpha, node.raycasts, node.interactable);
    }
  }
};

void UiLayout::Update(World& world) {
  const auto w = static_cast<float>(Input::screenWidth());
  const auto h = static_cast<float>(Input::screenHeight());
  const Vec4 inset = Input::safeInsets();
  // The insets are left, top, right, bottom, and y points up, so the area starts at the bottom
  // inset. A 1920 by 1080 screen with insets 60, 0, 60, 30 gives 60, 30, 1800, 1050. The floor of
  // 1 keeps the size positive when the insets use up the screen.
  const UiRect safe{inset.x, inset.w, std::max(1.0f, w - inset.x - inset.z), std::max(1.0f, h - inset.y - inset.w)};
  // The list keeps its room from call to call (a pass runs every frame).
  static std::vector<Canvas*> canvases;
  Canvas::Sorted(world, canvases);
  for (Canvas* canvas : canvases) Update(*canvas, safe);
}

bool UiLayout::Holds(const Canvas& canvas, const UiRect& area) {
  if (!canvas.laidOut_ || canvas.laidShape_ != World::shapeCount() || !(canvas.laidArea_ == area) ||
      canvas.laidReference_ != canvas.referenceResolution) {
    return false;
  }
  // Nothing was made, destroyed or switched since: every node's rectangle is still there.
  const std::vector<UiNode>& nodes = canvas.nodes_;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Canvas::KeptRect& k = canvas.keptRects_[i];
    const RectTransform* r = nodes[i].rect.Get();
    if (!r) return false;
    const RectTransform& rt = *r;
    if (k.anchorMin != rt.anchorMin || k.anchorMax != rt.anchorMax || k.pivot != rt.pivot ||
        k.anchoredPosition != rt.anchoredPosition || k.sizeDelta != rt.sizeDelta) {
      return false;
    }
  }
  // Groups are reached through plain pointers, unlike the rectangles, so this loop must stay
  // behind the shapeCount test above.
  for (const Canvas::KeptGroup& k : canvas.keptGroups_) {
    const FadeGroup& g = *k.group;
    if (g.alpha != k.alpha || g.interactable != k.interactable || g.blocksRaycasts != k.blocksRaycasts) return false;
  }
  return true;
}

void UiLayout::Update(Canvas& canvas, float width, float height) { Update(canvas, UiRect{0.0f, 0.0f, width, height}); }

void UiLayout::Update(Canvas& canvas, const UiRect& area) {
  if (Holds(canvas, area)) return;
  canvas.laidOut_ = true;
  canvas.laidShape_ = World::shapeCount();
  canvas.laidArea_ = area;
  canvas.laidReference_ = canvas.referenceResolution;
  canvas.keptRects_.clear();
  canvas.keptGroups_.clear();
  const float width = area.width, height = area.height;
  const float scale = canvas.ScaleFor(width, height);
  canvas.scaleFactor_ = scale;
  canvas.screenRect_ = area;
  canvas.nodes_.clear();
  // A FadeGroup on the canvas's own object applies to the whole tree.
  float alpha = 1.0f;
  bool raycasts = true, interactable = true;
  // Walk starts at the canvas's children, so the groups on the canvas object itself are applied
  // here. A nested canvas also starts from alpha 1, so the fades of the canvas around it do not
  // carry into it.
  for (const auto& c : canvas.gameObject().components()) {
    if (auto* g = dynamic_cast<FadeGroup*>(c.get()); g && g->enabled()) {
      canvas.keptGroups_.push_back({g, g->alpha, g->interactable, g->blocksRaycasts});
      alpha *= g->ClampedAlpha();
      raycasts = raycasts && g->blocksRaycasts;
      interactable = interactable && g->interactable;
    }
  }
  Walk walk{canvas, canvas.nodes_, scale};
  // Dividing by the scale turns the area into reference units: 60, 30, 1800, 1050 at scale 1.5
  // becomes 40, 20, 1200, 700. Walk multiplies by the same scale, which brings the offset back in
  // pixels.
  walk.Children(canvas.transform(), {area.x / scale, area.y / scale, width / scale, height / scale}, -1,
                alpha, raycasts, interactable);
}

}  // namespace df
