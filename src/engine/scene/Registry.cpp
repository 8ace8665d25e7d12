/*
 * Keeps one table of component classes and answers, by name, C++ type or live component, which
 * class applies and which fields and operations it has, its own before inherited ones. One mutex
 * guards the table: the lookups take it, Bases and FindIn expect it held, and an operation runs
 * only after it is released. Adding a class drops the answers worked out from the table, which
 * lookups rebuild on first need. The codec helpers turn JSON values into C++ ones, or throw
 * FieldError with a short text saying what was wrong.
 */
#include "engine/scene/Registry.h"


#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <filesystem>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodecs.h"

namespace df {
namespace {

struct RegistryData {
  std::mutex mutex;
  // Owns the classes. Each ClassInfo keeps its address while the map grows, so the bare pointers
  // in the other tables, and those handed to callers, hold until the name is registered for
  // another type.
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName;
  std::unordered_map<std::type_index, ClassInfo*> byType;
  // Unregistered component types that derive from a registered class, and that class.
  std::unordered_map<std::type_index, const ClassInfo*> derived;
  std::set<std::string, std::less<>> missingOperations;  // already logged
};

RegistryData& data() {
  static RegistryData d;
  return d;
}

// The registered bases of a class, nearest first, worked out on first need (most lookups find
// the name in the class itself). Called with the mutex held.
const std::vector<const ClassInfo*>& Bases(RegistryData& d, const ClassInfo& cls) {
  if (cls.basesKnown) return cls.bases;
  // Add resets only the flag, so an old list may still be here, with pointers to a class since
  // replaced.
  cls.bases.clear();
  for (auto& [name, other] : d.byName) {
    // isBaseOf is null between Add and the lines of Registry::Class that fill it in.
    if (other.get() != &cls && other->isBaseOf && other->isBaseOf(cls)) {
      cls.bases.push_back(other.get());
    }
  }
  // Set before the recursion below: one type registered under two names makes each entry a base of
  // the other, and without the flag the two calls would never end.
  cls.basesKnown = true;
  // A base with more bases of its own is the nearer one (single inheritance makes a chain).
  std::vector<std::pair<std::size_t, const ClassInfo*>> ranked;
  // If C derives from B and B from A, the scan finds A, B in name order; they have 0 and 1 bases,
  // so the sort gives B, A.
  for (const ClassInfo* b : cls.bases) ranked.emplace_back(Bases(d, *b).size(), b);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < ranked.size(); ++i) cls.bases[i] = ranked[i].second;
  return cls.bases;
}

// The class's own entry is tried first, so it hides one of the same name in a base. The pointer
// returned leads into a std::map node, which stays put when other entries are added.
template <class Map>
auto FindIn(RegistryData& d, const ClassInfo& cls, std::string_view name, Map ClassInfo::*member)
    -> const typename Map::mapped_type* {
  if (auto it = (cls.*member).find(name); it != (cls.*member).end()) return &it->second;
  for (const ClassInfo* base : Bases(d, cls)) {
    if (auto it = (base->*member).find(name); it != (base->*member).end()) return &it->second;
  }
  return nullptr;
}

}  // namespace

ClassInfo& Registry::Add(const std::string& name, std::type_index type) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  // A new class may be a nearer base for types already looked up, so both kinds of remembered
  // answers go.
  d.derived.clear();
  for (auto& [n, cls] : d.byName) cls->basesKnown = false;
  auto& slot = d.byName[name];
  // The same name with the same type falls through to the existing entry, which lets a later
  // registration extend a class.
  if (!slot || slot->type != type) {
    if (slot) {
      Log::Error("component class name '" + name + "' registered again for another type");
      d.byType.erase(slot->type);
    }
    slot = std::make_unique<ClassInfo>();
    slot->name = name;
    slot->type = type;
  }
  d.byType[type] = slot.get();
  return *slot;
}

const ClassInfo* Registry::Find(std::string_view name) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  const auto it = d.byName.find(name);
  return it == d.byName.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::Find(std::type_index type) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  const auto it = d.byType.find(type);
  return it == d.byType.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Of(const Component& c) {
  // Three steps, cheapest first: the exact dynamic type, then a remembered answer, then a scan of
  // every class.
  RegistryData& d = data();
  const std::type_index type(typeid(c));
  std::lock_guard lock(d.mutex);
  if (auto it = d.byType.find(type); it != d.byType.end()) return it->second;
  if (auto it = d.derived.find(type); it != d.derived.end()) return it->second;
  // Not registered itself: the most derived registered class it is an instance of.
  const ClassInfo* best = nullptr;
  for (const auto& [name, cls] : d.byName) {
    // Among the classes the component is an instance of, the one with the most registered bases
    // lies deepest in the chain: with Mover (0) and FastMover (1), FastMover wins.
    if (cls->isInstance && cls->isInstance(c) &&
        (!best || Bases(d, *cls).size() > Bases(d, *best).size())) {
      best = cls.get();
    }
  }
  // A null result is stored too, so a type with no registered base is scanned for once, not at
  // each call.
  d.derived[type] = best;
  return best;
}

