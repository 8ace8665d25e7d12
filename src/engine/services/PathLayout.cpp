#include "engine/services/PathLayout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <vector>
#include <string_view>

#include <map>
#include <set>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/PathFile.h"
#include "engine/services/SplineCurve.h"

namespace df {
namespace {

using json = nlohmann::json;

constexpr std::string_view kLayoutKeys[] = {"path", "name", "components", "strips", "items"};
constexpr std::string_view kStripKeys[] = {"template", "from",   "to",    "width", "thickness",
                                           "offset",   "height", "piece", "name",  "tag"};
constexpr std::string_view kItemKeys[] = {"template", "at",   "offset", "height", "rotation",
                                          "scale",    "name", "tag",    "active", "fields"};
// The id the expanded root's SplinePath takes, for references from the root's components.
constexpr int kPathId = 1;
// What two strip pieces share at a joint besides what a bend needs: enough that rounding
// leaves no crack, too little to see.
constexpr float kStripSeam = 0.002f;
constexpr float kDefaultPiece = 5.0f;
// The most copies one strip may expand into: a level's strips take tens of pieces, while a
// piece length given by mistake as a tiny number would make millions and never finish loading.
constexpr int kMaxStripPieces = 10000;
// The most entries a layout may list, and copies it may expand into in all: a level has tens
// of items and a few strips, and each copy is an object to build (a list of 200,000 coins
// took a minute to load).
constexpr std::size_t kMaxItems = 1000;
constexpr std::size_t kMaxStrips = 100;
constexpr std::size_t kMaxCopies = 20000;
constexpr double kMaxNumber = 1e7;

std::map<std::string, PathLayout::Check>& checks() {
  static std::map<std::string, PathLayout::Check> c;
  return c;
}

// Templates the layout being expanded has found to be JSON files, so each is read once.
std::set<std::string>& ReadableTemplates() {
  thread_local std::set<std::string> readable;
  return readable;
}

bool Allowed(std::string_view key, std::span<const std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Reads one entry of the layout, naming it in every error.
class Entry {
 public:
  Entry(const std::string& file, std::string where, const json& value)
      : file_(file), where_(std::move(where)), value_(value) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& message) const {
    throw LoadError(file_, where_, field, message);
  }

  void CheckKeys(std::span<const std::string_view> keys) const {
    if (!value_.is_object()) Fail("", "expected an object, got " + codec::Describe(value_));
    for (const auto& [key, v] : value_.items()) {
      if (!Allowed(key, keys)) Fail(key, "unknown key");
    }
  }

  [[nodiscard]] bool Has(const char* key) const { return value_.contains(key); }
  [[nodiscard]] const std::string& where() const noexcept { return where_; }
  [[nodiscard]] const json& operator[](const char* key) const { return value_[key]; }

  [[nodiscard]] float Number(const char* key, float fallback) const {
    if (!Has(key)) return fallback;
    const json& v = value_[key];
    if (!v.is_number()) Fail(key, "expected a number, got " + codec::Describe(v));
    return InRange(key, v.get<double>());
  }
  [[nodiscard]] float RequiredNumber(const char* key) const {
    if (!Has(key)) Fail(key, "missing");
    return Number(key, 0.0f);
  }
  [[nodiscard]] Vec3 Vector(const char* key, Vec3 fallback) const {
    if (!Has(key)) return fallback;
    const json& v = value_[key];
    const bool triple = v.is_array() && v.size() == 3 && v[0].is_number() &&
                        v[1].is_number() && v[2].is_number();
    if (!triple) Fail(key, "expected [x, y, z] numbers, got " + codec::Describe(v));
    return {InRange(key, v[0].get<double>()), InRange(key, v[1].get<double>()),
            InRange(key, v[2].get<double>())};
  }
  [[nodiscard]] std::string Text(const char* key) const {
    const json& v = value_[key];
    if (!v.is_string()) Fail(key, "expected a string, got " + codec::Describe(v));
    return v.get<std::string>();
  }
  // The asset path of a template that must exist.
  [[nodiscard]] std::string TemplatePath() const {
    if (!Has("template")) Fail("template", "missing");
    const std::string path = Text("template");
    if (path.empty()) Fail("template", "no template file " + codec::Quote(path));
    if (const std::string why = Assets::Refusal(path); !why.empty()) {
      Fail("template", codec::Quote(path) + " " + why);
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Assets::Path(path), ec)) {
      Fail("template", "no template file " + codec::Quote(path));
    }
    // A file that is no JSON at all (a picture named by mistake) is told here, at the entry
    // that names it; what a readable template holds is for the template's own loader to say.
    if (ReadableTemplates().insert(path).second) {
      try {
        (void)JsonDocument(Assets::ReadText(path), path);
      } catch (const LoadError& e) {
        ReadableTemplates().erase(path);
        Fail("template", e.what());
      }
    }
    return path;
  }
  // A distance along the path, from 0 to its length.
  [[nodiscard]] float Distance(const char* key, float length, float fallback, bool required) const {
    const float d = required ? RequiredNumber(key) : Number(key, fallback);
    if (d < 0.0f) Fail(key, "negative distance " + Show(d));
    // A little slack so a distance written as the path's rounded length still fits.
    if (d > length + 0.01f) {
      Fail(key, "distance " + Show(d) + " is past the end of the path (length " + Show(length) +
                    ")");
    }
    return std::min(d, length);
  }
  // Copies the keys an instance takes as they are, after checking their types.
  void CopyInstanceKeys(json& out) const {
    for (const char* key : {"name", "tag"}) {
      if (Has(key)) out[key] = Text(key);
    }
    if (Has("active")) {
      if (!value_["active"].is_boolean()) {
        Fail("active", "expected true or false, got " + codec::Describe(value_["active"]));
      }
      out["active"] = value_["active"];
    }
  }

