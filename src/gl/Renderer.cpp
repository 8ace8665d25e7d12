#include "gl/Renderer.h"

#include "gl/GlApi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/Texture.h"
#include "engine/render/ViewVolume.h"
#include "engine/ui/Font.h"
#include "gl/UiRenderer.h"

namespace df::gl {
namespace {

// Light and fog are worked out per vertex (a software rasteriser pays for every instruction of
// every pixel; directional light on these shapes looks the same either way), the texture per
// pixel. The colour is one per copy, not interpolated.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;   // per instance: locations 3 to 6
layout(location = 7) in mat3 iNormal;  // per instance: locations 7 to 9
layout(location = 10) in vec4 iColor;  // per instance
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
out vec2 vUv;
out vec3 vLight;
out vec3 vSpecular;
out float vFog;
flat out vec4 vColor;
uniform vec2 uFogRange;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(iNormal * aNormal);
  vColor = iColor;
  vec3 toLight = -uLightDirection;
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 toEye = normalize(uCameraPosition - world.xyz);
  float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0) * 0.18 : 0.0;
  vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uLightColor * diffuse * 0.62;
  vSpecular = uLightColor * specular;
  vFog = smoothstep(uFogRange.x, uFogRange.y, distance(uCameraPosition, world.xyz));
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// uMode 0: a lit surface. uMode 1: a blob shadow, dark in the middle and clear at the rim.
// Built twice: with CUTOUT defined, texels below half alpha are cut out (only for textures that
// have such texels: a shader that may discard loses the early depth test).
constexpr const char* kMeshFragment = R"(
in vec2 vUv;
in vec3 vLight;
in vec3 vSpecular;
in float vFog;
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform bool uTextured;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    float r = length(vUv - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.0, 1.0, r);
    fragColor = vec4(0.0, 0.0, 0.0, vColor.a * a * a);
    return;
  }
  vec4 base = uTextured ? texture(uTexture, vUv) * vColor : vColor;
#ifdef CUTOUT
  if (base.a < 0.5) discard;
#endif
  vec3 rgb = base.rgb * vLight + vSpecular;
  fragColor = vec4(mix(rgb, uFogColor, vFog), base.a);
}
)";

// A triangle over the whole viewport; the colour follows the height of the view ray. The ray's
// direction is linear across the screen, so it is worked out at the corners only.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
  float h = vDirection.y * inversesqrt(dot(vDirection, vDirection));
  float up = sqrt(clamp(h, 0.0, 1.0));
  vec3 above = mix(uHorizon, uZenith, up);
  vec3 below = mix(uHorizon, uBelow, clamp(-h * 4.0, 0.0, 1.0));
  fragColor = vec4(h >= 0.0 ? above : below, 1.0);
}
)";

struct Bounds {
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{std::numeric_limits<float>::lowest()};
};

Bounds WorldBounds(const Mesh& mesh, const Mat4& model) {
  Bounds b;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                      (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
    const Vec3 p(model * Vec4(corner, 1.0f));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

}  // namespace

struct Renderer::Item {
  const MeshRenderer* renderer;
  const std::shared_ptr<const Mesh>* mesh;  // the renderer's, or a coarser cut of it
  Mat4 model;
  Bounds bounds;
  float viewDepth;
  bool castsShadow;  // a caster is never the ground of a shadow
  bool inView;       // some of it may be in the picture (the rest still casts and takes shadows)
  unsigned texture;  // the main texture as uploaded
  bool clear;        // it has cut-out texels
};

struct Renderer::Caster {
  Vec3 centre;
  float bottom;
  float radius;
};

// A round shape whose bounding radius on screen is below these many pixels is drawn from its
// coarse or its medium cut.
constexpr float kCoarseBelowPixels = 40.0f;
constexpr float kMediumBelowPixels = 110.0f;

Renderer::Renderer() {
  for (std::size_t k = 0; k < coarse_.size(); ++k) {
    coarse_[k] = Mesh::Primitive(static_cast<MeshKind>(k), MeshDetail::Coarse);
    medium_[k] = Mesh::Primitive(static_cast<MeshKind>(k), MeshDetail::Medium);
  }
}

Renderer::~Renderer() {
  ui_.reset();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->solid_.Build(kMeshVertex, "", kMeshFragment, error)) return nullptr;
  if (!r->cutout_.Build(kMeshVertex, "#define CUTOUT\n", kMeshFragment, error)) return nullptr;
  if (!r->sky_.Build(kSkyVertex, "", kSkyFragment, error)) return nullptr;
  r->ui_ = UiRenderer::Create(r->textures_, error);
  if (!r->ui_) return nullptr;
  glGenVertexArrays(1, &r->emptyVao_);
  glGenBuffers(1, &r->instanceBuffer_);
  return r;
}