const FieldInfo* Registry::FindField(const ClassInfo& cls, std::string_view name) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  return FindIn(d, cls, name, &ClassInfo::fields);
}

const OperationInfo* Registry::FindOperation(const ClassInfo& cls, std::string_view name) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  return FindIn(d, cls, name, &ClassInfo::operations);
}

std::vector<std::string> Registry::FieldNames(const ClassInfo& cls) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  // The set both sorts the names and drops those that a class and its base share.
  std::set<std::string> names;
  for (const auto& [name, f] : cls.fields) names.insert(name);
  for (const ClassInfo* base : Bases(d, cls)) {
    for (const auto& [name, f] : base->fields) names.insert(name);
  }
  return {names.begin(), names.end()};
}

std::vector<const ClassInfo*> Registry::BasesOf(const ClassInfo& cls) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  return Bases(d, cls);
}

bool Registry::HasOperation(std::string_view name) {
  RegistryData& d = data();
  std::lock_guard lock(d.mutex);
  // Looking at own operations is enough, since a registered base has its own entry in byName.
  return std::any_of(d.byName.begin(), d.byName.end(), [name](const auto& entry) {
    return entry.second->operations.find(name) != entry.second->operations.end();
  });
}

// Of and FindOperation each take the mutex and release it before returning. It is not recursive,
// so holding it across op->call would deadlock an operation that uses the registry itself.
bool Registry::Call(Component& target, std::string_view operation, int arg) {
  const ClassInfo* cls = Of(target);
  const OperationInfo* op = cls ? FindOperation(*cls, operation) : nullptr;
  if (!op) return false;
  op->call(target, arg);
  return true;
}

int Registry::Call(GameObject& target, std::string_view operation, int arg) {
  // An operation may add or destroy components: walk handles to the ones there now.
  std::vector<Ref<Component>> components;
  components.reserve(target.components().size());
  for (const auto& c : target.components()) components.emplace_back(c.get());
  int called = 0;
  for (const auto& ref : components) {
    // An earlier operation may have destroyed this component, so the handle is asked again just
    // before the call.
    if (Component* c = ref.Get(); c && Call(*c, operation, arg)) ++called;
  }
  if (called == 0) {
    RegistryData& d = data();
    bool first;
    {
      // The lock covers only the insert, which succeeds the first time a name is seen; a second
      // object lacking the same operation is therefore not logged.
      std::lock_guard lock(d.mutex);
      first = d.missingOperations.emplace(operation).second;
    }
    if (first) {
      Log::Error("no component of '" + target.name + "' has an operation '" +
                 std::string(operation) + "'");
    }
  }
  return called;
}

// --- codec helpers ----------------------------------------------------------------------------

std::string CheckedStringValue(const nlohmann::json& value,
                               const Callable<std::string(const std::string&)>& refuse) {
  if (!value.is_string()) codec::Expected("a string", value);
  const std::string& text = value.get_ref<const std::string&>();
  if (std::string why = refuse(text); !why.empty()) throw FieldError(why);
  return text;
}

void CheckCoordinates(const nlohmann::json& value, float low, float high) {
  if (!value.is_array()) return;
  static constexpr const char* kAxes[] = {"x", "y", "z", "w"};
  // The bound of 4 keeps i inside kAxes; a longer array is left for the field's codec to judge.
  for (std::size_t i = 0; i < value.size() && i < 4; ++i) {
    const nlohmann::json& v = value[i];
    if (!v.is_number()) continue;
    const double d = v.get<double>();
    // Written as a negated range test so that a NaN would count as outside.
    if (!(d >= low && d <= high)) {
      throw FieldError(std::string(kAxes[i]) + " is " + v.dump() + ", past the limit: from " +
                       nlohmann::json(low).dump() + " to " + nlohmann::json(high).dump());
    }
  }
}

// Does not go through codec::Expected, whose text would quote the value.
std::string SecretStringValue(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  const std::string kind = value.is_number() ? "number" : value.type_name();
  throw FieldError("expected a string, got " + std::string(kind == "array" || kind == "object" ? "an " : "a ") + kind);
}

std::string AssetNameRefusal(const std::string& name, std::string_view kind) {
  if (name.empty()) return {};
  const std::string why = Assets::Refusal(name);
  return why.empty() ? why : std::string(kind) + " " + codec::Quote(name) + " " + why;
}

