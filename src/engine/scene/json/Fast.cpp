// The fast parser behind JsonDocument and JsonValue (json/Backend.h): simdjson's document,
// read where it lies.
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include <simdjson.h>

#include "engine/scene/json/Backend.h"

namespace df::json_backend {
namespace {

using json = nlohmann::json;
using Element = simdjson::dom::element;
using Type = simdjson::dom::element_type;
using Parser = simdjson::dom::parser;

// A JsonValue keeps the fast parser's element in its storage: made there, read from there.
static_assert(sizeof(Element) <= JsonValueAccess::kStorageSize &&
              alignof(Element) <= JsonValueAccess::kStorageAlign &&
              std::is_trivially_copyable_v<Element> && std::is_trivially_destructible_v<Element>);

JsonValue Make(Element e) {
  JsonValue v = JsonValueAccess::Blank();
  ::new (JsonValueAccess::Storage(v)) Element(e);
  return v;
}

const Element& Get(const JsonValue& v) {
  return *std::launder(static_cast<const Element*>(JsonValueAccess::Storage(v)));
}

// The same value as nlohmann's parser gives for the same text: a whole number that is not
// negative is unsigned, a negative one signed, anything with a fraction or exponent a double
// ("-0" alone becomes an unsigned 0 rather than a signed one: the same number).
void FromDom(Element e, json& out) {
  // Each value is built where it stays (in its array's slot, under its key), never as a
  // temporary moved into place: a large file holds tens of thousands of values.
  switch (e.type()) {
    case Type::ARRAY: {
      const simdjson::dom::array items = e.get_array().value_unsafe();
      out = json::array();
      auto& a = out.get_ref<json::array_t&>();
      a.reserve(items.size());
      for (Element v : items) FromDom(v, a.emplace_back());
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

// The limits (json_limits) over the fast parser's document; `where` names the place as
// "objects[3].children[0]".
void CheckLimits(Element e, const std::string& fileName, std::string& where, std::size_t depth,
                 std::size_t& values) {
  using namespace json_limits;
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

// Whether a document keeps every limit, from one pass over its tape (no element walk, no
// names): only a document that breaks one is walked again by the walk above, to name where.
// Keys are strings on the tape too: their length limit is a string's, and their number (an
// object's count) is taken off the values counted.
bool TapeWithinLimits(const simdjson::dom::document& doc) {
  using namespace json_limits;
  using simdjson::internal::JSON_COUNT_MASK;
  using simdjson::internal::JSON_VALUE_MASK;
  const std::uint64_t* tape = doc.tape.get();
  const std::size_t end = tape[0] & JSON_VALUE_MASK;  // the root's closing entry
  std::size_t entries = 0;
  std::size_t keys = 0;
  std::size_t depth = 0;
  for (std::size_t i = 1; i < end; ++i) {
    const std::uint64_t word = tape[i];
    const char type = static_cast<char>(word >> 56);
    if (type == '}' || type == ']') {
      --depth;
      continue;
    }
    if (depth > kMaxNesting) return false;
    ++entries;
    switch (type) {
      case '{':
      case '[': {
        const std::size_t count = (word >> 32) & JSON_COUNT_MASK;
        if (type == '{') {
          if (count > kMaxObjectKeys) return false;
          keys += count;
        } else if (count > kMaxArrayEntries) {
          return false;
        }
        ++depth;
        break;
      }
      case '"': {
        std::uint32_t length = 0;
        std::memcpy(&length, doc.string_buf.get() + (word & JSON_VALUE_MASK), sizeof length);
        if (length > kMaxStringBytes) return false;
        break;
      }
      case 'l':
      case 'u':
      case 'd': ++i; break;  // the number is in the next entry
      default: break;
    }
  }
  return entries - keys <= kMaxValues;
}

void CheckLimits(const simdjson::dom::document& doc, Element root, const std::string& fileName) {
  if (TapeWithinLimits(doc)) return;
  std::string where;
  std::size_t values = 0;
  CheckLimits(root, fileName, where, 0, values);
}

}  // namespace

class Document {
 public:
  std::unique_ptr<Parser> parser;  // holds the document `root` lies in
  Element root;
  ~Document() { GiveBack(std::move(parser)); }
};

void DocumentDelete::operator()(Document* d) const noexcept { delete d; }

DocumentPtr Read(std::string_view text, const std::string& fileName) {
  DocumentPtr d(new Document());
  d->parser = TakeParser();
  if (d->parser->parse(text.data(), text.size()).get(d->root) != simdjson::SUCCESS) return {};
  CheckLimits(d->parser->doc, d->root, fileName);
  return d;
}

std::optional<json> ReadTree(std::string_view text, const std::string& fileName) {
  std::unique_ptr<Parser> parser = TakeParser();
  Element root;
  if (parser->parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
    GiveBack(std::move(parser));
    return std::nullopt;
  }
  CheckLimits(parser->doc, root, fileName);
  json out;
  FromDom(root, out);
  GiveBack(std::move(parser));
  return out;
}

JsonValue Root(const Document& document) { return Make(document.root); }

json::value_t Kind(const JsonValue& v) noexcept {
  switch (Get(v).type()) {
    case Type::OBJECT: return json::value_t::object;
    case Type::ARRAY: return json::value_t::array;
    case Type::STRING: return json::value_t::string;
    case Type::NULL_VALUE: return json::value_t::null;
    case Type::BOOL: return json::value_t::boolean;
    default: return json::value_t::number_float;
  }
}

std::string_view String(const JsonValue& v) noexcept {
  const Element& e = Get(v);
  return e.type() == Type::STRING ? e.get_string().value_unsafe() : std::string_view();
}

// As FromDom's tree would give it: a whole number that is not negative is unsigned there.
std::optional<double> Number(const JsonValue& v) noexcept {
  const Element& e = Get(v);
  switch (e.type()) {
    case Type::INT64: {
      const std::int64_t i = e.get_int64().value_unsafe();
      return i >= 0 ? static_cast<double>(static_cast<std::uint64_t>(i)) : static_cast<double>(i);
    }
    case Type::UINT64: return static_cast<double>(e.get_uint64().value_unsafe());
    case Type::DOUBLE: return e.get_double().value_unsafe();
    default: return std::nullopt;
  }
}

std::size_t Size(const JsonValue& v) noexcept {
  const Element& e = Get(v);
  if (e.type() != Type::ARRAY) return 0;
  std::size_t n = 0;  // the document's own count stops at 2^24 - 1: counted here
  const simdjson::dom::array items = e.get_array().value_unsafe();
  for ([[maybe_unused]] Element item : items) ++n;
  return n;
}

void Elements(const JsonValue& v, std::vector<JsonValue>& out) {
  const Element& e = Get(v);
  if (e.type() != Type::ARRAY) return;
  const simdjson::dom::array array = e.get_array().value_unsafe();
  out.reserve(out.size() + array.size());  // the document's count (a lower bound past 2^24 - 1)
  for (Element item : array) out.push_back(Make(item));
}

std::optional<JsonValue> Find(const JsonValue& v, std::string_view key) {
  std::optional<JsonValue> found;
  const Element& e = Get(v);
  if (e.type() != Type::OBJECT) return found;
  // The last of a key given twice, as in nlohmann's tree.
  const simdjson::dom::object object = e.get_object().value_unsafe();
  for (simdjson::dom::key_value_pair kv : object) {
    if (kv.key == key) found = Make(kv.value);
  }
  return found;
}

void Fields(const JsonValue& v, std::vector<std::pair<std::string_view, JsonValue>>& out) {
  const Element& e = Get(v);
  if (e.type() != Type::OBJECT) return;
  const simdjson::dom::object object = e.get_object().value_unsafe();
  out.reserve(out.size() + object.size());
  for (simdjson::dom::key_value_pair kv : object) out.emplace_back(kv.key, Make(kv.value));
}

void Tree(const JsonValue& v, json& out) {
  out = json();
  FromDom(Get(v), out);
}

}  // namespace df::json_backend
