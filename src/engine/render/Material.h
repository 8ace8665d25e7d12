#pragma once
// How a surface looks: a colour (RGBA in [0, 1]; alpha below 1 is drawn see-through) tinting a
// main texture (none: plain colour). A material is shared by every renderer that holds it, so
// a change to it shows on all of them; MeshRenderer::material() gives a renderer its own copy.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace df {

struct Material {
  Vec4 color{1, 1, 1, 1};
  std::shared_ptr<const Texture> mainTexture;

  // The white, untextured look of a renderer that has no material. Never changes.
  [[nodiscard]] static const Material& Default();
};

}  // namespace df