namespace codec {

std::string Quote(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string shown(text.substr(0, kLongest));
  // The limit counts bytes, not characters: 41 bytes become the first 40 and "...".
  if (text.size() > kLongest) shown += "...";
  // Cutting may split a UTF-8 sequence: replace what no longer decodes.
  return json(shown).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ReadFailure(const LoadError& e) {
  std::string reason = e.message;
  // 13 is the length of "cannot read: ". ReadAsset and RequireAsset style messages open with those
  // words already, so they would appear twice.
  if (reason.starts_with("cannot read: ")) reason.erase(0, 13);
  return reason;
}

std::string ReadAsset(const std::string& assetPath, std::string_view kind) {
  try {
    return Assets::ReadText(assetPath);
  } catch (const AssetPathError& e) {
    throw FieldError(std::string(kind) + " " + e.message);
  } catch (const LoadError& e) {
    throw FieldError("cannot read " + std::string(kind) + " " + Quote(assetPath) + ": " +
                     ReadFailure(e));
  }
}

void RequireAsset(const std::string& assetPath, std::string_view kind) {
  // Comes before any look at the disk, so a refused name is never probed there.
  if (const std::string why = Assets::Refusal(assetPath); !why.empty()) {
    throw FieldError(std::string(kind) + " " + Quote(assetPath) + " " + why);
  }
  const std::filesystem::path file = Assets::Path(assetPath);
  std::error_code ec;
  // The error_code overload reports a failure through the status and ec instead of throwing.
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (std::filesystem::is_regular_file(status)) return;
  // Stays for what is neither file nor folder and gave no error, such as a pipe.
  std::string reason = "cannot open the file";
  if (std::filesystem::is_directory(status)) {
    reason = "it is a folder";
  } else if (status.type() == std::filesystem::file_type::not_found) {
    reason = std::generic_category().message(ENOENT);  // as reading it would say
  } else if (ec) {
    reason = ec.message();
  }
  throw FieldError("cannot read " + std::string(kind) + " " + Quote(assetPath) + ": " + reason);
}

std::string Describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "bool true" : "bool false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "number " + value.dump();
    case json::value_t::string:
      return "string " + Quote(value.get_ref<const std::string&>());
    case json::value_t::array:
      return value.empty() ? "an empty array" : "array of " + std::to_string(value.size());
    case json::value_t::object:
      return "object";
    default:
      return value.type_name();
  }
}

// Must not return: callers go on to read the value as the right kind straight after this call.
void Expected(std::string_view what, const json& got) {
  throw FieldError("expected " + std::string(what) + ", got " + Describe(got));
}

// An unregistered type gets its C++ name without the scope: "df::Mover" gives "Mover". Find takes
// the registry mutex, so this must not be called with it held.
std::string ClassName(std::type_index type, std::string_view cppName) {
  if (const ClassInfo* cls = Registry::Find(type)) return cls->name;
  std::string name(cppName);
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

bool RefId(const json& value, int& id) {
  if (value.is_null()) return false;
  // Extra keys are refused along with a missing one. The contains test also guards the read below,
  // as operator[] on a const object needs the key to exist.
  if (!value.is_object() || value.size() != 1 || !value.contains("ref")) {
    Expected("{\"ref\": id} or null", value);
  }
  const json& raw = value["ref"];
  if (!raw.is_number()) Expected("a whole-number id in {\"ref\": id}", raw);
  id = Integer<int>(raw, "an id");
  return true;
}

float Float(const json& value) {
  if (!value.is_number()) Expected("a number", value);
  const double d = value.get<double>();
  // Converting a double beyond float's range is undefined, so 1e39 is refused here; a tiny value
  // such as 1e-50 passes and becomes 0.
  if (std::abs(d) > FLT_MAX) {
    throw FieldError("number " + value.dump() + " is out of range for float");
  }
  return static_cast<float>(d);
}

// Takes from `fewest` to `n` numbers and writes only as many as are given: with 3 and 4, a
// three-element array leaves out[3] as the caller set it. When an element is refused, those before
// it have already been written.
void Floats(const json& value, float* out, int n, int fewest, std::string_view what) {
  if (!value.is_array() || static_cast<int>(value.size()) < fewest ||
      static_cast<int>(value.size()) > n) {
    Expected(what, value);
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    try {
      out[i] = Float(value[i]);
    } catch (const FieldError& e) {
      throw FieldError("element " + std::to_string(i) + " of " + std::string(what) + ": " +
                       e.what());
    }
  }
}

}  // namespace codec
}  // namespace df
