#pragma once
// A path file: the control points of a path as a data asset (assets/path/*.json, or any asset
// path), so levels can share and reuse a path. The format:
//
//   {"points": [[0, 0, 0], [0, 0, 10], [5, 0, 20]], "closed": false, "up": [0, 1, 0]}
//
// `points` is required (at least two, none repeating the one before it); `closed` (default
// false) joins the last point back to the first; `up` (default [0, 1, 0], not zero) is the
// path's up direction. Other keys are errors, so a misspelt key is not silently ignored.
// Coordinates are local to the object that carries the SplinePath.
//
// A scene sets a SplinePath's `file` to the asset path; the file is read and checked while the
// scene is parsed (on any thread). Faults inside the file are LoadErrors naming the path file
// and the field, with the index of a bad point: "path/a.json: points[3]: repeats the point
// before it". A file that cannot be read is the scene's fault, reported at the scene's field.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace df {

struct PathFile {
  std::string assetPath;  // empty: no file
  std::vector<Vec3> points;
  bool closed = false;
  Vec3 up = math::kUp;

  [[nodiscard]] explicit operator bool() const noexcept { return !assetPath.empty(); }

  // Reads and checks the file at `assetPath` under the asset folder. Throws LoadError.
  [[nodiscard]] static PathFile Load(const std::string& assetPath);
  // Reads a file's text, or checks an already parsed document; `assetPath` names it in
  // errors. Throw LoadError.
  [[nodiscard]] static PathFile FromText(const std::string& text, const std::string& assetPath);
  [[nodiscard]] static PathFile Parse(const nlohmann::json& document, const std::string& assetPath);
};

template <>
struct FieldCodec<PathFile> {
  static std::string TypeName() { return "path file (asset path)"; }
  // A string: the file is loaded now. Its content errors pass through as LoadErrors of the
  // path file; a file that cannot be read is a FieldError of the scene.
  static codec::Apply<PathFile> Parse(const nlohmann::json& value,
                                                                     ParseContext& context);
};

}  // namespace df
