#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>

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

// What one file may hold, checked while it is read (before any tree is built from it), so that
// a small hostile file cannot demand gigabytes or minutes. The shipped files stay far below:
// at most 90 entries in an array, 57 keys in an object, strings of 34 bytes, 11,108 values.
constexpr std::size_t kMaxArrayEntries = 10000;
constexpr std::size_t kMaxObjectKeys = 1000;
constexpr std::size_t kMaxStringBytes = 4096;
constexpr std::size_t kMaxValues = 200000;
constexpr std::size_t kMaxNesting = 512;

// "<what> (at most <limit>)", at `where` in the file.
[[noreturn]] void PastLimit(const std::string& fileName, const std::string& where,
                            const std::string& what, std::size_t limit) {
  throw LoadError(fileName, where, "", what + " (at most " + std::to_string(limit) + ")");
}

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

#if DF_HAVE_SIMDJSON
using Parser = simdjson::dom::parser;

// The fast parser's buffers grow to about 14 bytes per byte of the largest text it has read
// (mostly reserved, not touched). A thread keeps one that has read only small files, for the
// small files read one after another; a file read while another is open (a template naming
// others) takes a parser of its own, and one that has read a large file (the game scene) is
// given back. Keeping more saves no time and holds more memory.
constexpr std::size_t kKeptCapacity = 16 * 1024;
constexpr std::size_t kKeptParsers = 1;

std::vector<std::unique_ptr<Parser>>& SpareParsers() {
  thread_local std::vector<std::unique_ptr<Parser>> spare;
  return spare;
}

std::unique_ptr<Parser> TakeParser() {
  auto& spare = SpareParsers();
  if (spare.empty()) return std::make_unique<Parser>();
  std::unique_ptr<Parser> p = std::move(spare.back());
  spare.pop_back();
  return p;
}

void GiveBack(std::unique_ptr<Parser> p) {
  auto& spare = SpareParsers();
  if (p && p->capacity() <= kKeptCapacity && spare.size() < kKeptParsers) {
    spare.push_back(std::move(p));
  }
}

using Element = simdjson::dom::element;

// The limits of LimitCounter, over the fast parser's document; `where` names the place as
// "objects[3].children[0]".
void CheckLimits(Element e, const std::string& fileName, std::string& where, std::size_t depth,
                 std::size_t& values) {
  using Type = simdjson::dom::element_type;
  if (++values > kMaxValues) PastLimit(fileName, "", "too many values in the file", kMaxValues);
  if (depth > kMaxNesting) PastLimit(fileName, where, "values nested too deep", kMaxNesting);
  const std::size_t mark = where.size();
  switch (e.type()) {
    case Type::ARRAY: {
      std::size_t i = 0;
      const simdjson::dom::array items = e.get_array().value_unsafe();
      for (Element item : items) {
        if (i == kMaxArrayEntries) PastLimit(fileName, where, "too many entries in an array", kMaxArrayEntries);
        where += "[" + std::to_string(i++) + "]";
        CheckLimits(item, fileName, where, depth + 1, values);
        where.resize(mark);
      }
      return;
    }
    case Type::OBJECT: {
      std::size_t n = 0;
      const simdjson::dom::object fields = e.get_object().value_unsafe();
      for (simdjson::dom::key_value_pair kv : fields) {
        if (n++ == kMaxObjectKeys) PastLimit(fileName, where, "too many keys in an object", kMaxObjectKeys);
        if (kv.key.size() > kMaxStringBytes) {
          PastLimit(fileName, where, "a key too long, in bytes", kMaxStringBytes);
        }
        where += (where.empty() ? "" : ".") + std::string(kv.key);
        CheckLimits(kv.value, fileName, where, depth + 1, values);
        where.resize(mark);
      }
      return;
    }
    case Type::STRING:
      if (e.get_string().value_unsafe().size() > kMaxStringBytes) {
        PastLimit(fileName, where, "a string too long, in bytes", kMaxStringBytes);
      }
      return;
    default: return;
  }
}

void CheckLimits(Element root, const std::string& fileName) {
  std::string where;
  std::size_t values = 0;
  CheckLimits(root, fileName, where, 0, values);
}

static_assert(sizeof(Element) <= 16 && alignof(Element) <= 8 &&
              std::is_trivially_copyable_v<Element>);
#endif

}  // namespace

// Reaches what a JsonValue keeps: its tree, or the fast parser's element.
struct JsonValueAccess {
  static const json* TreeOf(const JsonValue& v) noexcept { return v.tree_; }
#if DF_HAVE_SIMDJSON
  static JsonValue Make(Element e) {
    JsonValue v;
    std::memcpy(v.element_, &e, sizeof e);
    return v;
  }
  static Element Get(const JsonValue& v) {
    Element e;
    std::memcpy(&e, v.element_, sizeof e);
    return e;
  }
#endif
};

json ParseJsonFile(std::string_view text, const std::string& fileName) {
#if DF_HAVE_SIMDJSON
  // The fast parser reads the text; nlohmann's builds the same tree more slowly, and reads
  // again whatever the fast one refuses, so every fault keeps nlohmann's verdict and words.
  std::unique_ptr<Parser> parser = TakeParser();
  Element root;
  if (parser->parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) {
    CheckLimits(root, fileName);
    json out;
    FromDom(root, out);
    GiveBack(std::move(parser));
    return out;
  }
  GiveBack(std::move(parser));
#endif
  return SlowParse(text, fileName);
}

// --- JsonDocument and JsonValue -------------------------------------------------------------

