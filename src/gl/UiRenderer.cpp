#include "gl/UiRenderer.h"

#include "gl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Time.h"
#include "engine/services/Haptics.h"
#include "engine/ui/TextLayout.h"
#include "gl/GpuTextures.h"

namespace df::gl {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The rounded rectangle's signed distance (negative inside) gives a one-pixel soft edge.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform float uPixelsPerUnit;
out vec4 fragColor;
void main() {
  vec4 c = uTextured ? texture(uTexture, vUv) * vColor : vColor;
  float radius = vShape.z;
  if (radius > 0.0) {
    vec2 q = abs(vLocal) - vShape.xy + vec2(radius);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    c.a *= clamp(0.5 - d * uPixelsPerUnit, 0.0, 1.0);
  }
  fragColor = c;
}
)";

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(GpuTextures& textures, std::string& error) {
  std::unique_ptr<UiRenderer> r(new UiRenderer(textures));
  if (!r->shader_.Build(kVertex, "", kFragment, error)) return nullptr;
  glGenVertexArrays(1, &r->vao_);
  glGenBuffers(1, &r->vbo_);
  glBindVertexArray(r->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
  constexpr GLsizei kStride = sizeof(Vertex);
  auto attribute = [&](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, x));
  attribute(1, 2, offsetof(Vertex, u));
  attribute(2, 4, offsetof(Vertex, r));
  attribute(3, 2, offsetof(Vertex, lx));
  attribute(4, 3, offsetof(Vertex, hx));
  glBindVertexArray(0);
  return r;
}

UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void UiRenderer::Quad(const UiRect& rect, float u0, float t0, float u1, float t1, const Vec4& color,
                      const UiRect& shape, float radius) {
  const Vec2 centre = shape.center();
  const float hx = 0.5f * shape.width, hy = 0.5f * shape.height;
  radius = std::clamp(radius, 0.0f, std::min(hx, hy));
  auto vertex = [&](float x, float y, float u, float t) {
    vertices_.push_back({x, y, u, t, color.r, color.g, color.b, color.a, x - centre.x, y - centre.y, hx, hy, radius});
  };
  // Two triangles; (u0, t0) at the lower-left corner, (u1, t1) at the upper-right one.
  vertex(rect.x, rect.y, u0, t0);
  vertex(rect.xMax(), rect.y, u1, t0);
  vertex(rect.xMax(), rect.yMax(), u1, t1);
  vertex(rect.x, rect.y, u0, t0);
  vertex(rect.xMax(), rect.yMax(), u1, t1);
  vertex(rect.x, rect.yMax(), u0, t1);
}

void UiRenderer::EndRun() {
  const int first = runs_.empty() ? 0 : runs_.back().first + runs_.back().count;
  const int count = static_cast<int>(vertices_.size()) - first;
  if (count > 0) runs_.push_back({batchTexture_, first, count});
}

int UiRenderer::Flush() {
  EndRun();
  if (vertices_.empty()) return 0;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (vertices_.size() > capacity_) capacity_ = std::max(vertices_.size(), 2 * capacity_);
  // A fresh store each time (the old one is let go, not waited on), then the quads into it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  for (const Run& run : runs_) {
    glBindTexture(GL_TEXTURE_2D, run.texture);
    // Plain colours skip the texture fetch (the white texture would change nothing), which
    // matters for the panels and the dimming that cover much of the screen.
    shader_.Set("uTextured", run.texture != textures_.white() ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
  }
  const int calls = static_cast<int>(runs_.size());
  vertices_.clear();
  runs_.clear();
  return calls;
}

void UiRenderer::Begin(Vec2 screenSize) {
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  shader_.Use();
  shader_.Set("uScreenSize", screenSize);
  shader_.Set("uTexture", 0);
  // Framebuffer pixels per screen pixel, so the soft edge stays one real pixel wide.
  shader_.Set("uPixelsPerUnit", static_cast<float>(viewport[3]) / std::max(screenSize.y, 1.0f));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  batchTexture_ = 0;
  vertices_.clear();
  runs_.clear();
}

