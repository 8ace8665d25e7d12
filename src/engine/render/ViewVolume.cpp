#include "engine/render/ViewVolume.h"

#include <glm/gtc/matrix_access.hpp>

namespace df {

bool BoxMayBeInView(const Mat4& localToClip, Vec3 boundsMin, Vec3 boundsMax) noexcept {
  // A point p is inside a side when (row3 ± row_i) · (p, 1) >= 0; these sums are the sides'
  // planes in local coordinates. A box is wholly outside a plane when even its corner
  // furthest along the plane's normal is: the centre's distance plus the half extent
  // projected on the normal's absolute value.
  const Vec3 centre = 0.5f * (boundsMin + boundsMax);
  const Vec3 half = 0.5f * (boundsMax - boundsMin);
  const Vec4 w = glm::row(localToClip, 3);
  for (int axis = 0; axis < 3; ++axis) {
    const Vec4 r = glm::row(localToClip, axis);
    for (const Vec4 plane : {w + r, w - r}) {
      const Vec3 n(plane);
      if (glm::dot(n, centre) + plane.w + glm::dot(glm::abs(n), half) < 0.0f) return false;
    }
  }
  return true;
}

}  // namespace df