void Renderer::DrawSky(const Mat4& inverseViewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.Use();
  sky_.Set("uInverseViewProjection", inverseViewProjection);
  sky_.Set("uZenith", lighting.zenithColor);
  sky_.Set("uHorizon", lighting.horizonColor);
  sky_.Set("uBelow", lighting.belowHorizonColor);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void Renderer::AddBatches(const std::vector<const Item*>& items, Shader& shader, bool keepOrder) {
  // Items that share a mesh, a texture and a facing become one instanced draw. Opaque batches
  // go in the order of their nearest item (their items near to far within); see-through ones
  // only merge with their neighbours, so the back-to-front order holds.
  // The group lists are kept from frame to frame (cleared, not freed), so a frame allocates
  // nothing here once the scene has settled.
  auto& keys = groupKeys_;
  keys.clear();
  std::size_t groupCount = 0;
  const std::size_t start = batches_.size();
  for (const Item* item : items) {
    const GpuMeshes::Entry& gpu = meshes_.Get(*item->mesh);
    const bool mirrored = glm::determinant(glm::mat3(item->model)) < 0.0f;
    const auto key = std::make_tuple(gpu.vao, item->texture, mirrored);
    std::size_t at = keys.size();
    if (keepOrder) {
      if (!keys.empty() && keys.back() == key) at = keys.size() - 1;
    } else {
      at = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    }
    if (at == keys.size()) {
      keys.push_back(key);
      if (groupCount == groups_.size()) groups_.emplace_back();
      groups_[groupCount++].clear();
      batches_.push_back({gpu.vao, gpu.indexCount, item->texture, mirrored, 0, 0, &shader});
    }
    groups_[at].push_back(item);
  }
  // Only the copies in the picture are drawn; a batch left with none is dropped.
  std::size_t kept = start;
  for (std::size_t g = 0; g < groupCount; ++g) {
    Batch batch = batches_[start + g];
    batch.first = static_cast<int>(instances_.size());
    for (const Item* item : groups_[g]) {
      if (!item->inView) continue;
      AddInstance(item->model, item->renderer->renderedMaterial().color);
      ++batch.count;
    }
    if (batch.count > 0) batches_[kept++] = batch;
  }
  batches_.resize(kept);
}

void Renderer::AddInstance(const Mat4& model, const Vec4& color) {
  Instance in{};
  // The normal matrix as the cofactor matrix: the inverse transpose up to a scale (the shader
  // normalises), and still right for a copy squashed flat to scale 0, which has no inverse.
  const glm::mat3 m(model);
  glm::mat3 normal(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
  if (glm::determinant(m) < 0.0f) normal = -normal;
  std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
  std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
  std::memcpy(in.color, glm::value_ptr(color), sizeof in.color);
  instances_.push_back(in);
}

void Renderer::DrawBatch(const Batch& batch) {
  if (batch.shader != usedShader_) {
    batch.shader->Use();
    usedShader_ = batch.shader;
  }
  if (batch.texture != boundTexture_) {
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    boundTexture_ = batch.texture;
  }
  // Plain colours skip the texture fetch (the white texture would change nothing).
  batch.shader->Set("uTextured", batch.texture != textures_.white() ? 1 : 0);
  // A mirrored object (an odd number of negative scales) turns its triangles inside out.
  if (batch.mirrored != mirrored_) {
    glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
    mirrored_ = batch.mirrored;
  }
  glBindVertexArray(batch.vao);
  // The per-instance attributes read this batch's run of the frame's instance buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t base = static_cast<std::size_t>(batch.first) * sizeof(Instance);
  constexpr GLsizei kStride = sizeof(Instance);
  for (int column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(3 + column);
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + column * 4 * sizeof(float)));
    glVertexAttribDivisor(3 + column, 1);
  }
  for (int column = 0; column < 3; ++column) {
    glEnableVertexAttribArray(7 + column);
    glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + offsetof(Instance, normal) + column * 3 * sizeof(float)));
    glVertexAttribDivisor(7 + column, 1);
  }
  glEnableVertexAttribArray(10);
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(10, 1);
  glDrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
  ++stats_.drawCalls;
  stats_.triangles += batch.indexCount / 3 * batch.count;
}