int UiRenderer::Draw(World& world, Vec2 screenSize) {
  UiDrawList::Collect(world, items_);
  if (items_.empty()) return 0;
  Begin(screenSize);
  auto use = [&](unsigned texture) {
    if (texture == batchTexture_) return;
    EndRun();
    batchTexture_ = texture;
  };
  for (const UiDrawItem& item : items_) {
    if (item.kind == UiDrawItem::Kind::Image) {
      use(textures_.Get(item.sprite));
      // The draw list's v runs down from the top; uploaded images have their top row at t = 1.
      Quad(item.fillRect, item.u0, 1.0f - item.v1, item.u1, 1.0f - item.v0, item.color, item.rect, item.cornerRadius);
    } else if (item.layout && item.layout->font) {
      const Font& font = *item.layout->font;
      // The atlas goes up as it is stored, its top row at t = 0: the draw list's v is t.
      use(textures_.GetCoverage(item.layout->font, font.atlasWidth(), font.atlasHeight(), font.atlas().data()));
      for (const GlyphQuad& q : item.layout->quads) {
        Quad(q.rect, q.u0, q.v1, q.u1, q.v0, item.color, q.rect, 0.0f);
      }
    }
  }
  const int calls = Flush();
  glBindVertexArray(0);
  return calls;
}

void UiRenderer::WarmUp(const std::vector<unsigned>& textures) {
  const Vec2 screen(1.0f, 1.0f);
  Begin(screen);
  const UiRect whole{0, 0, 1, 1};
  for (const unsigned texture : textures) {
    batchTexture_ = texture;
    Quad(whole, 0, 0, 1, 1, Vec4(1, 1, 1, 0.5f), whole, 0.25f);
    EndRun();
  }
  Flush();
  glBindVertexArray(0);
}

}  // namespace df::gl

namespace df::gl {
namespace {

struct Cue {
  Vec3 color;
  float strength;  // 0..1: how wide and how bright
};

Cue CueFor(HapticKind kind) {
  switch (kind) {
    case HapticKind::Success: return {{0.35f, 0.95f, 0.45f}, 0.7f};
    case HapticKind::Warning: return {{1.0f, 0.75f, 0.2f}, 0.7f};
    case HapticKind::Failure: return {{1.0f, 0.3f, 0.3f}, 0.9f};
    case HapticKind::HeavyImpact: return {{1, 1, 1}, 0.9f};
    case HapticKind::RigidImpact: return {{1, 1, 1}, 0.8f};
    case HapticKind::MediumImpact: return {{1, 1, 1}, 0.6f};
    case HapticKind::SoftImpact: return {{1, 1, 1}, 0.45f};
    case HapticKind::LightImpact: return {{1, 1, 1}, 0.4f};
    case HapticKind::Selection: return {{1, 1, 1}, 0.3f};
    case HapticKind::None: break;
  }
  return {{0, 0, 0}, 0.0f};
}

}  // namespace

int UiRenderer::DrawHapticCue(Vec2 screenSize) {
  // A pulse the motor played needs no picture.
  if (Haptics::pulseCount() == 0 || Haptics::hasMotor()) return 0;
  const double age = Time::time() - Haptics::lastPulseTime();
  Cue cue = CueFor(Haptics::lastKind());
  if (age < 0.0 || age >= kHapticCueSeconds || cue.strength <= 0.0f) return 0;
  const float t = static_cast<float>(age / kHapticCueSeconds);
  float fade = 1.0f - t;
  if (Haptics::softCue()) {
    // Reduced flashing: a faint, greyed edge that swells and ebbs instead of a sudden flash.
    cue.color = glm::mix(cue.color, Vec3(0.55f, 0.6f, 0.7f), 0.6f);
    cue.strength *= 0.3f;
    fade = std::sin(t * 3.14159265f);
  }
  const float width = (0.01f + 0.02f * cue.strength) * std::min(screenSize.x, screenSize.y);
  const Vec4 color(cue.color, cue.strength * fade);
  Begin(screenSize);
  batchTexture_ = textures_.white();
  const UiRect none{};
  Quad({0, 0, screenSize.x, width}, 0, 0, 1, 1, color, none, 0);
  Quad({0, screenSize.y - width, screenSize.x, width}, 0, 0, 1, 1, color, none, 0);
  Quad({0, width, width, screenSize.y - 2 * width}, 0, 0, 1, 1, color, none, 0);
  Quad({screenSize.x - width, width, width, screenSize.y - 2 * width}, 0, 0, 1, 1, color, none, 0);
  const int calls = Flush();
  glBindVertexArray(0);
  return calls;
}

}  // namespace df::gl
