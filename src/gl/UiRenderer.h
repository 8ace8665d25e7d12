#pragma once
// Draws the UI canvases of a World over the 3D scene, from the engine's UI draw list (canvases
// by sortOrder, each node's image then its text, colours already final). Images are plain
// colour or a sprite, showing their filled part, with rounded corners cut by a distance field
// in the fragment shader; texts are the layout's glyph quads over the font's coverage atlas,
// uploaded once per font. Consecutive quads that share a texture go in one draw call.
//
// Needs a current GL context (OpenGL 3.3 core, or WebGL2 in a browser: gl/GlApi.h) for its
// whole life; uploads through the renderer's texture cache, which must outlive it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"
#include "gl/Shader.h"

namespace df {
class World;
}

namespace df::gl {

class GpuTextures;

class UiRenderer {
 public:
  // Null, with `error` saying why, when the shader does not build.
  [[nodiscard]] static std::unique_ptr<UiRenderer> Create(GpuTextures& textures, std::string& error);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Draws every active canvas into the current viewport, which shows `screenSize` pixels of the
  // game's screen space. Blending must be on. Returns the number of draw calls.
  int Draw(World& world, Vec2 screenSize);
  // The stand-in for a phone's vibration: for a moment after each haptic pulse, a glow along
  // the screen's edges, coloured and sized by the pulse's kind, fading out over
  // kHapticCueSeconds of game time. Returns the number of draw calls.
  int DrawHapticCue(Vec2 screenSize);

  // Draws one quad over the whole viewport with each of `textures`, in the state Draw uses
  // (blending on, no depth test), so the renderer's first real UI frame builds nothing new.
  void WarmUp(const std::vector<unsigned>& textures);

  static constexpr double kHapticCueSeconds = 0.2;

 private:
  struct Vertex {
    float x, y;        // screen pixels
    float u, v;        // texture coordinates, GL convention
    float r, g, b, a;  // colour
    float lx, ly;      // position relative to the rounded rectangle's centre, pixels
    float hx, hy;      // the rounded rectangle's half size, pixels
    float radius;      // its corner radius, pixels (0: square)
  };
  explicit UiRenderer(GpuTextures& textures) : textures_(textures) {}
  void Quad(const UiRect& rect, float u0, float t0, float u1, float t1, const Vec4& color, const UiRect& shape,
            float radius);
  // Ends the current texture's run of quads.
  void EndRun();
  // Uploads every quad since Begin in one go, then draws the runs. A software renderer waits
  // for pending draws before a buffer they read is overwritten, so the quads are not uploaded
  // run by run. Returns the number of draw calls.
  int Flush();
  void Begin(Vec2 screenSize);

  GpuTextures& textures_;
  Shader shader_;
  unsigned vao_ = 0, vbo_ = 0;
  std::size_t capacity_ = 0;  // vertices the buffer holds
  std::vector<UiDrawItem> items_;
  // One draw: `count` vertices from `first` with one texture.
  struct Run {
    unsigned texture;
    int first;
    int count;
  };
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  unsigned batchTexture_ = 0;
};

}  // namespace df::gl
