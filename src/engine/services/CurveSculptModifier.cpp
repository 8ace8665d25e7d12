/*
 * Offsets mesh vertices by up to three curves, one per output axis, each driven by a vertex's
 * relative place along a chosen mesh axis. Modify measures the bounds, takes a copy of the
 * incoming positions and reads both places and sides from that copy, so the result does not depend
 * on the order of the curves. Fingerprint folds the same settings into one number, by which a
 * caller can tell that the shape must be made again.
 */
#include "engine/services/CurveSculptModifier.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"

namespace df {
namespace {

// The multiply comes before the xor, so the order of the values counts as well as the values
// themselves.
std::size_t Mix(std::size_t seed, float v) {
  return seed * 1099511628211ULL ^ std::hash<float>{}(v);
}

}  // namespace

std::string_view MeshAxisName(MeshAxis axis) noexcept {
  switch (axis) {
    case MeshAxis::X: return "X";
    case MeshAxis::Y: return "Y";
    case MeshAxis::Z: return "Z";
  }
  return "X";
}

float CurveSculptModifier::Evaluate(const std::vector<Vec2>& curve, float t) noexcept {
  if (curve.empty()) return 0.0f;
  if (!(t > curve.front().x)) return curve.front().y;  // a NaN t reads the first key
  if (t >= curve.back().x) return curve.back().y;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    const Vec2 a = curve[i - 1], b = curve[i];
    if (t > b.x) continue;
    const float span = b.x - a.x;
    return span > 0.0f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
  }
  return curve.back().y;
}

void CurveSculptModifier::Modify(const Mesh& source, std::vector<Vec3>& positions) const {
  if (positions.empty()) return;
  // Extents and centre of the mesh as it reaches this modifier.
  Vec3 low = positions.front(), high = positions.front();
  for (const Vec3& p : positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const Vec3 centre = (low + high) * 0.5f;
  const std::vector<Vec3> before = positions;  // every curve reads the unmoved shape
  struct Offset {
    int out;
    MeshAxis axis;
    const std::vector<Vec2>& curve;
    float amount;
  };
  const Offset offsets[] = {{0, xOffsetAxis, xOffsetCurve, xOffsetAmount},
                            {1, yOffsetAxis, yOffsetCurve, yOffsetAmount},
                            {2, zOffsetAxis, zOffsetCurve, zOffsetAmount}};
  for (const Offset& o : offsets) {
    if (o.curve.empty() || o.amount == 0.0f) continue;
    const int drive = static_cast<int>(o.axis);
    const float extent = high[drive] - low[drive];
    for (std::size_t i = 0; i < positions.size(); ++i) {
      // With low -1 and high 3, a vertex at 0 gets t = 0.25. A mesh that is flat on the driving
      // axis reads the curve at 0 throughout, which avoids dividing by zero.
      const float t = extent > 0.0f ? (before[i][drive] - low[drive]) / extent : 0.0f;
      const float offset = o.amount * Evaluate(o.curve, t);
      if (!std::isfinite(offset)) continue;
      if (sculptFromCentre) {
        const float side = before[i][o.out] - centre[o.out];
        // Points on the centre line stay; a pull towards it stops there.
        const float sign = side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f);
        float moved = side + sign * offset;
        // A side of 0.2 with an offset of -0.5 gives -0.3; the product is negative, so the vertex
        // lands on the centre instead of crossing over.
        if (moved * side < 0.0f) moved = 0.0f;
        positions[i][o.out] = centre[o.out] + moved + (positions[i][o.out] - before[i][o.out]);
      } else {
        positions[i][o.out] += offset;
      }
    }
  }
  (void)source;
}

std::size_t CurveSculptModifier::Fingerprint() const noexcept {
  std::size_t h = 14695981039346656037ULL;
  // Each axis is 0 to 2, so the decimal digits cannot run into each other: axes Y, X, Y give 101,
  // or 1101 with sculptFromCentre.
  h = Mix(h, static_cast<float>(xOffsetAxis) + 10 * static_cast<float>(yOffsetAxis) +
                 100 * static_cast<float>(zOffsetAxis) + (sculptFromCentre ? 1000 : 0));
  for (const auto* curve : {&xOffsetCurve, &yOffsetCurve, &zOffsetCurve}) {
    // The key count marks where one curve ends, so a key moved from the end of one curve to the
    // start of the next still changes the input.
    h = Mix(h, static_cast<float>(curve->size()));
    for (const Vec2& k : *curve) h = Mix(Mix(h, k.x), k.y);
  }
  return Mix(Mix(Mix(h, xOffsetAmount), yOffsetAmount), zOffsetAmount);
}

}  // namespace df
