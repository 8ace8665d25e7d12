#include "gl/Renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "gl/UiRenderer.h"

namespace df::gl {
namespace {

// Light is worked out per vertex (a software rasteriser pays for every instruction of every
// pixel; directional light on these shapes looks the same either way), the texture and the fog
// per pixel.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
out vec2 vUv;
out vec3 vLight;
out vec3 vSpecular;
out float vDistance;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 toLight = -uLightDirection;
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 toEye = normalize(uCameraPosition - world.xyz);
  float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0) * 0.18 : 0.0;
  vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uLightColor * diffuse * 0.62;
  vSpecular = uLightColor * specular;
  vDistance = distance(uCameraPosition, world.xyz);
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
in float vDistance;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uMode;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    float r = length(vUv - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.0, 1.0, r);
    fragColor = vec4(0.0, 0.0, 0.0, uColor.a * a * a);
    return;
  }
  vec4 base = texture(uTexture, vUv) * uColor;
#ifdef CUTOUT
  if (base.a < 0.5) discard;
#endif
  vec3 rgb = base.rgb * vLight + vSpecular;
  float fog = smoothstep(uFogRange.x, uFogRange.y, vDistance);
  fragColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

// A triangle over the whole viewport; the colour follows the height of the view ray. The ray's
// direction is linear across the screen, so it is worked out at the corners only.
constexpr const char* kSkyVertex = R"(#version 330 core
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

constexpr const char* kSkyFragment = R"(#version 330 core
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
  bool moving;
  unsigned texture;  // the main texture as uploaded
  bool clear;        // it has cut-out texels
};

struct Renderer::Caster {
  Vec3 centre;
  float bottom;
  float radius;
};

// A round shape whose on-screen radius is below this many pixels is drawn from its coarse cut.
constexpr float kCoarseBelowPixels = 40.0f;

Renderer::Renderer() {
  for (std::size_t k = 0; k < coarse_.size(); ++k) coarse_[k] = Mesh::CoarsePrimitive(static_cast<MeshKind>(k));
}

Renderer::~Renderer() {
  ui_.reset();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->solid_.Build(kMeshVertex, "#version 330 core\n", kMeshFragment, error)) return nullptr;
  if (!r->cutout_.Build(kMeshVertex, "#version 330 core\n#define CUTOUT\n", kMeshFragment, error)) return nullptr;
  if (!r->sky_.Build(kSkyVertex, "", kSkyFragment, error)) return nullptr;
  r->ui_ = UiRenderer::Create(r->textures_, error);
  if (!r->ui_) return nullptr;
  glGenVertexArrays(1, &r->emptyVao_);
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

void Renderer::DrawItem(Shader& shader, const Item& item) {
  const Material& material = item.renderer->renderedMaterial();
  const GpuMeshes::Entry& gpu = meshes_.Get(*item.mesh);
  shader.Set("uModel", item.model);
  shader.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(item.model))));
  shader.Set("uColor", material.color);
  // State changes cost a software rasteriser more than the draw itself: skip the repeated ones.
  const unsigned texture = item.texture;
  if (texture != boundTexture_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
  }
  // A mirrored object (an odd number of negative scales) turns its triangles inside out.
  const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
  if (mirrored != mirrored_) {
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    mirrored_ = mirrored;
  }
  if (gpu.vao != boundVao_) {
    glBindVertexArray(gpu.vao);
    boundVao_ = gpu.vao;
  }
  glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

