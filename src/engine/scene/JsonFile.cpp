#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/scene/LoadError.h"

#if DF_HAVE_SIMDJSON
#include <simdjson.h>
#endif

namespace df {
namespace {

using json = nlohmann::json;

// What the parser may say it expected; anything else after "; expected " came from the input.
constexpr std::array<std::string_view, 16> kTokenNames = {
    "<uninitialized>", "true literal", "false literal", "null literal", "string literal",
    "number literal",  "'['",          "'{'",           "']'",          "'}'",
    "':'",             "','",          "<parse error>", "end of input", "'[', '{', or a literal",
    "unknown token"};

// Finds where the parser stopped, for faults whose words carry no position (a number too
// large for a double). Every value is dropped: only the position is kept.
class FaultPosition final : public json::json_sax_t {
 public:
  std::size_t byte = 0;
  bool found = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const json::exception&) override {
    byte = position;
    found = true;
    return false;
  }
};

// "line 3, column 12" of the byte the parser stopped at (counted as the parser counts).
std::string LineAndColumn(std::string_view text, std::size_t byte) {
  const std::string_view before = text.substr(0, std::min(byte, text.size()));
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column =
      byte - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

#if DF_HAVE_SIMDJSON
// The same value as nlohmann's parser gives for the same text: a whole number that is not
// negative is unsigned, a negative one signed, anything with a fraction or exponent a double
// ("-0" alone becomes an unsigned 0 rather than a signed one: the same number).
void FromDom(simdjson::dom::element e, json& out) {
  // Each value is built where it stays (in its array's slot, under its key), never as a
  // temporary moved into place: a large file holds tens of thousands of values.
  using Type = simdjson::dom::element_type;
  switch (e.type()) {
    case Type::ARRAY: {
      const simdjson::dom::array items = e.get_array().value_unsafe();
      out = json::array();
      auto& a = out.get_ref<json::array_t&>();
      a.reserve(items.size());
      for (simdjson::dom::element v : items) FromDom(v, a.emplace_back());
      return;
    }
    case Type::OBJECT: {
      // A key given twice keeps its last value, as with nlohmann.
      const simdjson::dom::object fields = e.get_object().value_unsafe();
      out = json::object();
      auto& o = out.get_ref<json::object_t&>();
      for (simdjson::dom::key_value_pair kv : fields) {
        auto [at, fresh] = o.try_emplace(std::string(kv.key));
        if (!fresh) at->second = json();
        FromDom(kv.value, at->second);
      }
      return;
    }
    case Type::INT64: {
      const std::int64_t v = e.get_int64().value_unsafe();
      out = v >= 0 ? json(static_cast<std::uint64_t>(v)) : json(v);
      return;
    }
    case Type::UINT64: out = e.get_uint64().value_unsafe(); return;
    case Type::DOUBLE: out = e.get_double().value_unsafe(); return;
    case Type::STRING: out = std::string(e.get_string().value_unsafe()); return;
    case Type::BOOL: out = e.get_bool().value_unsafe(); return;
    case Type::NULL_VALUE: out = nullptr; return;
  }
}

#endif

}  // namespace

std::string JsonErrorText(const json::exception& e) {
  std::string m = e.what();
  if (!m.empty() && m.front() == '[') {
    if (const auto close = m.find("] "); close != std::string::npos) m.erase(0, close + 2);
  }
  // "...; last read: '<input>'" and "...; last read: '<input>'; expected ']'": the token it
  // read is the file's own text, which could be anything (a file that is no JSON at all).
  if (const auto at = m.find("; last read: "); at != std::string::npos) {
    std::string expected;
    constexpr std::string_view kExpected = "; expected ";
    if (const auto ex = m.rfind(kExpected); ex != std::string::npos && ex > at) {
      const std::string_view what = std::string_view(m).substr(ex + kExpected.size());
      if (std::find(kTokenNames.begin(), kTokenNames.end(), what) != kTokenNames.end()) {
        expected = m.substr(ex);
      }
    }
    m = m.substr(0, at) + expected;
  }
  // "number overflow parsing '<input>'"
  if (const auto at = m.find(" parsing '"); at != std::string::npos) m.erase(at);
  return m;
}

json ParseJsonFile(std::string_view text, const std::string& fileName) {
#if DF_HAVE_SIMDJSON
  // The fast parser reads the text; nlohmann's builds the same tree more slowly, and reads
  // again whatever the fast one refuses, so every fault keeps nlohmann's verdict and words.
  // The parser's buffers grow to about 14 bytes per byte of the largest text it has read; they
  // are kept for the small files read one after another, and given back after a large one
  // (the game scene), which would otherwise hold more than a megabyte for the whole run.
  constexpr std::size_t kKeptCapacity = 16 * 1024;
  thread_local simdjson::dom::parser parser;
  struct Shrink {
    ~Shrink() {
      if (parser.capacity() > kKeptCapacity) parser = simdjson::dom::parser();
    }
  } shrink;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) {
    json out;
    FromDom(root, out);
    return out;
  }
#endif
  try {
    // Plain JSON: allowing comments makes the parser a third slower.
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    throw LoadError(fileName, "", "", "malformed JSON: " + JsonErrorText(e));
  } catch (const json::exception& e) {
    std::string where;
    FaultPosition finder;
    (void)json::sax_parse(text.begin(), text.end(), &finder);
    if (finder.found) where = " at " + LineAndColumn(text, finder.byte);
    throw LoadError(fileName, "", "", "malformed JSON: " + JsonErrorText(e) + where);
  }
}

}  // namespace df
