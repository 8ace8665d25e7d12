#pragma once
// The control points of a path, as a scene or a path file gives them: a list of [x, y, z]
// triples. A type of its own (a std::vector<Vec3> in every other respect) so that a scene that
// sets a path's points inline is checked when it loads, with the same rules as a path file:
// at least two points, finite coordinates, no point repeating the one before it.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/services/SplineCurve.h"

namespace df {

class PathPoints : public std::vector<Vec3> {
 public:
  using std::vector<Vec3>::vector;
  PathPoints() = default;
  explicit PathPoints(std::vector<Vec3> points) : std::vector<Vec3>(std::move(points)) {}

  // Reads a JSON list of points into `out`. Returns what is wrong instead when the value is not
  // such a list or the points cannot make a path (index -1: the list as a whole).
  [[nodiscard]] static std::optional<SplineCurve::Problem> FromJson(const nlohmann::json& value,
                                                                    PathPoints& out);
};

template <>
struct FieldCodec<PathPoints> {
  static std::string TypeName() { return "list of [x, y, z] points"; }
  // Throws FieldError; a bad point is named by its index (`points[3]`).
  static codec::Apply<PathPoints> Parse(const nlohmann::json& value,
                                                                       ParseContext& context);
};

}  // namespace df
