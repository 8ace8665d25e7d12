/*
 * Turns JSON text into a checked PathFile. Load and the scene field codec differ only in how they
 * read the file; both go through FromText to Parse, which PathLayout.cpp also calls directly for
 * an inline path. Parse throws at the first fault, so a caller never receives a half-checked path.
 */
#include "engine/services/PathFile.h"

#include "engine/scene/JsonFile.h"

#include <cmath>

#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/LoadError.h"
#include "engine/services/PathPoints.h"

namespace df {
namespace {

// The parser's message without its "[json.exception.parse_error.101] " tag.
[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& message) {
  throw LoadError(file, "", field, message);
}

}  // namespace

PathFile PathFile::FromText(const std::string& text, const std::string& assetPath) {
  return Parse(ParseJsonFile(text, assetPath), assetPath);
}

PathFile PathFile::Parse(const nlohmann::json& doc, const std::string& assetPath) {
  if (!doc.is_object()) {
    Fail(assetPath, "", "expected an object {\"points\": [...]}, got " + codec::Describe(doc));
  }
  // Keys are checked before `points` is looked up, so a misspelt "point" is reported as unknown
  // rather than as missing points.
  for (const auto& [key, value] : doc.items()) {
    if (key != "points" && key != "closed" && key != "up") {
      Fail(assetPath, key, "unknown field (a path file has points, closed, up)");
    }
  }
  PathFile out;
  out.assetPath = assetPath;
  const auto points = doc.find("points");
  if (points == doc.end()) Fail(assetPath, "points", "missing; a path needs at least two points");
  PathPoints parsed;
  if (auto problem = PathPoints::FromJson(*points, parsed)) {
    // A negative index marks a fault of the list as a whole; index 2 gives "points[2]".
    const std::string field =
        problem->index < 0 ? "points" : "points[" + std::to_string(problem->index) + "]";
    Fail(assetPath, field, problem->message);
  }
  out.points = std::move(parsed);

  if (const auto closed = doc.find("closed"); closed != doc.end()) {
    if (!closed->is_boolean()) Fail(assetPath, "closed", "expected true or false, got " + codec::Describe(*closed));
    out.closed = closed->get<bool>();
    // FromJson was not told whether the path is closed, so the points are checked again with that
    // known.
    if (auto problem = SplineCurve::Check(out.points, out.closed)) Fail(assetPath, "closed", problem->message);
  }
  if (const auto up = doc.find("up"); up != doc.end()) {
    // The size test must precede the indexing: && stops there for a shorter array.
    const bool triple = up->is_array() && up->size() == 3 && (*up)[0].is_number() &&
                        (*up)[1].is_number() && (*up)[2].is_number();
    if (!triple) Fail(assetPath, "up", "expected [x, y, z], got " + codec::Describe(*up));
    out.up = Vec3((*up)[0].get<float>(), (*up)[1].get<float>(), (*up)[2].get<float>());
    const float len = glm::length(out.up);
    // The finite test also catches overflow: a component of 1e30 fits a float, but its square does
    // not, so the length becomes infinite.
    if (!std::isfinite(len) || len < 1e-6f) Fail(assetPath, "up", "must be a non-zero direction");
  }
  return out;
}

PathFile PathFile::Load(const std::string& assetPath) {
  return FromText(Assets::ReadText(assetPath), assetPath);  // ReadText throws when unreadable
}

codec::Apply<PathFile> FieldCodec<PathFile>::Parse(
    const nlohmann::json& value, ParseContext& /*context*/) {
  // The default PathFile has an empty assetPath, so it tests as false.
  if (value.is_null()) return codec::Assign(PathFile());
  if (!value.is_string()) codec::Expected("the asset path of a path file, or null", value);
  const std::string assetPath = value.get<std::string>();
  return codec::Assign(PathFile::FromText(codec::ReadAsset(assetPath, "path file"), assetPath));
}

}  // namespace df