void Renderer::DrawShadows(const std::vector<Caster>& casters, const std::vector<Item>& items) {
  if (casters.empty()) return;
  const auto plane = Mesh::Primitive(MeshKind::Plane);
  const GpuMeshes::Entry& gpu = meshes_.Get(plane);
  solid_.Set("uMode", 1);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  glBindVertexArray(gpu.vao);
  boundVao_ = gpu.vao;
  mirrored_ = false;
  for (const Caster& c : casters) {
    // The ground is the highest top of a resting surface under the body's centre.
    float ground = std::numeric_limits<float>::lowest();
    for (const Item& item : items) {
      if (item.moving) continue;
      const Bounds& b = item.bounds;
      if (c.centre.x < b.min.x || c.centre.x > b.max.x || c.centre.z < b.min.z || c.centre.z > b.max.z) continue;
      if (b.max.y <= c.bottom + 0.05f) ground = std::max(ground, b.max.y);
    }
    if (ground == std::numeric_limits<float>::lowest()) continue;
    const float height = std::max(0.0f, c.bottom - ground);
    const float fade = std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    const float size = 2.2f * c.radius * (1.0f + 0.25f * height);
    const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), Vec3(c.centre.x, ground + 0.01f, c.centre.z)),
                                  Vec3(size, 1.0f, size));
    solid_.Set("uModel", model);
    solid_.Set("uColor", Vec4(0, 0, 0, 0.5f * fade));
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.shadows;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  solid_.Set("uMode", 0);
}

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

  const Camera* camera = Camera::main();
  if (camera) {
    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(std::max(viewport.height, 1));
    const Mat4 view = camera->ViewMatrix();
    const Mat4 viewProjection = camera->ProjectionMatrix(aspect) * view;
    // Pixels that one world unit covers at a depth of one unit.
    const float pixelsPerUnitAtOne = static_cast<float>(viewport.height) /
                                     (2.0f * std::tan(0.5f * camera->fieldOfView * math::kDeg2Rad));
    std::vector<Item> items;
    std::vector<Caster> casters;
    for (const auto& go : world.objects()) {
      if (!go->activeInHierarchy() || World::IsDying(*go)) continue;
      const MeshRenderer* renderer = nullptr;
      bool moving = false;
      for (const auto& c : go->components()) {
        if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
          if (!renderer && mr->enabled() && mr->mesh) renderer = mr;
        } else if (auto* body = dynamic_cast<const Rigidbody*>(c.get())) {
          moving = moving || (body->enabled() && !body->isKinematic);
        }
      }
      if (!renderer) continue;
      const Mat4 model = go->transform().localToWorldMatrix();
      const Bounds bounds = WorldBounds(*renderer->mesh, model);
      const Vec3 centre = 0.5f * (bounds.min + bounds.max);
      const float depth = (view * Vec4(centre, 1.0f)).z;
      // Round shapes that cover few pixels are drawn from a coarser cut: the difference does
      // not show, and a software rasteriser pays for every triangle.
      const std::shared_ptr<const Mesh>* mesh = &renderer->mesh;
      if (const auto kind = Mesh::PrimitiveKind(renderer->mesh.get()); kind && *kind != MeshKind::Box) {
        const float radius = 0.5f * glm::length(bounds.max - bounds.min);
        if (radius * pixelsPerUnitAtOne < kCoarseBelowPixels * std::max(depth, camera->nearClipPlane)) {
          mesh = &coarse_[static_cast<std::size_t>(*kind)];
        }
      }
      bool clear = false;
      const unsigned texture = textures_.Get(renderer->renderedMaterial().mainTexture, &clear);
      items.push_back({renderer, mesh, model, bounds, depth, moving, texture, clear});
      if (moving) {
        const Vec3 extent = bounds.max - bounds.min;
        casters.push_back({centre, bounds.min.y, 0.5f * std::max(extent.x, extent.z)});
      }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    boundTexture_ = boundVao_ = 0;
    mirrored_ = false;
    for (Shader* shader : {&cutout_, &solid_}) {
      shader->Use();
      shader->Set("uViewProjection", viewProjection);
      shader->Set("uTexture", 0);
      shader->Set("uMode", 0);
      shader->Set("uLightDirection", glm::normalize(lighting.lightDirection));
      shader->Set("uLightColor", lighting.lightColor);
      shader->Set("uSkyAmbient", lighting.skyAmbient);
      shader->Set("uGroundAmbient", lighting.groundAmbient);
      shader->Set("uCameraPosition", camera->transform().position());
      shader->Set("uFogColor", lighting.horizonColor);
      shader->Set("uFogRange", Vec2(lighting.fogStart, lighting.fogEnd));
    }

    // Opaque surfaces near to far, so hidden pixels fail the depth test before any shading;
    // those with cut-out texels after the rest.
    std::vector<const Item*> solid, cutout, transparent;
    for (const Item& item : items) {
      if (item.renderer->renderedMaterial().color.a < 1.0f) {
        transparent.push_back(&item);
      } else {
        (item.clear ? cutout : solid).push_back(&item);
      }
    }
    auto nearFirst = [](const Item* a, const Item* b) { return a->viewDepth < b->viewDepth; };
    std::sort(solid.begin(), solid.end(), nearFirst);
    std::sort(cutout.begin(), cutout.end(), nearFirst);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (const Item* item : solid) DrawItem(solid_, *item);
    if (!cutout.empty()) {
      cutout_.Use();
      for (const Item* item : cutout) DrawItem(cutout_, *item);
    }
    stats_.opaque = static_cast<int>(solid.size() + cutout.size());
    // The sky fills only what no surface covered.
    DrawSky(glm::inverse(viewProjection));
    boundVao_ = emptyVao_;

    // Shadows and see-through surfaces blend over what is drawn and leave the depth alone.
    solid_.Use();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawShadows(casters, items);
    glEnable(GL_CULL_FACE);
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item* a, const Item* b) { return a->viewDepth > b->viewDepth; });
    for (const Item* item : transparent) DrawItem(solid_, *item);
    stats_.transparent = static_cast<int>(transparent.size());
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  stats_.drawCalls += ui_->Draw(world, screenSize);
  stats_.drawCalls += ui_->DrawHapticCue(screenSize);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace df::gl
