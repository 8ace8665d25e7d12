#pragma once
// A camera: the point of view that the renderer draws from. It sits on an object and looks
// along that object's +Z, with +Y up on screen and +X to the right (the world is left-handed).
// Only the object's position and rotation count; its scale is ignored.
//
// Screen points are in pixels with the origin at the bottom left, x right and y up, the same
// as the pointer (Input). The projection maps view depth near..far to -1..1 (OpenGL clip
// space) with the vertical field of view fixed and the horizontal one following the aspect,
// down to the portrait aspect the game is laid out for (9:16). A narrower view (a tall phone)
// keeps that aspect's horizontal field instead and sees more above and below, never less at
// the sides.

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df {

class World;

// A half-line in world space; `direction` is unit length.
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  [[nodiscard]] Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  // Width over height of the view the field of view is meant for; narrower views keep its
  // horizontal field.
  static constexpr float kLayoutAspect = 9.0f / 16.0f;

  float fieldOfView = 60.0f;      // vertical at kLayoutAspect and wider, degrees
  float nearClipPlane = 0.3f;     // world units in front of the camera
  float farClipPlane = 1000.0f;   // world units in front of the camera

  Camera();
  Camera(const Camera& other);
  Camera& operator=(const Camera&) = delete;
  ~Camera() override;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

  // World to view space: the camera at the origin looking along +Z.
  [[nodiscard]] Mat4 ViewMatrix() const;
  // View to clip space for a viewport of width / height `aspect`.
  [[nodiscard]] Mat4 ProjectionMatrix(float aspect) const;

  // Where `world` appears on a screen of the given size: x and y in pixels, z the distance in
  // front of the camera along its view direction in world units (negative: behind it, and
  // then x and y are meaningless).
  [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world, float screenWidth, float screenHeight) const;
  // The ray from the near plane through the pixel `screen` (x, y in pixels, y up).
  [[nodiscard]] Ray ScreenPointToRay(Vec2 screen, float screenWidth, float screenHeight) const;
  // The same rays for many pixels at once, appended to `out`: the camera's matrices are worked
  // out once for all of them.
  void ScreenPointsToRays(std::span<const Vec2> screen, float screenWidth, float screenHeight,
                          std::vector<Ray>& out) const;
  // The same rays in the camera's own space (the camera at the origin looking along +Z), where
  // they depend on the projection and the screen alone: a caller may keep them while neither
  // changes and place them with the camera's pose (rotation, then position) each frame.
  void ScreenPointsToViewRays(std::span<const Vec2> screen, float screenWidth, float screenHeight,
                              std::vector<Ray>& out) const;

  // The camera that draws the scene: the first active, enabled camera whose object is tagged
  // "MainCamera", or else the first active, enabled camera; nullptr when there is none.
  [[nodiscard]] static Camera* main();
  // Whether any camera (enabled or not, active or not) lives in `world`: when none does, a
  // search for one can be skipped. Main thread.
  [[nodiscard]] static bool AnyIn(const World& world);
};

}  // namespace df
