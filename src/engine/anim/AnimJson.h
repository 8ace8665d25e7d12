#pragma once
// Reading of animation files (controllers and clips): one JSON object at a time, field by
// field, with every failure thrown as a LoadError naming the file, the path of the object
// inside the file ("states[2].behaviours[0]") and the field. Used only while parsing, on any
// thread; it touches nothing but its arguments.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


#include "engine/core/Math.h"
#include "engine/scene/JsonFile.h"

namespace df {

class AnimJson {
 public:
  // `path` is where `value` sits inside `file` ("" for the top level).
  AnimJson(JsonValue value, const std::string& file, std::string path);

  // Parses a whole file; malformed text is a LoadError with the parser's position, and the
  // top level must be an object. Readers of it are valid while the document lives.
  [[nodiscard]] static JsonDocument ParseDocument(std::string_view text, const std::string& file);

  [[nodiscard]] JsonValue value() const noexcept { return value_; }
  [[nodiscard]] const std::string& file() const noexcept { return file_; }
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

  // Fails unless the value is an object whose keys are all in `allowed` (a misspelt key is an
  // error, not a silently ignored setting).
  void ExpectObject(std::initializer_list<std::string_view> allowed) const;
  [[nodiscard]] bool Has(std::string_view key) const;

  [[nodiscard]] std::string String(std::string_view key) const;  // required, non-empty
  [[nodiscard]] std::string String(std::string_view key, std::string fallback) const;
  [[nodiscard]] float Number(std::string_view key) const;  // required, finite
  [[nodiscard]] float Number(std::string_view key, float fallback) const;
  [[nodiscard]] int Int(std::string_view key, int fallback) const;  // an integral number
  [[nodiscard]] bool Bool(std::string_view key, bool fallback) const;
  [[nodiscard]] Vec3 Vector3(std::string_view key) const;  // required [x, y, z]
  // The elements of the array at `key`, as readers with the paths "key[0]", "key[1]", ...;
  // none when the key is missing.
  [[nodiscard]] std::vector<AnimJson> Elements(std::string_view key) const;

  // The element `index` of the array at `key`, as a reader with the path "key[index]".
  [[nodiscard]] AnimJson Element(std::string_view key, std::size_t index) const;
  // The object at `key`, as a reader with the path "key".
  [[nodiscard]] AnimJson Member(std::string_view key) const;

  [[noreturn]] void Fail(std::string_view field, const std::string& message) const;

  // "string \"fast\"", "number 3.5", "array", ...: what a wrong value was, for messages.
  [[nodiscard]] static std::string Describe(JsonValue v);

 private:
  [[nodiscard]] std::optional<JsonValue> Find(std::string_view key) const;
  // The value at `key` unless it is missing or null.
  [[nodiscard]] std::optional<JsonValue> Given(std::string_view key) const;
  [[nodiscard]] float ToNumber(JsonValue v, std::string_view field) const;

  JsonValue value_;
  const std::string& file_;
  std::string path_;
};

}  // namespace df
