#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "engine/scene/LoadError.h"
#include "engine/scene/json/Backend.h"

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

using namespace json_limits;

// Counts what a text holds as nlohmann's parser reads it, and stops it at the first limit
// passed; keeps nothing but the counts of the open containers.
class LimitCounter final : public json::json_sax_t {
 public:
  explicit LimitCounter(const std::string& fileName) : fileName_(fileName) {}

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t& s) override { return Text(s) && Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& k) override { return Text(k); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const json::exception&) override {
    return false;  // the parse proper reports it
  }

 private:
  struct Open_ {
    bool object;
    std::size_t count;
  };
  bool Value() {
    if (++values_ > kMaxValues) PastLimit(fileName_, "", "too many values in the file", kMaxValues);
    if (!open_.empty()) {
      Open_& in = open_.back();
      const std::size_t limit = in.object ? kMaxObjectKeys : kMaxArrayEntries;
      if (++in.count > limit) {
        PastLimit(fileName_, Where(), in.object ? "too many keys in an object" : "too many entries in an array", limit);
      }
    }
    return true;
  }
  bool Text(const std::string& s) {
    if (s.size() > kMaxStringBytes) PastLimit(fileName_, Where(), "a string too long, in bytes", kMaxStringBytes);
    return true;
  }
  bool Open(bool object) {
    Value();
    if (open_.size() >= kMaxNesting) PastLimit(fileName_, Where(), "values nested too deep", kMaxNesting);
    open_.push_back({object, 0});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  // Where the reader is: the depth only (the keys are not kept).
  std::string Where() const { return "at depth " + std::to_string(open_.size()); }

  const std::string& fileName_;
  std::vector<Open_> open_;
  std::size_t values_ = 0;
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

namespace {

// nlohmann's parser: slower, but the one whose verdict and words every fault gets.
json SlowParse(std::string_view text, const std::string& fileName) {
  {
    LimitCounter counter(fileName);
    (void)json::sax_parse(text.begin(), text.end(), &counter);
  }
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

}  // namespace

void json_limits::PastLimit(const std::string& fileName, const std::string& where,
                            const std::string& what, std::size_t limit) {
  throw LoadError(fileName, where, "", what + " (at most " + std::to_string(limit) + ")");
}

json ParseJsonFile(std::string_view text, const std::string& fileName) {
  // The fast parser reads the text; nlohmann's builds the same tree more slowly, and reads
  // again whatever the fast one refuses, so every fault keeps nlohmann's verdict and words.
  if (std::optional<json> tree = json_backend::ReadTree(text, fileName)) return std::move(*tree);
  return SlowParse(text, fileName);
}

// --- JsonDocument and JsonValue -------------------------------------------------------------

struct JsonDocument::Parsed {
  json tree;                         // where the fast parser is missing or refused the text
  json_backend::DocumentPtr fast;    // else the fast parser's document
};

JsonDocument::JsonDocument(std::string_view text, const std::string& fileName)
    : parsed_(std::make_unique<Parsed>()) {
  parsed_->fast = json_backend::Read(text, fileName);
  if (!parsed_->fast) parsed_->tree = SlowParse(text, fileName);
}

JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonValue JsonDocument::root() const noexcept {
  if (parsed_->fast) return json_backend::Root(*parsed_->fast);
  return JsonValue(parsed_->tree);
}

namespace {

// Whether `v` is a value of `kind` (object, array, string or null), in whichever form it is kept.
bool Holds(const JsonValue& v, json::value_t kind) noexcept {
  if (const json* tree = JsonValueAccess::TreeOf(v)) return tree->type() == kind;
  return json_backend::Kind(v) == kind;
}

}  // namespace

bool JsonValue::IsObject() const noexcept { return Holds(*this, json::value_t::object); }
bool JsonValue::IsArray() const noexcept { return Holds(*this, json::value_t::array); }
bool JsonValue::IsString() const noexcept { return Holds(*this, json::value_t::string); }
bool JsonValue::IsNull() const noexcept { return Holds(*this, json::value_t::null); }

std::string_view JsonValue::String() const noexcept {
  if (tree_) return tree_->is_string() ? std::string_view(tree_->get_ref<const std::string&>()) : "";
  return json_backend::String(*this);
}

std::optional<double> JsonValue::Number() const noexcept {
  if (tree_) return tree_->is_number() ? std::optional<double>(tree_->get<double>()) : std::nullopt;
  return json_backend::Number(*this);
}

std::size_t JsonValue::Size() const noexcept {
  if (tree_) return tree_->is_array() ? tree_->size() : 0;
  return json_backend::Size(*this);
}

std::vector<JsonValue> JsonValue::Elements() const {
  std::vector<JsonValue> items;
  Elements(items);
  return items;
}

void JsonValue::Elements(std::vector<JsonValue>& items) const {
  items.clear();
  if (tree_) {
    if (!tree_->is_array()) return;
    items.reserve(tree_->size());
    for (const json& item : *tree_) items.emplace_back(item);
    return;
  }
  json_backend::Elements(*this, items);
}

std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
  if (tree_) {
    if (!tree_->is_object()) return std::nullopt;
    const auto it = tree_->find(key);
    if (it == tree_->end()) return std::nullopt;
    return JsonValue(*it);
  }
  return json_backend::Find(*this, key);
}

std::vector<std::pair<std::string_view, JsonValue>> JsonValue::Fields() const {
  std::vector<std::pair<std::string_view, JsonValue>> fields;
  Fields(fields);
  return fields;
}

void JsonValue::Fields(std::vector<std::pair<std::string_view, JsonValue>>& fields) const {
  fields.clear();
  if (tree_) {
    if (!tree_->is_object()) return;
    fields.reserve(tree_->size());
    for (const auto& [key, value] : tree_->items()) fields.emplace_back(key, JsonValue(value));
    return;
  }
  json_backend::Fields(*this, fields);
  // Sorted as nlohmann's tree holds them; of a key given twice, the last value stays. Most
  // objects have a few keys: those are sorted in place, without stable_sort's buffer.
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (fields.size() <= 16) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      std::rotate(std::upper_bound(fields.begin(), it, *it, byKey), it, std::next(it));
    }
  } else {
    std::stable_sort(fields.begin(), fields.end(), byKey);
  }
  auto keep = fields.begin();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const auto next = std::next(it);
    if (next != fields.end() && next->first == it->first) continue;
    *keep++ = *it;
  }
  fields.erase(keep, fields.end());
}

const json& JsonValue::Tree(json& scratch) const {
  if (tree_) return *tree_;
  json_backend::Tree(*this, scratch);
  return scratch;
}

}  // namespace df
