#include "gl/UiRenderer.h"

#include "gl/GpuTextures.h"

namespace df::gl {

std::unique_ptr<UiRenderer> UiRenderer::Create(GpuTextures& textures, std::string&) {
  return std::unique_ptr<UiRenderer>(new UiRenderer(textures));
}

UiRenderer::~UiRenderer() = default;

int UiRenderer::Draw(World&, Vec2) { return 0; }

}  // namespace df::gl
