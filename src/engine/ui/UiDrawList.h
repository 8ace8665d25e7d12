#pragma once
// What the renderer draws for the UI, back to front: for each canvas in sortOrder, each node in
// tree order, its image (if any) and then its text (if any). Colours are final: the image's
// colour times its button's tint, alpha times the FadeGroups above; the text's colour with the
// same alpha. Items whose final alpha is 0 are left out. The renderer uploads sprites and font
// atlases and draws the rectangles; it computes nothing else.

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace df {

class World;
class Image;
class Text;
struct TextLayout;

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  Vec4 color{1, 1, 1, 1};  // final RGBA
  // Images: the whole laid-out rectangle (rounded corners belong to it), the drawn part of it
  // (the fill) with its sprite coordinates, the corner radius in pixels, the sprite (null:
  // plain colour).
  UiRect rect;
  UiRect fillRect;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // (u0, v0) at fillRect's upper-left corner, v down
  float cornerRadius = 0;               // pixels, at most half the rectangle's shorter side
  std::shared_ptr<const Texture> sprite;
  const Image* image = nullptr;
  // Texts: the glyph quads (owned by the Text, valid until its next layout).
  const TextLayout* layout = nullptr;
  const Text* text = nullptr;
};

class UiDrawList {
 public:
  // Lays the UI out (UiLayout::Update) and fills `out` (cleared first). Main thread.
  static void Collect(World& world, std::vector<UiDrawItem>& out);
};

}  // namespace df