struct JsonDocument::Parsed {
  json tree;  // where the fast parser is missing or refused the text
#if DF_HAVE_SIMDJSON
  std::unique_ptr<Parser> parser;  // holds the document `root` lies in
  Element root;
  ~Parsed() { GiveBack(std::move(parser)); }
#endif
};

JsonDocument::JsonDocument(std::string_view text, const std::string& fileName)
    : parsed_(std::make_unique<Parsed>()) {
#if DF_HAVE_SIMDJSON
  parsed_->parser = TakeParser();
  if (parsed_->parser->parse(text.data(), text.size()).get(parsed_->root) == simdjson::SUCCESS) {
    CheckLimits(parsed_->root, fileName);
    return;
  }
  GiveBack(std::move(parsed_->parser));
#endif
  parsed_->tree = SlowParse(text, fileName);
}

JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonValue JsonDocument::root() const noexcept {
#if DF_HAVE_SIMDJSON
  if (parsed_->parser) return JsonValueAccess::Make(parsed_->root);
#endif
  return JsonValue(parsed_->tree);
}

namespace {

#if DF_HAVE_SIMDJSON
using Type = simdjson::dom::element_type;
#endif

// Whether `v` is a value of `kind` (object, array, string or null), in whichever form it is kept.
bool Holds(const JsonValue& v, json::value_t kind) noexcept {
  if (const json* tree = JsonValueAccess::TreeOf(v)) return tree->type() == kind;
#if DF_HAVE_SIMDJSON
  const Type type = JsonValueAccess::Get(v).type();
  switch (kind) {
    case json::value_t::object: return type == Type::OBJECT;
    case json::value_t::array: return type == Type::ARRAY;
    case json::value_t::string: return type == Type::STRING;
    case json::value_t::null: return type == Type::NULL_VALUE;
    default: return false;
  }
#else
  return false;
#endif
}

}  // namespace

bool JsonValue::IsObject() const noexcept { return Holds(*this, json::value_t::object); }
bool JsonValue::IsArray() const noexcept { return Holds(*this, json::value_t::array); }
bool JsonValue::IsString() const noexcept { return Holds(*this, json::value_t::string); }
bool JsonValue::IsNull() const noexcept { return Holds(*this, json::value_t::null); }

std::string_view JsonValue::String() const noexcept {
  if (tree_) return tree_->is_string() ? std::string_view(tree_->get_ref<const std::string&>()) : "";
#if DF_HAVE_SIMDJSON
  const Element e = JsonValueAccess::Get(*this);
  return e.type() == Type::STRING ? e.get_string().value_unsafe() : std::string_view();
#else
  return {};
#endif
}

std::size_t JsonValue::Size() const noexcept {
  if (tree_) return tree_->is_array() ? tree_->size() : 0;
#if DF_HAVE_SIMDJSON
  const Element e = JsonValueAccess::Get(*this);
  if (e.type() != Type::ARRAY) return 0;
  std::size_t n = 0;  // the document's own count stops at 2^24 - 1: counted here
  const simdjson::dom::array items = e.get_array().value_unsafe();
  for ([[maybe_unused]] Element item : items) ++n;
  return n;
#else
  return 0;
#endif
}

std::vector<JsonValue> JsonValue::Elements() const {
  std::vector<JsonValue> items;
  if (tree_) {
    if (!tree_->is_array()) return items;
    items.reserve(tree_->size());
    for (const json& item : *tree_) items.emplace_back(item);
    return items;
  }
#if DF_HAVE_SIMDJSON
  const Element e = JsonValueAccess::Get(*this);
  if (e.type() != Type::ARRAY) return items;
  const simdjson::dom::array array = e.get_array().value_unsafe();
  for (Element item : array) items.push_back(JsonValueAccess::Make(item));
#endif
  return items;
}

std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
  if (tree_) {
    if (!tree_->is_object()) return std::nullopt;
    const auto it = tree_->find(key);
    if (it == tree_->end()) return std::nullopt;
    return JsonValue(*it);
  }
  std::optional<JsonValue> found;
#if DF_HAVE_SIMDJSON
  const Element e = JsonValueAccess::Get(*this);
  if (e.type() != Type::OBJECT) return found;
  // The last of a key given twice, as in nlohmann's tree.
  const simdjson::dom::object object = e.get_object().value_unsafe();
  for (simdjson::dom::key_value_pair kv : object) {
    if (kv.key == key) found = JsonValueAccess::Make(kv.value);
  }
#endif
  return found;
}

std::vector<std::pair<std::string_view, JsonValue>> JsonValue::Fields() const {
  std::vector<std::pair<std::string_view, JsonValue>> fields;
  if (tree_) {
    if (!tree_->is_object()) return fields;
    fields.reserve(tree_->size());
    for (const auto& [key, value] : tree_->items()) fields.emplace_back(key, JsonValue(value));
    return fields;
  }
#if DF_HAVE_SIMDJSON
  const Element e = JsonValueAccess::Get(*this);
  if (e.type() != Type::OBJECT) return fields;
  const simdjson::dom::object object = e.get_object().value_unsafe();
  for (simdjson::dom::key_value_pair kv : object) {
    fields.emplace_back(kv.key, JsonValueAccess::Make(kv.value));
  }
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
#endif
  return fields;
}

const json& JsonValue::Tree(json& scratch) const {
  if (tree_) return *tree_;
#if DF_HAVE_SIMDJSON
  scratch = json();
  FromDom(JsonValueAccess::Get(*this), scratch);
#endif
  return scratch;
}

}  // namespace df
