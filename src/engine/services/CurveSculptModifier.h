#pragma once
// CurveSculptModifier bends and swells a mesh along its length by three offset curves, one
// per output axis. For the X offset: each vertex's place along `xOffsetAxis` (the mesh axis
// that drives the curve) is taken as a fraction t of the mesh's extent on that axis (0 at the
// bounds' low end, 1 at the high end); the vertex then moves along X by
// xOffsetAmount × xOffsetCurve(t). Y and Z work alike. With `sculptFromCentre`, an offset
// moves each vertex away from (positive values) or towards the mesh's centre line on that
// axis instead of along it, which fattens or thins the shape: a leg gets a thigh by a curve
// that is high near one end.
//
// A curve is a list of keys (t, value), sorted by t, read with linear steps between keys and
// held flat beyond the first and last key; an empty curve is 0 everywhere, so the default
// modifier leaves the mesh as it is. Units: offsets in the mesh's own (local) units; t without
// unit.

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/services/MeshModifier.h"

namespace df {

enum class MeshAxis : int { X = 0, Y = 1, Z = 2 };

// "X", "Y" or "Z".
[[nodiscard]] std::string_view MeshAxisName(MeshAxis axis) noexcept;

class CurveSculptModifier : public MeshModifier {
 public:
  MeshAxis xOffsetAxis = MeshAxis::Y;
  MeshAxis yOffsetAxis = MeshAxis::X;
  MeshAxis zOffsetAxis = MeshAxis::Y;
  std::vector<Vec2> xOffsetCurve;
  std::vector<Vec2> yOffsetCurve;
  std::vector<Vec2> zOffsetCurve;
  float xOffsetAmount = 1.0f;
  float yOffsetAmount = 1.0f;
  float zOffsetAmount = 1.0f;
  bool sculptFromCentre = false;

  // The curve's value at t (see above).
  [[nodiscard]] static float Evaluate(const std::vector<Vec2>& curve, float t) noexcept;

  void Modify(const Mesh& source, std::vector<Vec3>& positions) const override;
  [[nodiscard]] std::size_t Fingerprint() const noexcept override;
};

}  // namespace df

namespace df {
template <>
inline const EnumNames EnumNamesOf<MeshAxis> = {{"X", 0}, {"Y", 1}, {"Z", 2}};
}  // namespace df
