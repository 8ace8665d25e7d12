/*
 * Reads the fields of one JSON object and turns each mismatch into a LoadError carrying the file,
 * the object's path and the field. The typed readers look a key up through Given, which treats
 * null as missing, check the kind and range of what they find, and leave through Fail when it does
 * not fit. Elements, Element and Member hand out readers for nested values, with a path extended
 * by Join. A reader refers to the file name and to a value of the parsed document, so both must
 * outlive it.
 */
#include "engine/anim/AnimJson.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/JsonFile.h"

#include <cmath>
#include <limits>

#include "engine/scene/LoadError.h"

namespace df {
namespace {

// The top level has an empty path and gets no leading dot: "" and "tracks" give "tracks", while
// "states[2]" and "clip" give "states[2].clip".
std::string Join(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  return path + "." + std::string(key);
}

}  // namespace

// `file` is kept by reference, so a temporary string must not be passed here.
AnimJson::AnimJson(JsonValue value, const std::string& file, std::string path)
    : value_(value), file_(file), path_(std::move(path)) {}

JsonDocument AnimJson::ParseDocument(std::string_view text, const std::string& file) {
  JsonDocument doc(text, file);
  if (!doc.root().IsObject()) {
    // Path and field stay empty because the error concerns the file as a whole.
    throw LoadError(file, "", "", "the file must hold a JSON object, not " + Describe(doc.root()));
  }
  return doc;
}

void AnimJson::ExpectObject(std::initializer_list<std::string_view> allowed) const {
  if (!value_.IsObject()) Fail("", "expected an object, got " + Describe(value_));
  for (const auto& [key, v] : value_.Fields()) {
    bool known = false;
    // Only names are compared here; the values are left to the typed readers.
    for (std::string_view a : allowed) known = known || a == key;
    if (!known) Fail(key, "unknown key");
  }
}

std::optional<JsonValue> AnimJson::Find(std::string_view key) const { return value_.Find(key); }

// Null counts as not given: a reader with a fallback returns the fallback for it, and a required
// one reports "missing".
std::optional<JsonValue> AnimJson::Given(std::string_view key) const {
  std::optional<JsonValue> v = Find(key);
  if (v && v->IsNull()) v.reset();
  return v;
}

bool AnimJson::Has(std::string_view key) const { return Given(key).has_value(); }

std::string AnimJson::String(std::string_view key) const {
  const std::optional<JsonValue> v = Given(key);
  if (!v) Fail(key, "missing");
  if (!v->IsString()) Fail(key, "expected a string, got " + Describe(*v));
  std::string s(v->String());
  // The overload with a fallback lets "" through, which a track's "path" relies on to mean the
  // animator's own object.
  if (s.empty()) Fail(key, "must not be empty");
  return s;
}

std::string AnimJson::String(std::string_view key, std::string fallback) const {
  const std::optional<JsonValue> v = Given(key);
  if (!v) return fallback;
  // A value of the wrong kind is an error even though a fallback exists; the fallback stands in
  // for missing or null alone.
  if (!v->IsString()) Fail(key, "expected a string, got " + Describe(*v));
  return std::string(v->String());
}

float AnimJson::ToNumber(JsonValue value, std::string_view field) const {
  const std::optional<double> number = value.Number();
  if (!number) {
    nlohmann::json scratch;
    Fail(field, "expected a number, got " + codec::Describe(value.Tree(scratch)));
  }
  const double d = *number;
  // Checked before the cast, since converting a double beyond float's range is undefined. For
  // example 1e39 is refused, as float ends near 3.4e38.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
    Fail(field, "number out of range");
  }
  return static_cast<float>(d);
}

float AnimJson::Number(std::string_view key) const {
  const std::optional<JsonValue> v = Given(key);
  if (!v) Fail(key, "missing");
  return ToNumber(*v, key);
}

float AnimJson::Number(std::string_view key, float fallback) const {
  const std::optional<JsonValue> v = Given(key);
  if (!v) return fallback;
  return ToNumber(*v, key);
}