void Renderer::AddShadows(const std::vector<Caster>& casters, const std::vector<Item>& items) {
  if (casters.empty()) return;
  const GpuMeshes::Entry& gpu = meshes_.Get(Mesh::Primitive(MeshKind::Plane));
  Batch batch{gpu.vao, gpu.indexCount, textures_.white(), false, static_cast<int>(instances_.size()), 0, &solid_};
  for (const Caster& c : casters) {
    // The ground is the highest top of a resting surface under the body's centre.
    float ground = std::numeric_limits<float>::lowest();
    for (const Item& item : items) {
      if (item.castsShadow) continue;
      const Bounds& b = item.bounds;
      if (c.centre.x < b.min.x || c.centre.x > b.max.x || c.centre.z < b.min.z || c.centre.z > b.max.z) continue;
      if (b.max.y <= c.bottom + 0.05f) ground = std::max(ground, b.max.y);
    }
    if (ground == std::numeric_limits<float>::lowest()) continue;
    const float height = std::max(0.0f, c.bottom - ground);
    const float fade = std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    const float size = 2.2f * c.radius * (1.0f + 0.25f * height);
    AddInstance(glm::scale(glm::translate(Mat4(1.0f), Vec3(c.centre.x, ground + 0.01f, c.centre.z)),
                           Vec3(size, 1.0f, size)),
                Vec4(0, 0, 0, 0.5f * fade));
    ++batch.count;
  }
  stats_.shadows = batch.count;
  if (batch.count > 0) shadowBatch_ = batch;
}

void Renderer::SetMeshUniforms(const Mat4& viewProjection, Vec3 cameraPosition) {
  for (Shader* shader : {&cutout_, &solid_}) {
    shader->Use();
    shader->Set("uViewProjection", viewProjection);
    shader->Set("uTexture", 0);
    shader->Set("uMode", 0);
    shader->Set("uLightDirection", glm::normalize(lighting.lightDirection));
    shader->Set("uLightColor", lighting.lightColor);
    shader->Set("uSkyAmbient", lighting.skyAmbient);
    shader->Set("uGroundAmbient", lighting.groundAmbient);
    shader->Set("uCameraPosition", cameraPosition);
    shader->Set("uFogColor", lighting.horizonColor);
    shader->Set("uFogRange", Vec2(lighting.fogStart, lighting.fogEnd));
  }
}

void Renderer::BeginOpaque() {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFrontFace(GL_CCW);
  boundTexture_ = 0;
  mirrored_ = false;
  usedShader_ = nullptr;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

// Shadows and see-through surfaces blend over what is drawn and leave the depth alone.
void Renderer::BeginBlended() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
}

