#pragma once
// One laid-out UI object of a canvas, as the layout pass found it: the widgets on it and what
// the objects above it decide (fade alpha, raycast and interaction gates). A canvas keeps its
// nodes in tree order (depth first, parents before children, siblings in order), which is the
// draw order: later nodes draw on top. The pointers are valid until the next structural change
// of the scene (creation, destruction, activation); re-run UiLayout::Update before using them in
// another phase.

#include "engine/ui/UiRect.h"

namespace df {

class GameObject;
class RectTransform;
class Image;
class Text;
class Button;

struct UiNode {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;    // enabled Image on the object, or null
  Text* text = nullptr;      // enabled Text on the object, or null
  Button* button = nullptr;  // enabled Button on the object, or null
  UiRect screenRect;         // pixels
  float alpha = 1.0f;        // product of the FadeGroups at and above the object
  bool raycasts = true;      // no FadeGroup at or above lets presses through
  bool interactable = true;  // no FadeGroup at or above forbids interaction
  int parent = -1;           // index of the parent's node in the canvas, -1 for the canvas
};

}  // namespace df