// Accepts whole numbers in either notation: 3 and 3.0 both give 3, while 2.5 fails.
int AnimJson::Int(std::string_view key, int fallback) const {
  const std::optional<JsonValue> given = Given(key);
  if (!given) return fallback;
  nlohmann::json scratch;
  // v points at what Tree returns for `given` and `scratch`, so both stay in scope until v's last
  // use.
  const nlohmann::json* v = &given->Tree(scratch);
  if (v->is_number_integer()) {
    // Signed and unsigned both arrive here; anything outside int's range is refused.
    if (v->is_number_unsigned()) {
      const auto u = v->get<std::uint64_t>();
      // Compared at 64 bits before narrowing, so 4294967296 is refused instead of wrapping to 0.
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else {
      const auto i = v->get<std::int64_t>();
      if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
        return static_cast<int>(i);
      }
    }
    Fail(key, "integer out of range");
  }
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // A fraction, or a whole value too large for int, falls through to the "expected an integer"
    // failure below.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= std::numeric_limits<int>::max()) {
      return static_cast<int>(d);
    }
  }
  Fail(key, "expected an integer, got " + codec::Describe(*v));
}

bool AnimJson::Bool(std::string_view key, bool fallback) const {
  const std::optional<JsonValue> given = Given(key);
  if (!given) return fallback;
  nlohmann::json scratch;
  const nlohmann::json& v = given->Tree(scratch);
  // There is no conversion from other kinds: 1 or "true" is refused.
  if (!v.is_boolean()) Fail(key, "expected true or false, got " + codec::Describe(v));
  return v.get<bool>();
}

Vec3 AnimJson::Vector3(std::string_view key) const {
  const std::optional<JsonValue> v = Given(key);
  if (!v) Fail(key, "missing");
  const std::vector<JsonValue> items = v->Elements();
  // The size is settled before the three items are indexed. A bad component is reported under the
  // vector's key, without its index.
  if (!v->IsArray() || items.size() != 3) Fail(key, "expected [x, y, z], got " + Describe(*v));
  return Vec3{ToNumber(items[0], key), ToNumber(items[1], key), ToNumber(items[2], key)};
}

std::vector<AnimJson> AnimJson::Elements(std::string_view key) const {
  std::vector<AnimJson> readers;
  const std::optional<JsonValue> v = Given(key);
  // A missing array gives an empty list, so a caller that needs entries has to test for that
  // itself.
  if (!v) return readers;
  if (!v->IsArray()) Fail(key, "expected an array, got " + Describe(*v));
  const std::vector<JsonValue> items = v->Elements();
  readers.reserve(items.size());
  // Built once for all elements: path "tracks[1]" and key "keys" give "tracks[1].keys[", and the
  // loop adds "0]", "1]" and so on.
  const std::string prefix = Join(path_, key) + "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    readers.emplace_back(items[i], file_, prefix + std::to_string(i) + "]");
  }
  return readers;
}

AnimJson AnimJson::Element(std::string_view key, std::size_t index) const {
  std::vector<AnimJson> readers = Elements(key);
  if (index >= readers.size()) {
    Fail(Join(path_, key), "has no element " + std::to_string(index));
  }
  return std::move(readers[index]);
}

AnimJson AnimJson::Member(std::string_view key) const {
  // Uses Find, not Given, so a null member is handed on as a reader and its ExpectObject can
  // report the wrong kind.
  const std::optional<JsonValue> v = Find(key);
  if (!v) Fail(key, "missing");
  return AnimJson(*v, file_, Join(path_, key));
}

// Does not return, which is why callers dereference their optional directly after the check.
void AnimJson::Fail(std::string_view field, const std::string& message) const {
  throw LoadError(file_, path_, std::string(field), message);
}

std::string AnimJson::Describe(JsonValue v) {
  nlohmann::json scratch;
  return codec::Describe(v.Tree(scratch));
}

}  // namespace df
