#pragma once
// Whether drawn surfaces stand between a point of view and what it should see: segments tested
// against the shapes that mesh renderers draw. Each renderer's shape is its mesh's built-in
// kind at the renderer's pose (a box, a sphere, a capsule or a cylinder as the mesh describes
// them, a plane as a flat square), or, for any other mesh, the box of its bounds. Positions in
// world units.
//
// Used by SeeThrough (to fade what is in the way) and by checks that the camera keeps its
// subject in view; nothing here changes the scene.

#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace df {

class Camera;
class GameObject;
class MeshRenderer;
class World;

struct Segment {
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};
};

// Whether the segment passes through the shape `renderer` draws at its object's current pose.
// Ignores whether it is enabled or see-through.
[[nodiscard]] bool SegmentHitsRenderer(const MeshRenderer& renderer, const Segment& segment);

// The bounding sphere of a mesh's bounds at a pose: the first, cheap test of a segment against
// the shape drawn (a segment that misses the sphere misses the shape), and tests that pass
// over a whole set of segments at once. Each of those is false only when no segment of the
// set can pass the sphere test.
class ShapeBall {
 public:
  ShapeBall() = default;
  ShapeBall(const Mesh& mesh, const Mat4& model);
  // A ball given outright (a bound of several shapes); a negative radius meets nothing.
  ShapeBall(Vec3 centre, float radius) : centre_(centre), radius2_(radius < 0.0f ? -1.0f : radius * radius) {}

  // The set: segments lying wholly within `reach` of `point`.
  [[nodiscard]] bool WithinReach(Vec3 point, float reach) const;
  // The set: segments lying wholly within `reach` of the segment `axis`.
  [[nodiscard]] bool WithinReach(const Segment& axis, float reach) const;
  // The set: segments lying wholly within `halfWidth` of the plane through `origin` with the
  // unit `normal`.
  [[nodiscard]] bool WithinSlab(Vec3 origin, Vec3 normal, float halfWidth) const;
  // Whether the segment passes through the sphere at all.
  [[nodiscard]] bool Meets(const Segment& segment) const;
  // How far the set of the matching WithinReach lies beyond its test (world units): above 0
  // only where that test is false, and it shrinks by no more than the point (or the axis's
  // ends) and the reach move, so a test found false stays false while they move less.
  [[nodiscard]] float Clearance(Vec3 point, float reach) const;
  [[nodiscard]] float Clearance(const Segment& axis, float reach) const;

 private:
  [[nodiscard]] bool Near(float apart) const;  // `apart`: how far out of reach its centre lies
  [[nodiscard]] float Clear(float apart) const;

  Vec3 centre_{0, 0, 0};
  float radius2_ = -1.0f;  // below 0: no sphere, nothing is met
};

// The shape a renderer draws, taken at its object's pose when it is made: for testing many
// segments against one renderer, with its pose worked out once instead of once a segment.
// Gives the same answers as SegmentHitsRenderer. Use it within the frame it is made in.
class RendererShape {
 public:
  explicit RendererShape(const MeshRenderer& renderer);
  // From the renderer's mesh, its pose and the ball of the mesh at that pose, kept from
  // earlier while the pose is unchanged.
  RendererShape(const Mesh* mesh, const Mat4& model, const ShapeBall& ball);

  [[nodiscard]] bool Hits(const Segment& segment) const;
  [[nodiscard]] const ShapeBall& ball() const noexcept { return ball_; }
  // False when no segment of such a set can hit the shape (see ShapeBall).
  [[nodiscard]] bool WithinReach(Vec3 point, float reach) const { return mesh_ && ball_.WithinReach(point, reach); }
  [[nodiscard]] bool WithinReach(const Segment& axis, float reach) const {
    return mesh_ && ball_.WithinReach(axis, reach);
  }
  [[nodiscard]] bool WithinSlab(Vec3 origin, Vec3 normal, float halfWidth) const {
    return mesh_ && ball_.WithinSlab(origin, normal, halfWidth);
  }

 private:
  const Mesh* mesh_;  // none: nothing is drawn, nothing is hit
  Mat4 model_{1.0f};
  mutable std::optional<Mat4> toLocal_;  // the inverse pose, made at the first near segment
  ShapeBall ball_;
};

// The camera's foreground lines, appended to `out`: from the near plane through a 5 × 5 grid
// of screen points spread over the picture (10 % to 90 % of each side) on a screen of the
// given size in pixels, each `length` long. Something that crosses several of them covers a
// good part of the picture close to the camera.
void ForegroundLines(const Camera& camera, float screenWidth, float screenHeight, float length,
                     std::vector<Segment>& out);
// The same lines in the camera's own space (see Camera::ScreenPointsToViewRays): they change
// only with the camera's projection and the screen's size, not with its pose.
void ForegroundLinesInView(const Camera& camera, float screenWidth, float screenHeight, float length,
                           std::vector<Segment>& out);

// The renderers of a world that are drawn opaque (enabled, with a mesh, in an active object,
// their material's alpha at 1), with their poses as they are when it is made: for testing many
// segments in one frame. It holds plain pointers: use it only within the frame it is made in.
class OpaqueShapes {
 public:
  explicit OpaqueShapes(const World& world);

  // The renderers the segment passes through, in the world's object order, skipping those on
  // `ignore` and its descendants (the subject itself) and the ground below `groundBelow`:
  // shapes lying flat (their bounds far thinner in height than across both ways) whose top is
  // under that height.
  [[nodiscard]] std::vector<const MeshRenderer*> Blockers(
      const Segment& segment, const GameObject* ignore = nullptr,
      float groundBelow = std::numeric_limits<float>::lowest()) const;

 private:
  struct Shape {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    Mat4 toLocal;
    Vec3 centre;  // of the bounding sphere
    float radius2;
    float top;   // highest world y of the bounds
    bool flat;   // the bounds are a slab lying flat
  };
  std::vector<Shape> shapes_;
};

}  // namespace df
