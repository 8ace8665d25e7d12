#pragma once
// Draws a World as the engine describes it: the sky, every enabled MeshRenderer of an active
// object (its RenderList) as seen by Camera::main() (opaque ones first, then see-through ones
// back to front), soft blob shadows under those that cast one, then the UI canvases on top,
// and last a brief glow along the edges after each haptic pulse (the desktop has no motor to
// feel it by).
//
// Lighting: one directional light with a sky/ground ambient and a little specular; distance fog
// fades into the sky's horizon colour. A material's colour multiplies its main texture; a
// colour alpha below 1 draws the surface see-through; texels with alpha below one half are cut
// out of opaque surfaces. A renderer with castsShadow set casts a blob shadow on the top of the
// highest renderer under it that casts none, fading with height.
//
// A renderer whose mesh bounds, placed by its object's pose, lie wholly outside the camera's
// view is not drawn (it still casts and takes shadows). It keeps its place in the frame's
// order, so leaving it out changes no pixel.
//
// The renderer only reads the World; it never changes game state, so drawing or not drawing a
// frame does not change a run. Needs a current GL context (OpenGL 3.3 core, or WebGL2 in a
// browser: gl/GlApi.h) for its whole life.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "gl/GpuMeshes.h"
#include "gl/GpuTextures.h"
#include "gl/Letterbox.h"
#include "gl/Shader.h"

namespace df {
class World;
}

namespace df::gl {

class UiRenderer;

// What the light and the sky look like.
struct Lighting {
  Vec3 lightDirection = glm::normalize(Vec3(0.55f, -0.8f, 0.35f));  // the way the light travels
  Vec3 lightColor{1.0f, 0.97f, 0.9f};
  Vec3 skyAmbient{0.46f, 0.5f, 0.6f};
  Vec3 groundAmbient{0.3f, 0.28f, 0.26f};
  Vec3 zenithColor{0.33f, 0.56f, 0.9f};
  Vec3 horizonColor{0.82f, 0.9f, 0.98f};
  Vec3 belowHorizonColor{0.72f, 0.78f, 0.84f};
  float fogStart = 35.0f;  // world units from the camera
  float fogEnd = 140.0f;
};

class Renderer {
 public:
  struct Stats {
    int drawCalls = 0;
    int opaque = 0;
    int transparent = 0;
    int shadows = 0;
    int triangles = 0;  // of the meshes drawn, each copy counted
    int culled = 0;     // renderers left out as wholly outside the picture
  };

  // Null, with `error` saying why, when the shaders do not build.
  [[nodiscard]] static std::unique_ptr<Renderer> Create(std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws `world` into `viewport` of the bound framebuffer. The game's screen space
  // (`screenSize` pixels, as Input reports it) is stretched over the viewport, so UI laid out
  // in screen pixels lands where the pointer sees it.
  void Draw(World& world, const Viewport& viewport, Vec2 screenSize);

  // Makes the first frames of play as quick as the rest. A software renderer builds the code
  // for each combination of shader, blend, depth, cull and texture sampling on its first
  // draw, which can take tens of milliseconds; this draws every combination Draw can use
  // once, into the lower-left pixel of the bound framebuffer (which the next frame clears),
  // and uploads the generated textures and the default fonts' atlases. Call once, before the
  // first frame is drawn; it takes a fraction of a second in software. Leaves the bound
  // framebuffer's lower-left pixel changed, so it belongs before a frame's clear.
  void WarmUp();

  [[nodiscard]] const Stats& lastStats() const noexcept { return stats_; }
  Lighting lighting;

 private:
  struct Item;
  struct Caster;
  // What the main camera sees this frame.
  struct View {
    Mat4 view{1.0f};
    Mat4 viewProjection{1.0f};
    float pixelsPerUnitAtOne = 1.0f;  // pixels that one world unit covers at a depth of one unit
    float nearClipPlane = 0.0f;
    Vec3 eye{0.0f};
  };
  // What one drawn copy of a mesh needs, as the vertex shader reads it per instance.
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
  };
  // One instanced draw: `count` instances from `first` in the frame's instance buffer.
  struct Batch {
    unsigned vao = 0;
    int indexCount = 0;
    unsigned texture = 0;
    bool mirrored = false;
    int first = 0;
    int count = 0;
    Shader* shader = nullptr;
  };
  Renderer();
  // The stages of a frame seen from a camera, in order: the items and shadow casters from the
  // World's render list; the items sorted into the draw lists; the draw lists grouped into
  // instanced batches; the batches drawn.
  void Collect(const World& world, const View& v);
  void Sort();
  void BuildBatches();
  void Submit(const View& v);
  void DrawSky(const Mat4& inverseViewProjection);
  void AddBatches(const std::vector<const Item*>& items, Shader& shader, bool keepOrder);
  void AddInstance(const Mat4& model, const Vec4& color);
  void AddShadows(const std::vector<Caster>& casters, const std::vector<Item>& items);
  void DrawBatch(const Batch& batch);
  // The GL state of each stage of a frame, shared by Draw and WarmUp so that what is warmed up
  // is exactly what is drawn.
  void SetMeshUniforms(const Mat4& viewProjection, Vec3 cameraPosition);
  void BeginOpaque();
  void BeginBlended();
  void DrawShadowBatch(const Batch& batch);
  static void BeginUi();

  std::array<std::shared_ptr<const Mesh>, 5> coarse_;  // by MeshKind
  std::array<std::shared_ptr<const Mesh>, 5> medium_;  // by MeshKind
  Shader solid_;   // lit surfaces, and blob shadows
  Shader cutout_;  // lit surfaces whose clear texels are cut out
  Shader sky_;
  GpuMeshes meshes_;
  GpuTextures textures_;
  std::unique_ptr<UiRenderer> ui_;
  unsigned emptyVao_ = 0;
  Stats stats_;
  int frame_ = 0;
  // The frame's draws, rebuilt each frame (kept to reuse their storage).
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  std::size_t opaqueBatches_ = 0;  // batches_ up to here are opaque, the rest see-through
  std::vector<Item> items_;
  std::vector<Caster> casters_;
  std::vector<const Item*> solidItems_, cutoutItems_, transparentItems_;
  // AddBatches' grouping: each batch's items and its key (vertex array, texture, facing).
  std::vector<std::vector<const Item*>> groups_;
  std::vector<std::tuple<unsigned, unsigned, bool>> groupKeys_;
  std::optional<Batch> shadowBatch_;
  unsigned instanceBuffer_ = 0;
  // What is bound while a frame's meshes are drawn.
  unsigned boundTexture_ = 0;
  bool mirrored_ = false;
  const Shader* usedShader_ = nullptr;
};

}  // namespace df::gl
