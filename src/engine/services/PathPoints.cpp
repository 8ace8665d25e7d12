/*
 * Turns a JSON list of triples into path points in two stages, shape first and then the curve's
 * own rules, and hands scene loading a deferred setter or a FieldError.
 */
#include "engine/services/PathPoints.h"

namespace df {

std::optional<SplineCurve::Problem> PathPoints::FromJson(const nlohmann::json& value,
                                                         PathPoints& out) {
  if (!value.is_array()) return SplineCurve::Problem{-1, "expected a list of [x, y, z] points"};
  PathPoints points;
  points.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const nlohmann::json& p = value[i];
    const bool triple = p.is_array() && p.size() == 3 && p[0].is_number() && p[1].is_number() &&
                        p[2].is_number();
    if (!triple) return SplineCurve::Problem{static_cast<int>(i), "expected [x, y, z] numbers"};
    points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  }
  // The closed flag isn't known here, so two points pass; SplineCurve's constructor checks again
  // with the real flag.
  if (auto problem = SplineCurve::Check(points, /*closed=*/false)) return problem;
  // Reached only on success, so a failed read leaves `out` untouched.
  out = std::move(points);
  return std::nullopt;
}

codec::Apply<PathPoints> FieldCodec<PathPoints>::Parse(
    const nlohmann::json& value, ParseContext& /*context*/) {
  PathPoints points;
  if (auto problem = PathPoints::FromJson(value, points)) {
    FieldError error(problem->message);
    // Index 3 gives "[3]"; -1 blames the whole list and adds no position.
    if (problem->index >= 0) error.where = "[" + std::to_string(problem->index) + "]";
    throw error;
  }
  // The setter owns its points, so it doesn't depend on `value` outliving this call.
  return [points = std::move(points)](PathPoints& field, const ResolveContext&) { field = points; };
}

}  // namespace df
