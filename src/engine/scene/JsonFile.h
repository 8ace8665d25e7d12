#pragma once
// Reading the JSON text of a data file. Every reader of data files (scenes, templates,
// controllers, clips, paths) goes through here, so every JSON fault, including numbers too
// large for a double, becomes the same one-line LoadError: "<file>: malformed JSON: <parser's
// words, with line and column>". The words never quote the file's text: a file that is not
// JSON at all (whatever a path led to) is reported by position only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace df {

// The parser's words for a fault, without its "[json.exception.parse_error.101] " tag and
// without any text it quotes from the input ("last read: ...").
[[nodiscard]] std::string JsonErrorText(const nlohmann::json::exception& e);

// Parses plain JSON (no comments). Throws LoadError naming `fileName`.
[[nodiscard]] nlohmann::json ParseJsonFile(std::string_view text, const std::string& fileName);

class JsonDocument;

// One value of a JSON document, looked at where it lies: in a JsonDocument (the fast parser's
// own document, where the system has that parser) or in a tree of nlohmann values. Reading a
// large file this way builds no tree of its own; a value is copied out as a tree (Tree) only
// where a reader needs one, such as a field's codec. What it shows is what nlohmann's tree of
// the same text holds: an object's keys in their sorted order, a key given twice with its last
// value, numbers of the same kinds. Valid while its document (or tree) lives.
class JsonValue {
 public:
  explicit JsonValue(const nlohmann::json& tree) noexcept : tree_(&tree) {}

  [[nodiscard]] bool IsObject() const noexcept;
  [[nodiscard]] bool IsArray() const noexcept;
  [[nodiscard]] bool IsString() const noexcept;
  [[nodiscard]] bool IsNull() const noexcept;
  // The text of a string value ("" for any other kind).
  [[nodiscard]] std::string_view String() const noexcept;
  // A number's value as a double, as nlohmann's get<double> gives it; nothing for any other kind.
  [[nodiscard]] std::optional<double> Number() const noexcept;
  // How many elements an array has, and the elements in order (none for any other kind).
  [[nodiscard]] std::size_t Size() const noexcept;
  [[nodiscard]] std::vector<JsonValue> Elements() const;
  void Elements(std::vector<JsonValue>& out) const;  // the same, into `out` (replaced)
  // The value under `key` of an object; nothing when it has no such key or is no object.
  [[nodiscard]] std::optional<JsonValue> Find(std::string_view key) const;
  // The keys and values of an object, each key once, in sorted order (empty for any other kind).
  [[nodiscard]] std::vector<std::pair<std::string_view, JsonValue>> Fields() const;
  void Fields(std::vector<std::pair<std::string_view, JsonValue>>& out) const;  // into `out`
  // The value as a tree: the tree itself when it is one, else a copy built in `scratch`.
  [[nodiscard]] const nlohmann::json& Tree(nlohmann::json& scratch) const;

 private:
  friend class JsonDocument;
  friend struct JsonValueAccess;
  JsonValue() = default;

  const nlohmann::json* tree_ = nullptr;
  // Otherwise a place in a JsonDocument: the fast parser's element, which its file makes in
  // this storage and reads from there (json/Backend.h), so that this header names no parser.
  alignas(8) unsigned char element_[16] = {};
};

// A data file's JSON text, parsed: with the fast parser where the system has it (its document,
// no tree), else into a tree. Throws LoadError naming `fileName`, worded as ParseJsonFile's.
class JsonDocument {
 public:
  JsonDocument(std::string_view text, const std::string& fileName);
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  [[nodiscard]] JsonValue root() const noexcept;

 private:
  struct Parsed;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace df
