#pragma once
// The parser behind JsonDocument and JsonValue (scene/JsonFile.h), for JsonFile.cpp only. The
// build compiles one of two files: json/Fast.cpp where the system has the fast parser, which
// reads a text into its own document and hands out its values, or json/TreeOnly.cpp, which
// has no parser of its own: every text is then read into a tree by nlohmann's parser, and
// every JsonValue is a tree's.
//
// The functions on values are called only for values the backend made (a JsonValue without a
// tree). Threads: any; the fast parser's buffers are kept per thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/JsonFile.h"

namespace df {

// What JsonValue keeps: its tree, or the storage the backend's value lives in.
struct JsonValueAccess {
  static const nlohmann::json* TreeOf(const JsonValue& v) noexcept { return v.tree_; }
  static JsonValue Blank() noexcept { return JsonValue(); }
  static void* Storage(JsonValue& v) noexcept { return v.element_; }
  static const void* Storage(const JsonValue& v) noexcept { return v.element_; }
  static constexpr std::size_t kStorageSize = sizeof(JsonValue::element_);
  static constexpr std::size_t kStorageAlign = alignof(JsonValue);
};

namespace json_limits {
// What one file may hold, checked while it is read (before any tree is built from it), so that
// a small hostile file cannot demand gigabytes or minutes. The shipped files stay far below:
// at most 90 entries in an array, 57 keys in an object, strings of 34 bytes, 11,108 values.
constexpr std::size_t kMaxArrayEntries = 10000;
constexpr std::size_t kMaxObjectKeys = 1000;
constexpr std::size_t kMaxStringBytes = 4096;
constexpr std::size_t kMaxValues = 200000;
constexpr std::size_t kMaxNesting = 512;

// Throws the LoadError "<what> (at most <limit>)", at `where` in the file.
[[noreturn]] void PastLimit(const std::string& fileName, const std::string& where,
                            const std::string& what, std::size_t limit);
}  // namespace json_limits

namespace json_backend {

// The fast parser's reading of one text; nullptr where there is none or it refused the text.
class Document;
struct DocumentDelete {
  void operator()(Document* d) const noexcept;
};
using DocumentPtr = std::unique_ptr<Document, DocumentDelete>;

// Reads `text`, checking the limits (LoadError naming `fileName`). Nothing when there is no
// fast parser or it refuses the text: nlohmann's parser then reads it, so that every fault
// keeps that parser's verdict and words.
[[nodiscard]] DocumentPtr Read(std::string_view text, const std::string& fileName);
// The same, built into a tree.
[[nodiscard]] std::optional<nlohmann::json> ReadTree(std::string_view text,
                                                    const std::string& fileName);
[[nodiscard]] JsonValue Root(const Document& document);

// Of a value the backend made: its kind (only object, array, string and null are told apart
// from the rest), and what JsonValue's functions of the same names give.
[[nodiscard]] nlohmann::json::value_t Kind(const JsonValue& v) noexcept;
[[nodiscard]] std::string_view String(const JsonValue& v) noexcept;
[[nodiscard]] std::optional<double> Number(const JsonValue& v) noexcept;
[[nodiscard]] std::size_t Size(const JsonValue& v) noexcept;
void Elements(const JsonValue& v, std::vector<JsonValue>& out);
[[nodiscard]] std::optional<JsonValue> Find(const JsonValue& v, std::string_view key);
// Every key and value of an object as the fast parser holds them: in the file's order, a key
// given twice twice.
void Fields(const JsonValue& v, std::vector<std::pair<std::string_view, JsonValue>>& out);
void Tree(const JsonValue& v, nlohmann::json& out);

}  // namespace json_backend
}  // namespace df