  // Numbers beyond any sensible size would turn into infinities (or their ruins) once placed.
  [[nodiscard]] float InRange(const char* key, double d) const {
    if (!std::isfinite(d) || std::abs(d) > kMaxNumber) Fail(key, "number out of range");
    return static_cast<float>(d);
  }

  static std::string Show(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }

 private:
  const std::string& file_;
  std::string where_;
  const json& value_;
};

json Array(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// Euler degrees of a rotation, with tiny values written as 0 so files stay readable.
json EulerJson(Quat q) {
  Vec3 e = math::EulerAngles(q);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(e[i]) < 1e-4f || std::abs(e[i] - 360.0f) < 1e-4f) e[i] = 0.0f;
  }
  return Array(e);
}

// The path's frame at a distance: its point, its rotation and its right.
struct Frame {
  Vec3 point;
  Quat rotation;
};
// The curve's distances wrap, so the end of an open path would read as its start: the end
// itself is taken from the curve's parameter instead.
bool AtOpenEnd(const SplineCurve& curve, float distance) {
  return !curve.closed() && distance >= curve.length();
}
Vec3 PointAt(const SplineCurve& curve, float distance) {
  if (AtOpenEnd(curve, distance)) return curve.Evaluate(static_cast<float>(curve.segmentCount()));
  return curve.PointAt(distance);
}
Frame FrameAt(const SplineCurve& curve, Vec3 up, float distance) {
  if (AtOpenEnd(curve, distance)) {
    const float end = static_cast<float>(curve.segmentCount());
    return {curve.Evaluate(end), math::LookRotation(curve.Derivative(end), up)};
  }
  const SplineCurve::Sample s = curve.SampleAt(distance);
  return {s.point, math::LookRotation(s.tangent, up)};
}

PathFile ReadPath(const json& doc, const std::string& file) {
  const json& path = doc["path"];
  if (path.is_string()) {
    const std::string asset = path.get<std::string>();
    if (const std::string why = Assets::Refusal(asset); !why.empty()) {
      throw LoadError(file, "path", "", codec::Quote(asset) + " " + why);
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Assets::Path(asset), ec)) {
      throw LoadError(file, "path", "", "no path file " + codec::Quote(asset));
    }
    return PathFile::Load(asset);  // faults inside name the path file
  }
  if (!path.is_object()) {
    throw LoadError(file, "path", "",
                    "expected {\"points\": [...]} or a path file, got " + codec::Describe(path));
  }
  try {
    return PathFile::Parse(path, file);
  } catch (const LoadError& e) {
    throw LoadError(file, "path", e.field.empty() ? e.objectPath : e.field, e.message);
  }
}