void Renderer::DrawShadowBatch(const Batch& batch) {
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  solid_.Use();
  usedShader_ = &solid_;
  solid_.Set("uMode", 1);
  DrawBatch(batch);
  solid_.Set("uMode", 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::BeginUi() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::WarmUp() {
  // Every texture a surface may be drawn with: the generated ones themselves, and stand-ins for
  // image files with each kind of sampling a file can get (sides a power of two or not).
  std::vector<std::shared_ptr<const Texture>> stand;
  for (const std::string& name : Texture::GeneratedNames()) stand.push_back(Texture::Generated(name));
  stand.push_back(Texture::Solid(Vec4(1.0f), 4, 4));
  stand.push_back(Texture::Solid(Vec4(1.0f), 3, 5));
  std::vector<unsigned> surfaces{textures_.white(), textures_.magenta()};
  for (const auto& texture : stand) surfaces.push_back(textures_.Get(texture));
  std::vector<unsigned> ui = surfaces;
  for (const bool bold : {false, true}) {
    for (const bool large : {false, true}) {
      if (const auto font = Font::Default(bold, large)) {
        ui.push_back(textures_.GetCoverage(font, font->atlasWidth(), font->atlasHeight(), font->atlas().data()));
      }
    }
  }

  glViewport(0, 0, 1, 1);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  // With no camera transform, a flat box over the whole view, mirrored or not, and a plane
  // turned to face the view: each covers the one pixel drawn.
  SetMeshUniforms(Mat4(1.0f), Vec3(0.0f, 0.0f, 5.0f));
  const GpuMeshes::Entry& box = meshes_.Get(Mesh::Primitive(MeshKind::Box));
  const GpuMeshes::Entry& plane = meshes_.Get(Mesh::Primitive(MeshKind::Plane));
  instances_.clear();
  AddInstance(glm::scale(Mat4(1.0f), Vec3(4.0f, 4.0f, 0.5f)), Vec4(1.0f));
  AddInstance(glm::scale(Mat4(1.0f), Vec3(-4.0f, 4.0f, 0.5f)), Vec4(1.0f));
  AddInstance(glm::scale(glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0)), Vec3(4.0f)),
              Vec4(0, 0, 0, 0.5f));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);
  auto surfaceBatches = [&](Shader& shader) {
    for (const unsigned texture : surfaces) {
      for (const bool mirrored : {false, true}) {
        DrawBatch({box.vao, box.indexCount, texture, mirrored, mirrored ? 1 : 0, 1, &shader});
      }
    }
  };
  BeginOpaque();
  surfaceBatches(solid_);
  surfaceBatches(cutout_);
  DrawSky(Mat4(1.0f));
  usedShader_ = &sky_;
  BeginBlended();
  DrawShadowBatch({plane.vao, plane.indexCount, textures_.white(), false, 2, 1, &solid_});
  glEnable(GL_CULL_FACE);
  surfaceBatches(solid_);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  BeginUi();
  ui_->WarmUp(ui);
  glDisable(GL_BLEND);

  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  instances_.clear();
  stats_ = {};
}

