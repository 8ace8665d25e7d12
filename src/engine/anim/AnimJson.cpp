/*
 * Reads one JSON object of an animation file field by field and turns anything unexpected into a
 * LoadError that says where it was. ParseDocument gives the document, an AnimJson is wrapped round
 * it, and Element and Member hand out readers for nested values with the path grown to match. The
 * typed readers look a key up through Find, convert it and report through Fail. A reader keeps
 * references to the value and the file name, so both must outlive it.
 */
#include "engine/anim/AnimJson.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/JsonFile.h"

#include <cmath>
#include <limits>

#include "engine/scene/LoadError.h"

namespace df {
namespace {

// Static, because Array returns it by reference and callers loop over it after the call has ended.
const nlohmann::json& EmptyArray() {
  static const nlohmann::json empty = nlohmann::json::array();
  return empty;
}

// At the top level the path is empty and the key stands alone; below it, "states[2]" and "clip"
// give "states[2].clip".
std::string Join(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  return path + "." + std::string(key);
}

}  // namespace

AnimJson::AnimJson(const nlohmann::json& value, const std::string& file, std::string path)
    : value_(value), file_(file), path_(std::move(path)) {}

nlohmann::json AnimJson::ParseDocument(std::string_view text, const std::string& file) {
  const nlohmann::json doc = ParseJsonFile(text, file);
  if (!doc.is_object()) {
    throw LoadError(file, "", "", "the file must hold a JSON object, not " + Describe(doc));
  }
  return doc;
}

void AnimJson::ExpectObject(std::initializer_list<std::string_view> allowed) const {
  if (!value_.is_object()) Fail("", "expected an object, got " + Describe(value_));
  for (const auto& [key, v] : value_.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || a == key;
    if (!known) Fail(key, "unknown key");
  }
}

// Null for a missing key and also when the value is no object, so Has is false there instead of
// throwing.
const nlohmann::json* AnimJson::Find(std::string_view key) const {
  if (!value_.is_object()) return nullptr;
  auto it = value_.find(key);
  return it == value_.end() ? nullptr : &*it;
}

// A key set to null counts as missing, here and in the readers that take a fallback.
bool AnimJson::Has(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  return v && !v->is_null();
}

std::string AnimJson::String(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) Fail(key, "missing");
  if (!v->is_string()) Fail(key, "expected a string, got " + Describe(*v));
  std::string s = v->get<std::string>();
  if (s.empty()) Fail(key, "must not be empty");
  return s;
}

// An empty string in the file is returned as it is; only a missing or null key gives the fallback.
std::string AnimJson::String(std::string_view key, std::string fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_string()) Fail(key, "expected a string, got " + Describe(*v));
  return v->get<std::string>();
}

// The range is checked in double, before the cast: 1e39 is a finite double but beyond float's
// largest value, about 3.4e38.
float AnimJson::ToNumber(const nlohmann::json& v, std::string_view field) const {
  if (!v.is_number()) Fail(field, "expected a number, got " + Describe(v));
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
    Fail(field, "number out of range");
  }
  return static_cast<float>(d);
}

float AnimJson::Number(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) Fail(key, "missing");
  return ToNumber(*v, key);
}

float AnimJson::Number(std::string_view key, float fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  return ToNumber(*v, key);
}

int AnimJson::Int(std::string_view key, int fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  if (v->is_number_integer()) {
    // Signed and unsigned both arrive here; anything outside int's range is refused.
    if (v->is_number_unsigned()) {
      // Compared at 64 bits before narrowing: 3000000000 fails the test and drops to the range
      // error below instead of wrapping.
      const auto u = v->get<std::uint64_t>();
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
    // A float without a fraction passes, so 2.0 reads as 2, while 2.5 ends at the error below.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= std::numeric_limits<int>::max()) {
      return static_cast<int>(d);
    }
  }
  Fail(key, "expected an integer, got " + Describe(*v));
}

bool AnimJson::Bool(std::string_view key, bool fallback) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_boolean()) Fail(key, "expected true or false, got " + Describe(*v));
  return v->get<bool>();
}

Vec3 AnimJson::Vector3(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) Fail(key, "missing");
  if (!v->is_array() || v->size() != 3) Fail(key, "expected [x, y, z], got " + Describe(*v));
  return Vec3{ToNumber((*v)[0], key), ToNumber((*v)[1], key), ToNumber((*v)[2], key)};
}

const nlohmann::json& AnimJson::Array(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return EmptyArray();
  if (!v->is_array()) Fail(key, "expected an array, got " + Describe(*v));
  return *v;
}

// The index must be below the array's size; a missing key reads as an empty array, for which no
// index is valid.
AnimJson AnimJson::Element(std::string_view key, std::size_t index) const {
  const nlohmann::json& array = Array(key);
  return AnimJson(array.at(index), file_, Join(path_, key) + "[" + std::to_string(index) + "]");
}

// A key holding null is not missing here; the reader returned for it fails in ExpectObject.
AnimJson AnimJson::Member(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  if (!v) Fail(key, "missing");
  return AnimJson(*v, file_, Join(path_, key));
}

void AnimJson::Fail(std::string_view field, const std::string& message) const {
  throw LoadError(file_, path_, std::string(field), message);
}

std::string AnimJson::Describe(const nlohmann::json& v) { return codec::Describe(v); }

}  // namespace df
