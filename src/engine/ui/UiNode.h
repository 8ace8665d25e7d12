#pragma once
// One laid-out UI object of a canvas, as the layout pass found it: the widgets on it and what
// the objects above it decide (fade alpha, raycast and interaction gates). A canvas keeps its
// nodes in tree order (depth first, parents before children, siblings in order), which is the
// draw order: later nodes draw on top. The widgets are held by handle, so a node kept past a
// destruction reads the destroyed widget as absent instead of following a dead pointer; the
// rest of a node (rectangle, alpha, gates) is as of the last layout pass.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"

namespace df {

class RectTransform;
class Image;
class Text;
class Button;

struct UiNode {
  Ref<GameObject> object;
  Ref<RectTransform> rect;
  Ref<Image> image;    // enabled Image on the object at layout, or empty
  Ref<Text> text;      // enabled Text on the object at layout, or empty
  Ref<Button> button;  // enabled Button on the object at layout, or empty
  UiRect screenRect;         // pixels
  float alpha = 1.0f;        // product of the FadeGroups at and above the object
  bool raycasts = true;      // no FadeGroup at or above lets presses through
  bool interactable = true;  // no FadeGroup at or above forbids interaction
  int parent = -1;           // index of the parent's node in the canvas, -1 for the canvas
};

}  // namespace df
