/*
 * Builds the matrices that take world points to the screen and back, and picks the camera to draw
 * from. A point goes through the view matrix, the projection, a divide by w and a scale to pixels;
 * rays run the inverse of the same matrices, so both directions agree. A list shared by all
 * cameras, filled by the constructors and emptied by the destructor, lets main() skip its scene
 * search when the current world holds none.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace df {
namespace {
float Aspect(float width, float height) { return width > 0.0f && height > 0.0f ? width / height : 1.0f; }

// Every camera there is, of every world; only the main thread touches it.
std::vector<const Camera*>& Every() {
  static std::vector<const Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::Camera() { Every().push_back(this); }

// A copy must register itself too, or AnyIn would miss it and main() could return null although a
// camera exists.
Camera::Camera(const Camera& other)
    : Component(other), fieldOfView(other.fieldOfView), nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane) {
  Every().push_back(this);
}

Camera::~Camera() { std::erase(Every(), this); }

bool Camera::AnyIn(const World& world) {
  for (const Camera* c : Every()) {
    if (c->attached() && &c->gameObject().world() == &world) return true;
  }
  return false;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // The inverse of "rotate, then move to the camera's place", without its scale.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1.0f), -t.position());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value.
  float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad;
  aspect = aspect > 0.0f ? aspect : 1.0f;
  // For example, 60 degrees at aspect 0.45 gives tan(30°) × 0.5625 ÷ 0.45 ≈ 0.722, so the vertical
  // field widens to about 71.6 degrees.
  if (aspect < kLayoutAspect) {
    // The same tangent of the half width as at the layout aspect, over the narrower aspect.
    fov = std::min(2.0f * std::atan(std::tan(fov / 2.0f) * kLayoutAspect / aspect), 179.0f * math::kDeg2Rad);
  }
  return glm::perspectiveLH_NO(fov, aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, float screenWidth, float screenHeight) const {
  const Mat4 view = ViewMatrix();
  const Vec4 viewPoint = view * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix(Aspect(screenWidth, screenHeight)) * viewPoint;
  // Here w is the view depth, which is zero for a point level with the camera; the floor avoids
  // dividing by it.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x + 1.0f) * 0.5f * screenWidth, (ndc.y + 1.0f) * 0.5f * screenHeight, viewPoint.z};
}

namespace {

// The ray through `screen` for the inverse of a camera's projection times its view.
Ray Unprojected(const Mat4& inverse, Vec2 screen, float screenWidth, float screenHeight) {
  // Maps pixels to -1..1: x = 270 on a 1080 wide screen gives -0.5. A screen without size uses the
  // centre.
  const Vec2 ndc(screenWidth > 0.0f ? screen.x / screenWidth * 2.0f - 1.0f : 0.0f,
                 screenHeight > 0.0f ? screen.y / screenHeight * 2.0f - 1.0f : 0.0f);
  auto unproject = [&](float depth) {
    const Vec4 p = inverse * Vec4(ndc, depth, 1.0f);
    return Vec3(p) / p.w;
  };
  // Depths -1 and 1 are the near and far planes in this projection's clip space.
  const Vec3 nearPoint = unproject(-1.0f);
  const Vec3 farPoint = unproject(1.0f);
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace

Ray Camera::ScreenPointToRay(Vec2 screen, float screenWidth, float screenHeight) const {
  const Mat4 inverse =
      glm::inverse(ProjectionMatrix(Aspect(screenWidth, screenHeight)) * ViewMatrix());
  return Unprojected(inverse, screen, screenWidth, screenHeight);
}

void Camera::ScreenPointsToRays(std::span<const Vec2> screen, float screenWidth, float screenHeight,
                                std::vector<Ray>& out) const {
  const Mat4 inverse =
      glm::inverse(ProjectionMatrix(Aspect(screenWidth, screenHeight)) * ViewMatrix());
  for (const Vec2 point : screen) out.push_back(Unprojected(inverse, point, screenWidth, screenHeight));
}

void Camera::ScreenPointsToViewRays(std::span<const Vec2> screen, float screenWidth, float screenHeight,
                                    std::vector<Ray>& out) const {
  // With the view matrix left out of the inverse, the rays stay in camera space.
  const Mat4 inverse = glm::inverse(ProjectionMatrix(Aspect(screenWidth, screenHeight)));
  for (const Vec2 point : screen) out.push_back(Unprojected(inverse, point, screenWidth, screenHeight));
}

Camera* Camera::main() {
  if (!World::Current() || !AnyIn(*World::Current())) return nullptr;
  const std::vector<Camera*> cameras = FindObjectsOfType<Camera>();
  Camera* first = nullptr;
  for (Camera* c : cameras) {
    if (!c->enabled()) continue;
    // A tagged camera wins at once, even after untagged ones; otherwise the first enabled one
    // found is returned.
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace df
