#pragma once
// Draws the UI canvases of a World over the 3D scene. Needs a current OpenGL 3.3 context for
// its whole life; uploads through the renderer's texture cache, which must outlive it.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace df {
class World;
}

namespace df::gl {

class GpuTextures;

class UiRenderer {
 public:
  [[nodiscard]] static std::unique_ptr<UiRenderer> Create(GpuTextures& textures, std::string& error);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Draws every active canvas into the current viewport, which shows `screenSize` pixels of the
  // game's screen space. Returns the number of draw calls.
  int Draw(World& world, Vec2 screenSize);

 private:
  explicit UiRenderer(GpuTextures& textures) : textures_(textures) {}
  GpuTextures& textures_;
};

}  // namespace df::gl