// A frame: the sky's colour clears the viewport; then, seen from the main camera, the
// renderers are collected from the World's render list, sorted into the order they are drawn
// in, grouped into instanced batches, and submitted to GL; the UI goes over them.
void Renderer::Draw(World& world, const Viewport& viewport, Vec2 screenSize) {
  stats_ = {};
  if (++frame_ % 600 == 0) {  // let go of what dead meshes and textures held, now and then
    meshes_.Sweep();
    textures_.Sweep();
  }
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  glClearColor(lighting.horizonColor.r, lighting.horizonColor.g, lighting.horizonColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (const Camera* camera = Camera::main()) {
    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(std::max(viewport.height, 1));
    View v;
    v.view = camera->ViewMatrix();
    v.viewProjection = camera->ProjectionMatrix(aspect) * v.view;
    v.pixelsPerUnitAtOne = static_cast<float>(viewport.height) /
                           (2.0f * std::tan(0.5f * camera->fieldOfView * math::kDeg2Rad));
    v.nearClipPlane = camera->nearClipPlane;
    v.eye = camera->transform().position();
    Collect(world, v);
    Sort();
    BuildBatches();
    Submit(v);
  }

  BeginUi();
  stats_.drawCalls += ui_->Draw(world, screenSize);
  stats_.drawCalls += ui_->DrawHapticCue(screenSize);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// One item per object with an enabled renderer that has a mesh (its first such renderer), in
// the World's order, placed and measured as the camera sees it; and one shadow caster per item
// whose renderer casts a shadow.
void Renderer::Collect(const World& world, const View& v) {
  items_.clear();
  casters_.clear();
  const GameObject* last = nullptr;
  for (const MeshRenderer* renderer : RenderList::Of(world)) {
    const GameObject& go = renderer->gameObject();
    if (&go == last || !renderer->mesh || World::IsDying(go)) continue;
    last = &go;
    const Mat4 model = go.transform().localToWorldMatrix();
    const Mesh& shape = *renderer->mesh;
    const bool inView = BoxMayBeInView(v.viewProjection * model, shape.boundsMin, shape.boundsMax);
    const Bounds bounds = WorldBounds(shape, model);
    const Vec3 centre = 0.5f * (bounds.min + bounds.max);
    const float depth = (v.view * Vec4(centre, 1.0f)).z;
    // Round shapes that cover few pixels are drawn from a coarser cut: the difference does
    // not show, and a software rasteriser pays for every triangle.
    const std::shared_ptr<const Mesh>* mesh = &renderer->mesh;
    if (const auto kind = Mesh::PrimitiveKind(renderer->mesh.get()); kind && *kind != MeshKind::Box) {
      const float pixels = 0.5f * glm::length(bounds.max - bounds.min) * v.pixelsPerUnitAtOne /
                           std::max(depth, v.nearClipPlane);
      if (pixels < kCoarseBelowPixels) {
        mesh = &coarse_[static_cast<std::size_t>(*kind)];
      } else if (pixels < kMediumBelowPixels) {
        mesh = &medium_[static_cast<std::size_t>(*kind)];
      }
    }
    bool clear = false;
    const unsigned texture = textures_.Get(renderer->renderedMaterial().mainTexture, &clear);
    const bool casts = renderer->castsShadow;
    items_.push_back({renderer, mesh, model, bounds, depth, casts, inView, texture, clear});
    if (casts) {
      const Vec3 extent = bounds.max - bounds.min;
      casters_.push_back({centre, bounds.min.y, 0.5f * std::max(extent.x, extent.z)});
    }
  }
}

// Opaque surfaces near to far, so hidden pixels fail the depth test before any shading;
// those with cut-out texels after the rest; see-through ones far to near.
void Renderer::Sort() {
  std::vector<const Item*>& solid = solidItems_;
  std::vector<const Item*>& cutout = cutoutItems_;
  std::vector<const Item*>& transparent = transparentItems_;
  solid.clear();
  cutout.clear();
  transparent.clear();
  // Items out of the picture keep their place in the lists and in the grouping, and only
  // their copies are left out: the draws keep the order they would have with every item, so
  // what is drawn is the same to the pixel (surfaces at equal depth keep which one wins).
  for (const Item& item : items_) {
    if (!item.inView) ++stats_.culled;
    if (item.renderer->renderedMaterial().color.a < 1.0f) {
      transparent.push_back(&item);
    } else {
      (item.clear ? cutout : solid).push_back(&item);
    }
  }
  auto nearFirst = [](const Item* a, const Item* b) { return a->viewDepth < b->viewDepth; };
  std::sort(solid.begin(), solid.end(), nearFirst);
  std::sort(cutout.begin(), cutout.end(), nearFirst);
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Item* a, const Item* b) { return a->viewDepth > b->viewDepth; });
}

// The frame's instances and batches: opaque ones, then the shadows, then see-through ones.
void Renderer::BuildBatches() {
  instances_.clear();
  batches_.clear();
  shadowBatch_.reset();
  AddBatches(solidItems_, solid_, false);
  AddBatches(cutoutItems_, cutout_, false);
  opaqueBatches_ = batches_.size();
  AddShadows(casters_, items_);
  AddBatches(transparentItems_, solid_, true);
  auto drawn = [](const std::vector<const Item*>& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const Item* i) { return i->inView; }));
  };
  stats_.opaque = drawn(solidItems_) + drawn(cutoutItems_);
  stats_.transparent = drawn(transparentItems_);
}

void Renderer::Submit(const View& v) {
  SetMeshUniforms(v.viewProjection, v.eye);
  // The frame's instances in one upload (a fresh store each frame: nothing waits on the last).
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);

  BeginOpaque();
  for (std::size_t i = 0; i < opaqueBatches_; ++i) DrawBatch(batches_[i]);
  // The sky fills only what no surface covered.
  DrawSky(glm::inverse(v.viewProjection));
  usedShader_ = &sky_;

  BeginBlended();
  if (shadowBatch_) DrawShadowBatch(*shadowBatch_);
  glEnable(GL_CULL_FACE);  // the sky and the shadows turned it off
  for (std::size_t i = opaqueBatches_; i < batches_.size(); ++i) DrawBatch(batches_[i]);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
}

}  // namespace df::gl