void ExpandStrip(const Entry& e, const SplineCurve& curve, Vec3 up, json& children,
                 std::vector<PathLayout::Placement>& placed) {
  e.CheckKeys(kStripKeys);
  const std::string tmpl = e.TemplatePath();
  const float length = curve.length();
  const float from = e.Distance("from", length, 0.0f, false);
  const float to = e.Distance("to", length, length, false);
  if (to <= from) e.Fail("to", "must be past \"from\" (" + Entry::Show(from) + ")");
  const float width = e.Number("width", 1.0f);
  const float thickness = e.Number("thickness", 1.0f);
  const float piece = e.Number("piece", kDefaultPiece);
  if (width <= 0.0f) e.Fail("width", "must be above 0");
  if (thickness <= 0.0f) e.Fail("thickness", "must be above 0");
  if (piece <= 0.0f) e.Fail("piece", "must be above 0");
  const float offset = e.Number("offset", 0.0f);
  const float height = e.Number("height", 0.0f);
  placed.push_back({.entry = e.where(), .templatePath = tmpl, .from = from, .to = to,
                    .offset = offset, .height = height, .width = width});

  const float wanted = std::ceil((to - from) / piece - 1e-4f);
  if (wanted > static_cast<float>(kMaxStripPieces)) {
    e.Fail("piece", "cuts the strip into " + Entry::Show(wanted) + " pieces, more than " +
                        std::to_string(kMaxStripPieces));
  }
  const int pieces = std::max(1, static_cast<int>(wanted));
  if (children.size() + static_cast<std::size_t>(pieces) > kMaxCopies) {
    e.Fail("piece", "the layout's strips would make more than " + std::to_string(kMaxCopies) +
                        " pieces in all");
  }
  const float share = (to - from) / static_cast<float>(pieces);
  // Each piece lies along the chord between the path's points at its two ends, so that
  // neighbours meet exactly at a joint on the path.
  std::vector<Frame> frames;
  for (int i = 0; i < pieces; ++i) {
    const Vec3 a = PointAt(curve, from + share * static_cast<float>(i));
    const Vec3 b = PointAt(curve, from + share * static_cast<float>(i + 1));
    frames.push_back({(a + b) * 0.5f, math::LookRotation(b - a, up)});
  }
  // Where two pieces meet at an angle, each reaches past the joint far enough to close the
  // wedge on the outside of the bend; on straight stretches pieces just touch, so their tops
  // never overlap (overlapping tops flicker when drawn).
  const float reach = std::abs(offset) + 0.5f * std::max(width, thickness);
  std::vector<float> joint(static_cast<std::size_t>(pieces), 0.0f);  // past the end of piece i
  for (int i = 0; i + 1 < pieces; ++i) {
    const float cosine = glm::dot(frames[i].rotation * math::kForward,
                                  frames[i + 1].rotation * math::kForward);
    const float half = 0.5f * std::acos(std::clamp(cosine, -1.0f, 1.0f));
    joint[static_cast<std::size_t>(i)] = reach * std::tan(std::min(half, 1.0f)) + kStripSeam;
  }
  for (int i = 0; i < pieces; ++i) {
    const Frame& f = frames[static_cast<std::size_t>(i)];
    const float before = i > 0 ? joint[static_cast<std::size_t>(i - 1)] : 0.0f;
    const float after = joint[static_cast<std::size_t>(i)];
    const Vec3 right = f.rotation * math::kRight;
    const Vec3 pathUp = f.rotation * math::kUp;
    const Vec3 forward = f.rotation * math::kForward;
    json copy = {{"template", tmpl}};
    e.CopyInstanceKeys(copy);
    copy["position"] = Array(f.point + right * offset + pathUp * (height - thickness * 0.5f) +
                             forward * (0.5f * (after - before)));
    copy["rotation"] = EulerJson(f.rotation);
    const float chord = glm::distance(PointAt(curve, from + share * static_cast<float>(i)),
                                      PointAt(curve, from + share * static_cast<float>(i + 1)));
    copy["scale"] = Array({width, thickness, chord + before + after});
    children.push_back(std::move(copy));
  }
}

// Whether the template file's root object carries a component of class `cls`. A file this
// cannot tell about (unreadable, malformed, itself an instance) answers yes: the template
// parser then reports it, naming the template's own fault.
bool RootHasClass(const std::string& tmpl, const std::string& cls) {
  std::optional<JsonDocument> doc;
  try {
    doc.emplace(Assets::ReadText(tmpl), tmpl);
  } catch (const std::exception&) {
    return true;
  }
  const JsonValue top = doc->root();
  std::optional<JsonValue> components;
  if (const std::optional<JsonValue> root = top.Find("object"); root && root->IsObject()) {
    if (root->Find("template")) return true;
    components = root->Find("components");
  } else if (top.Find(PathLayout::kKey)) {
    if (cls == "SplinePath") return true;
    components = top.Find("components");
  } else {
    return true;
  }
  if (!components) return false;
  if (!components->IsArray()) return true;
  const std::vector<JsonValue> list = components->Elements();
  return std::any_of(list.begin(), list.end(), [&](const JsonValue& c) {
    const std::optional<JsonValue> name = c.Find("class");
    return name && name->IsString() && name->String() == cls;
  });
}

void ExpandItem(const Entry& e, const SplineCurve& curve, Vec3 up, json& children,
                std::vector<PathLayout::Placement>& placed) {
  e.CheckKeys(kItemKeys);
  const std::string tmpl = e.TemplatePath();
  const float at = e.Distance("at", curve.length(), 0.0f, true);
  const Frame f = FrameAt(curve, up, at);
  const Vec3 right = f.rotation * math::kRight;
  const Vec3 pathUp = f.rotation * math::kUp;
  const Vec3 turn = e.Vector("rotation", {0, 0, 0});
  const float offset = e.Number("offset", 0.0f);
  const float height = e.Number("height", 0.0f);
  const Vec3 scale = e.Vector("scale", {1, 1, 1});
  const Vec3 position = f.point + right * offset + pathUp * height;
  const Quat rotation = f.rotation * math::Euler(turn);
  placed.push_back({.entry = e.where(), .templatePath = tmpl, .at = at, .offset = offset,
                    .height = height, .scale = scale, .rotation = turn, .position = position,
                    .turn = rotation});
  json copy = {{"template", tmpl}};
  e.CopyInstanceKeys(copy);
  copy["position"] = Array(position);
  copy["rotation"] = EulerJson(rotation);
  if (e.Has("scale")) copy["scale"] = Array(scale);
  if (e.Has("fields")) {
    if (!e["fields"].is_object()) {
      e.Fail("fields", "expected {\"Class\": {...}}, got " + codec::Describe(e["fields"]));
    }
    for (const auto& [cls, values] : e["fields"].items()) {
      if (!RootHasClass(tmpl, cls)) {
        e.Fail("fields", "the template " + codec::Quote(tmpl) + " has no " + cls +
                             " on its root object");
      }
    }
    copy["fields"] = e["fields"];
  }
  children.push_back(std::move(copy));
}

// Runs `expand` on each element of the list `key` of the layout.
template <class Fn>
void EachEntry(const json& doc, const std::string& file, const char* key, std::size_t most,
               Fn&& expand) {
  if (!doc.contains(key)) return;
  const json& list = doc[key];
  if (!list.is_array()) {
    throw LoadError(file, "", key, "expected an array, got " + codec::Describe(list));
  }
  if (list.size() > most) {
    throw LoadError(file, "", key, "lists " + std::to_string(list.size()) + " entries; at most " +
                                       std::to_string(most));
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    expand(Entry(file, std::string(key) + "[" + std::to_string(i) + "]", list[i]));
  }
}

}  // namespace

json PathLayout::Expand(const json& doc, const std::string& file) {
  ReadableTemplates().clear();
  if (!doc.is_object()) {
    throw LoadError(file, "", "", "expected a path layout {\"path\": ...}, got " +
                                      codec::Describe(doc));
  }
  for (const auto& [key, value] : doc.items()) {
    if (!Allowed(key, kLayoutKeys)) throw LoadError(file, "", key, "unknown key");
  }
  const PathFile path = ReadPath(doc, file);
  const SplineCurve curve(path.points, path.closed);

  std::string name = std::filesystem::path(file).stem().string();
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) {
      throw LoadError(file, "", "name", "expected a string, got " + codec::Describe(doc["name"]));
    }
    name = doc["name"].get<std::string>();
  }

  json components = json::array();
  json points = json::array();
  for (const Vec3& p : path.points) points.push_back(Array(p));
  const json pathFields = {{"points", points}, {"closed", path.closed}, {"up", Array(path.up)}};
  components.push_back({{"class", "SplinePath"}, {"id", kPathId}, {"fields", pathFields}});
  if (doc.contains("components")) {
    const json& extra = doc["components"];
    if (!extra.is_array()) {
      throw LoadError(file, "", "components", "expected an array, got " + codec::Describe(extra));
    }
    for (const json& c : extra) components.push_back(c);
  }

  json children = json::array();
  Layout placed{file, doc, curve, {}, {}};
  EachEntry(doc, file, "strips", kMaxStrips,
            [&](const Entry& e) { ExpandStrip(e, curve, path.up, children, placed.strips); });
  EachEntry(doc, file, "items", kMaxItems,
            [&](const Entry& e) { ExpandItem(e, curve, path.up, children, placed.items); });
  for (const auto& [checkName, check] : checks()) check(placed);

  return {{"object", {{"name", name}, {"components", components}, {"children", children}}}};
}

void PathLayout::Layout::Fail(const std::string& entry, const std::string& field,
                              const std::string& message) const {
  throw LoadError(file, entry, field, message);
}

void PathLayout::Layout::Warn(const std::string& entry, const std::string& field,
                              const std::string& message) const {
  Log::Info(LoadError(file, entry, field, "warning: " + message).what());
}

void PathLayout::SetCheck(const std::string& name, Check check) {
  if (check) {
    checks()[name] = std::move(check);
  } else {
    checks().erase(name);
  }
}

void PathLayout::Register() { RegisterTemplateFormat(kKey, &PathLayout::Expand); }

}  // namespace df
