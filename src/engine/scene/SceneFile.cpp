#include "engine/scene/SceneFile.h"

#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <unordered_map>
#include <type_traits>
#include <utility>

#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

using json = nlohmann::json;

// Deeper trees are refused rather than walked: the parser and the builder recurse per level.
constexpr int kMaxDepth = 100;
// The most objects one file may describe (its own, not those of the templates it names): the
// game scene has a few hundred, and each object costs its parse and its build.
constexpr std::size_t kMaxObjects = 20000;

// The keys an object may have. Any other key is a load error, and that error prints this list, so
// both stay in step.
constexpr std::string_view kObjectKeys[] = {
    "id", "name", "tag", "active", "position", "rotation", "scale", "components", "children"};
// An instance has no "components" or "children" of its own, as its tree comes from the template.
// Its "fields" maps class names to field values, one level deeper than the "fields" of a
// component.
constexpr std::string_view kInstanceKeys[] = {"template", "id",       "name",  "tag",   "active",
                                              "position", "rotation", "scale", "fields"};
constexpr std::string_view kComponentKeys[] = {"class", "id", "enabled", "fields"};

std::string Join(const auto& words, std::string_view separator = ", ") {
  std::string s;
  for (const auto& w : words) {
    if (!s.empty()) s += separator;
    s += w;
  }
  return s;
}

bool Allowed(std::string_view key, std::span<const std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// --- the cache of loaded files --------------------------------------------------------------

struct FileCache {
  // Guards both maps. It is not recursive, so no code may parse while holding it: a nested
  // template would lock it again.
  std::mutex mutex;
  std::unordered_map<std::string, Template> templates;
  // Shared ownership lets a caller go on using a scene after ClearLoadedFiles has dropped it from
  // the map.
  std::unordered_map<std::string, std::shared_ptr<const SceneDef>> scenes;
};

// Never destroyed: a process ends with the game scene and its templates still cached, and
// taking those trees apart one node at a time is a tenth of a short run's work, for memory the
// system takes back at exit anyway.
FileCache& cache() {
  static FileCache* const c = new FileCache;
  return *c;
}

// One key per file, however its name is spelled: the resolved path of an asset name (links
// followed; Assets remembers it, so a level naming the same few templates dozens of times costs
// a lookup each). A name that is no asset name (a file given by path, or the label of text
// parsed from memory) is keyed by its normal form. Never throws: whether a name may be read is
// checked where it is read.
std::string CacheKey(const std::string& name) {
  if (Assets::Refusal(name).empty()) return Assets::Path(name).string();
  // The prefix keeps these keys apart from resolved asset paths. "a/../b.json" and "b.json" both
  // become "file:b.json".
  return "file:" + std::filesystem::path(name).lexically_normal().string();
}

// A file being parsed, with the template files that led to it (outermost first).
struct Inclusion {
  // Compared to find a loop; `names` runs parallel to it and holds the spellings shown in the
  // error.
  std::vector<std::string> keys;
  std::vector<std::string> names;
};

Template ParseTemplateDocument(JsonValue doc, const std::string& fileName,
                               const Inclusion& inclusion);

Template ParseAndKeepTemplate(std::string_view text, const std::string& assetPath,
                              Inclusion inclusion) {
  const std::string key = CacheKey(assetPath);
  inclusion.keys.push_back(key);
  inclusion.names.push_back(assetPath);
  const JsonDocument doc(text, assetPath);
  Template t = ParseTemplateDocument(doc.root(), assetPath, inclusion);
  FileCache& c = cache();
  std::lock_guard lock(c.mutex);
  // Another thread may have parsed it meanwhile; both copies are the same.
  return c.templates.emplace(key, std::move(t)).first->second;
}

// An empty Template means "not loaded yet"; callers test the result as a bool.
Template CachedTemplate(const std::string& key) {
  FileCache& c = cache();
  std::lock_guard lock(c.mutex);
  const auto it = c.templates.find(key);
  return it == c.templates.end() ? Template() : it->second;
}

// --- the parser of one file ---------------------------------------------------------------

// What an id of the file names, for checking references once the whole file is read.
struct IdEntry {
  std::string path;  // object path, for messages
  bool isObject = false;
  // An object's components (a template instance: its root's); a component's own class.
  std::vector<const ClassInfo*> classes;
};

// One RequireRef call, kept with the place it came from until CheckReferences runs, when the
// parser has long moved on from that field.
struct Requirement {
  int id;
  std::string typeName;
  std::function<bool(const ClassInfo&)> accepts;
  bool wantObject;
  std::string path;
  std::string field;
};

// The classes of an object's components, looking through template instances to their roots.
std::vector<const ClassInfo*> RootClasses(const ObjectDef& def) {
  // A template's root may itself be an instance of another template, so this repeats until it
  // reaches an object that lists its own components.
  if (def.source) return RootClasses(*def.source.root());
  std::vector<const ClassInfo*> classes;
  for (const auto& c : def.components) classes.push_back(c.cls);
  return classes;
}

// Lists a parse fills and empties again for every object, kept for the next one: the first
// few objects of a file make the room the rest reuse, so the parse leaves no trail of short-
// lived lists through the heap between the definitions it keeps.
template <class T>
class ScratchLists {
 public:
  // A list on loan until the Lease ends (one per nesting level in use at a time).
  class Lease {
   public:
    explicit Lease(ScratchLists& owner) : owner_(owner) {
      if (!owner.spare_.empty()) {
        list_ = std::move(owner.spare_.back());
        owner.spare_.pop_back();
      }
    }
    ~Lease() { owner_.spare_.push_back(std::move(list_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() noexcept { return list_; }
    std::vector<T>* operator->() noexcept { return &list_; }

   private:
    ScratchLists& owner_;
    std::vector<T> list_;
  };

 private:
  std::vector<std::vector<T>> spare_;
};

class FileParser final : public ParseContext {
 public:
  FileParser(std::string file, Inclusion inclusion)
      : file_(std::move(file)), inclusion_(std::move(inclusion)) {}

  std::vector<ObjectDef> ParseRoots(JsonValue doc, const ParseProgress& progress) {
    const JsonValue found = OnlyKey(doc, "objects", "a scene {\"objects\": [...]}", "a scene file");
    if (!found.IsArray()) Fail("", "objects", "expected an array, got " + Describe(found));
    const std::vector<JsonValue> objects = found.Elements();
    std::vector<ObjectDef> roots;
    roots.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      roots.push_back(ParseObject(objects[i], "", "objects[" + std::to_string(i) + "]", 1));
      if (progress)
        progress(0.95f * static_cast<float>(i + 1) / static_cast<float>(objects.size()));
    }
    CheckReferences();
    return roots;
  }

  ObjectDef ParseTemplateRoot(JsonValue doc) {
    const JsonValue object =
        OnlyKey(doc, "object", "a template {\"object\": {...}}", "a template file");
    ObjectDef root = ParseObject(object, "", "object", 1);
    CheckReferences();
    return root;
  }

  // ParseContext
  void RequireRef(int id, std::string typeName, std::function<bool(const ClassInfo&)> accepts,
                  bool wantObject) override {
    requirements_.push_back(
        {id, std::move(typeName), std::move(accepts), wantObject, path_ ? *path_ : std::string(),
         (label_ ? FieldName(*label_, name_) : std::string()) + Subscript()});
  }

  Template LoadTemplate(const std::string& assetPath) override {
    // Throws FieldError, not LoadError: the file, object path and field are added by the Guarded
    // call around this one.
    if (const std::string why = Assets::Refusal(assetPath); !why.empty()) {
      throw FieldError("template " + codec::Quote(assetPath) + " " + why);
    }
    const std::string key = CacheKey(assetPath);
    // Compares keys, so a different spelling of the same file is still recognised. A file being
    // parsed is not in the cache yet, so without this test A naming B naming A would recurse
    // without end; here it fails with "A -> B -> A".
    if (std::find(inclusion_.keys.begin(), inclusion_.keys.end(), key) != inclusion_.keys.end()) {
      std::vector<std::string> loop = inclusion_.names;
      loop.push_back(assetPath);
      throw FieldError("recursive template inclusion: " + Join(loop, " -> "));
    }
    if (Template t = CachedTemplate(key)) return t;
    // Hands on the chain up to this file; the callee adds the new template to its copy.
    return ParseAndKeepTemplate(codec::ReadAsset(assetPath, "template"), assetPath, inclusion_);
  }

 private:
  // Being noreturn, it lets the code after a failed check count on the value having passed.
  [[noreturn]] void Fail(const std::string& path, const std::string& field,
                         const std::string& message) const {
    throw LoadError(file_, path, field, message);
  }

  static std::string ChildPath(const std::string& parent, const std::string& own) {
    return parent.empty() ? own : parent + "/" + own;
  }

  // How a value reads in an error ("got a number 5").
  static std::string Describe(JsonValue v) {
    json scratch;
    return codec::Describe(v.Tree(scratch));
  }

  using Keys = std::vector<std::pair<std::string_view, JsonValue>>;

  // The value of `key` among an object's keys (sorted), or nullptr.
  static const JsonValue* Lookup(const Keys& keys, std::string_view key) {
    const auto it = std::lower_bound(keys.begin(), keys.end(), key,
                                     [](const auto& kv, std::string_view k) { return kv.first < k; });
    return it != keys.end() && it->first == key ? &it->second : nullptr;
  }

  // The value of a file's one top-level key: the file must be `shape`, an object with that key
  // and no other (`file` names the kind of file in the message).
  JsonValue OnlyKey(JsonValue doc, std::string_view key, std::string_view shape,
                    std::string_view file) const {
    if (!doc.IsObject()) Fail("", "", "expected " + std::string(shape) + ", got " + Describe(doc));
    for (const auto& [name, value] : doc.Fields()) {
      if (name != key) {
        Fail("", std::string(name),
             "unknown key (" + std::string(file) + " has only " + codec::Quote(key) + ")");
      }
    }
    const std::optional<JsonValue> found = doc.Find(key);
    if (!found) Fail("", std::string(key), "missing");
    return *found;
  }

  // The object's path: its name when it has one, else its place ("objects[2]").
  static std::string PathOf(JsonValue j, const std::string& parent, const std::string& place) {
    if (const std::optional<JsonValue> name = j.Find("name");
        name && name->IsString() && !name->String().empty()) {
      return ChildPath(parent, std::string(name->String()));
    }
    return ChildPath(parent, place);
  }

  ObjectDef ParseObject(JsonValue j, const std::string& parent, const std::string& place,
                        int depth) {
    std::string path = PathOf(j, parent, place);
    if (!j.IsObject()) Fail(path, "", "expected an object, got " + Describe(j));
    if (depth > kMaxDepth) {
      Fail(path, "", "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
    }
    if (++objects_ > kMaxObjects) {
      Fail(path, "", "the file describes more than " + std::to_string(kMaxObjects) + " objects");
    }
    KeysLease lease(keyLists_);
    const Keys& keys = *lease;
    j.Fields(*lease);
    if (Lookup(keys, "template")) return ParseInstance(keys, parent, std::move(path));

    for (const auto& [key, value] : keys) {
      if (!Allowed(key, kObjectKeys)) {
        Fail(path, std::string(key), "unknown key (an object has " + Join(kObjectKeys) + ")");
      }
    }
    ObjectDef def;
    ParseIdentity(keys, path, def);
    if (const JsonValue* components = Lookup(keys, "components")) {
      if (!components->IsArray())
        Fail(path, "components", "expected an array, got " + Describe(*components));
      ItemsLease items(itemLists_);
      components->Elements(*items);
      def.components.reserve(items->size());
      for (std::size_t i = 0; i < items->size(); ++i)
        def.components.push_back(ParseComponent((*items)[i], path, i));
    }
    if (def.id) AddId(*def.id, path, "id", {path, true, RootClasses(def)});
    if (const JsonValue* children = Lookup(keys, "children")) {
      if (!children->IsArray())
        Fail(path, "children", "expected an array, got " + Describe(*children));
      ItemsLease items(itemLists_);
      children->Elements(*items);
      def.children.reserve(items->size());
      for (std::size_t i = 0; i < items->size(); ++i) {
        def.children.push_back(
            ParseObject((*items)[i], path, "children[" + std::to_string(i) + "]", depth + 1));
      }
    }
    return def;
  }

  ObjectDef ParseInstance(const Keys& keys, const std::string& parent, std::string path) {
    for (const auto& [key, value] : keys) {
      if (!Allowed(key, kInstanceKeys)) {
        Fail(path, std::string(key),
             "unknown key (a template instance has " + Join(kInstanceKeys) + ")");
      }
    }
    const JsonValue& source = *Lookup(keys, "template");
    if (!source.IsString()) {
      Fail(path, "template", "expected an asset path, got " + Describe(source));
    }
    ObjectDef def;
    def.source = Guarded(path, "template", [&] {
      try {
        return LoadTemplate(std::string(source.String()));
      } catch (const LoadError& e) {
        // A template file that cannot be read at all (not JSON, too large...) is told from
        // the place that names it, so the message leads to the file the user gave.
        if (!e.objectPath.empty() || !e.field.empty() || e.file == file_) throw;
        Fail(path, "template", e.what());
      }
    });
    const ObjectDef& root = *def.source.root();
    def.name = root.name;
    def.tag = root.tag;
    def.active = root.active;
    def.position = root.position;
    def.rotation = root.rotation;
    def.scale = root.scale;
    // Unnamed in the file: the copy carries the template root's name, so does the path.
    if (!Lookup(keys, "name") && !root.name.empty()) path = ChildPath(parent, root.name);
    ParseIdentity(keys, path, def);
    const std::vector<const ClassInfo*> rootClasses = RootClasses(def);
    if (const JsonValue* fields = Lookup(keys, "fields")) {
      if (!fields->IsObject())
        Fail(path, "fields", "expected an object of classes, got " + Describe(*fields));
      for (const auto& [classKey, values] : fields->Fields()) {
        const std::string className(classKey);
        const std::string label = "component " + className;
        const ClassInfo* cls = Registry::Find(className);
        if (!cls) Fail(path, label, "unknown class");
        // The first root component that is a `cls` gets the values.
        const auto target = std::find_if(rootClasses.begin(), rootClasses.end(),
                                         [cls](const ClassInfo* c) { return cls->isBaseOf(*c); });
        if (target == rootClasses.end()) {
          Fail(
              path, label,
              "the template " + def.source.path() + " has no " + className + " on its root object");
        }
        OverrideDef& o = def.overrides.emplace_back();
        o.cls = cls;
        ParseFields(values, **target, path, label, o.fields, o.values);
      }
    }
    if (def.id) AddId(*def.id, path, "id", {path, true, rootClasses});
    return def;
  }

  // name, tag, active flag, pose and id: what objects and template instances share.
  void ParseIdentity(const Keys& keys, const std::string& path, ObjectDef& def) {
    if (const JsonValue* v = Lookup(keys, "id")) def.id = Value<int>(*v, path, "id");
    if (const JsonValue* v = Lookup(keys, "name")) def.name = Value<std::string>(*v, path, "name");
    if (const JsonValue* v = Lookup(keys, "tag")) def.tag = Value<std::string>(*v, path, "tag");
    if (const JsonValue* v = Lookup(keys, "active")) def.active = Value<bool>(*v, path, "active");
    if (const JsonValue* v = Lookup(keys, "position"))
      def.position = Value<Vec3>(*v, path, "position");
    if (const JsonValue* v = Lookup(keys, "rotation"))
      def.rotation = Value<Quat>(*v, path, "rotation");
    if (const JsonValue* v = Lookup(keys, "scale")) def.scale = Value<Vec3>(*v, path, "scale");
  }

  ComponentDef ParseComponent(JsonValue j, const std::string& path, std::size_t index) {
    const std::string place = "components[" + std::to_string(index) + "]";
    if (!j.IsObject()) Fail(path, place, "expected a component object, got " + Describe(j));
    KeysLease lease(keyLists_);
    const Keys& keys = *lease;
    j.Fields(*lease);
    const JsonValue* classValue = Lookup(keys, "class");
    if (!classValue) Fail(path, place, "missing \"class\"");
    if (!classValue->IsString())
      Fail(path, place, "expected a class name, got " + Describe(*classValue));
    const std::string className(classValue->String());
    const std::string label = "component " + className;
    ComponentDef def;
    def.cls = Registry::Find(className);
    if (!def.cls) Fail(path, label, "unknown class");
    for (const auto& [key, value] : keys) {
      if (!Allowed(key, kComponentKeys)) {
        Fail(
            path, label,
            "unknown key " + codec::Quote(key) + " (a component has " + Join(kComponentKeys) + ")");
      }
    }
    if (const JsonValue* v = Lookup(keys, "id")) {
      def.id = Value<int>(*v, path, label + " id");
      AddId(*def.id, path, label + " id", {path, false, {def.cls}});
    }
    if (const JsonValue* v = Lookup(keys, "enabled"))
      def.enabled = Value<bool>(*v, path, label + " enabled");
    if (const JsonValue* v = Lookup(keys, "fields"))
      ParseFields(*v, *def.cls, path, label, def.fields, def.values);
    return def;
  }

  void ParseFields(JsonValue fields, const ClassInfo& cls, const std::string& path,
                   const std::string& label, std::vector<FieldSetter>& setters,
                   FieldValues& kept) {
    if (!fields.IsObject()) {
      Fail(path, label + " fields",
           "expected an object of field values, got " + Describe(fields));
    }
    KeysLease lease(keyLists_);
    const Keys& values = *lease;
    fields.Fields(*lease);
    setters.reserve(values.size());
    // Which values are kept is worked out once (a bit for each of the first 64 fields, the
    // rest asked again below): the count sizes `kept` exactly.
    std::size_t readable = 0;
    std::uint64_t readableBits = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!Readable(values[i].second)) continue;
      ++readable;
      if (i < 64) readableBits |= std::uint64_t{1} << i;
    }
    kept.reserve(kept.size() + readable);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const auto& [key, value] = values[i];
      const FieldInfo* info = Registry::FindField(cls, key);
      if (!info) {
        const auto known = Registry::FieldNames(cls);
        Fail(path, FieldName(label, key),
             known.empty() ? "unknown field (" + cls.name + " has no fields)"
                           : "unknown field (" + cls.name + " has " + Join(known) + ")");
      }
      path_ = &path;
      label_ = &label;
      name_ = key;
      json scratch;
      const json& raw = value.Tree(scratch);  // a field's codec reads a tree
      try {
        setters.push_back(info->parse(raw, *this));
      } catch (...) {
        // The field is named only when it failed: a name costs a string for every field.
        (void)Guarded(path, FieldName(label, key), []() -> FieldSetter { throw; });
      }
      // A copy built for the codec is kept as it is; a value in the caller's tree is copied.
      const bool keep = i < 64 ? ((readableBits >> i) & 1) != 0 : Readable(value);
      if (keep) kept.emplace_back(std::string(key), &raw == &scratch ? std::move(scratch) : raw);
    }
  }

  // Whether a field's value is one a reader of definitions can read (FieldValue: a number, a
  // flag, [x, y, z]). Only those are kept: texts, lists and materials would be most of the
  // memory a parsed scene holds, for nobody.
  bool Readable(JsonValue v) {
    if (v.IsObject() || v.IsString() || v.IsNull()) return false;
    if (!v.IsArray()) return true;
    ItemsLease items(itemLists_);
    v.Elements(*items);
    return items->size() == 3 && std::none_of(items->begin(), items->end(), [](JsonValue item) {
             return item.IsObject() || item.IsArray() || item.IsString() || item.IsNull();
           });
  }

  // How errors name a field: "component Mover field speed".
  static std::string FieldName(const std::string& label, std::string_view name) {
    return label + " field " + std::string(name);
  }

  // Runs a parse step; a FieldError (or any other fault of a codec) becomes a LoadError at
  // this place. LoadErrors of other files pass through unchanged.
  template <class Fn>
  auto Guarded(const std::string& path, const std::string& field, Fn&& fn) -> decltype(fn()) {
    // The handlers go from special to general, since FieldError and json::exception are both
    // std::exceptions. A LoadError is passed on first, so that a fault inside a nested template
    // keeps naming the template's file and not this one.
    try {
      return fn();
    } catch (const LoadError&) {
      throw;
    } catch (const FieldError& e) {
      // `where` adds the list element: field "levels" with "[3]" is reported as `levels[3]`.
      Fail(path, field + e.where, e.what());
    } catch (const json::exception& e) {
      Fail(path, field, JsonErrorText(e));
    } catch (const std::exception& e) {
      Fail(path, field, e.what());
    }
  }

  // A value of the object's own keys, read with the same codecs as fields. A name or tag that
  // is a string is taken as it stands, what the string codec gives it, without a tree.
  template <class V>
  V Value(JsonValue j, const std::string& path, const std::string& field) {
    if constexpr (std::is_same_v<V, std::string>) {
      if (j.IsString()) return std::string(j.String());
    }
    // A position, scale or rotation of three numbers in a float's range is read as the codec
    // reads it, without a tree; anything else goes to the codec (and its message).
    if constexpr (std::is_same_v<V, Vec3> || std::is_same_v<V, Quat>) {
      Vec3 xyz;
      if (ThreeFloats(j, xyz)) {
        if constexpr (std::is_same_v<V, Quat>) return math::Euler(xyz);
        else return xyz;
      }
    }
    json scratch;
    const json& tree = j.Tree(scratch);
    return Guarded(path, field, [&] {
      V v{};
      FieldCodec<V>::Parse(tree, *this)(v, kNoResolve);
      return v;
    });
  }

  bool ThreeFloats(JsonValue j, Vec3& out) {
    if (!j.IsArray()) return false;
    ItemsLease items(itemLists_);
    j.Elements(*items);
    if (items->size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
      const std::optional<double> d = (*items)[static_cast<std::size_t>(i)].Number();
      if (!d || std::abs(*d) > FLT_MAX) return false;
      out[i] = static_cast<float>(*d);
    }
    return true;
  }

  // Objects and components share one set of ids. When the id is taken, emplace changes nothing and
  // `it` points at the earlier entry, whose path goes into the message.
  void AddId(int id, const std::string& path, const std::string& field, IdEntry entry) {
    const auto [it, added] = ids_.emplace(id, std::move(entry));
    if (!added) {
      Fail(path, field,
           "duplicate id " + std::to_string(id) + " (also used by " + it->second.path + ")");
    }
  }

  // Checks each noted reference against the ids of the whole file and throws at the first that
  // does not fit. It tests classes only, as no object has been created yet.
  void CheckReferences() const {
    for (const Requirement& r : requirements_) {
      const std::string id = "id " + std::to_string(r.id);
      const auto it = ids_.find(r.id);
      if (it == ids_.end()) Fail(r.path, r.field, "no object or component has " + id);
      const IdEntry& e = it->second;
      // An object reference may name a component: its object is meant.
      if (r.wantObject || !r.accepts) continue;
      // For an object, one fitting component is enough; for a component, its single class has to
      // fit.
      const bool fits = std::any_of(e.classes.begin(), e.classes.end(),
                                    [&](const ClassInfo* c) { return r.accepts(*c); });
      if (fits) continue;
      if (e.isObject) {
        Fail(r.path, r.field,
             id + " is the object " + e.path + ", which has no component for a " + r.typeName);
      }
      // Only component ids get here, so `classes` is not empty. The text reads like "id 7 is a
      // Coin (on Level/Coin), expected a reference to Player".
      Fail(r.path, r.field,
           id + " is a " + e.classes.front()->name + " (on " + e.path + "), expected a " +
               r.typeName);
    }
  }

  // Values of an object's own keys hold no references, so nothing resolves them.
  struct NoResolve final : ResolveContext {
    GameObject* ObjectFor(int) const override { return nullptr; }
    Component* ComponentFor(int) const override { return nullptr; }
  };
  static inline const NoResolve kNoResolve{};

  using KeysLease = ScratchLists<std::pair<std::string_view, JsonValue>>::Lease;
  using ItemsLease = ScratchLists<JsonValue>::Lease;
  ScratchLists<std::pair<std::string_view, JsonValue>> keyLists_;
  ScratchLists<JsonValue> itemLists_;
  std::string file_;
  Inclusion inclusion_;
  std::size_t objects_ = 0;
  std::map<int, IdEntry> ids_;
  std::vector<Requirement> requirements_;
  // Where RequireRef is being called from: the object's path, the component's label and the
  // field's name (all outlive the field's parse).
  const std::string* path_ = nullptr;
  const std::string* label_ = nullptr;
  std::string_view name_;
};

// Has no lock of its own, so formats must be registered before any load can run on another thread.
std::map<std::string, TemplateExpander>& expanders() {
  static std::map<std::string, TemplateExpander> e;
  return e;
}

// The expander for a document written in another registered format, or nullptr.
const TemplateExpander* ExpanderFor(JsonValue doc) {
  if (!doc.IsObject() || doc.Find("object")) return nullptr;
  for (const auto& [key, expand] : expanders()) {
    if (doc.Find(key)) return &expand;
  }
  return nullptr;
}

Template ParseTemplateDocument(JsonValue doc, const std::string& fileName,
                               const Inclusion& inclusion) {
  FileParser parser(fileName, inclusion);
  if (const TemplateExpander* expand = ExpanderFor(doc)) {
    json scratch;
    const json expanded = (*expand)(doc.Tree(scratch), fileName);
    auto root = std::make_shared<ObjectDef>(parser.ParseTemplateRoot(JsonValue(expanded)));
    return Template(std::move(root), fileName);
  }
  auto root = std::make_shared<ObjectDef>(parser.ParseTemplateRoot(doc));
  return Template(std::move(root), fileName);
}

// The chain for a document parsed directly: it holds the document itself, so a template that leads
// back to it is refused. The loading functions start with an empty chain instead, because
// ParseAndKeepTemplate adds the file.
Inclusion Start(const std::string& fileName) { return {{CacheKey(fileName)}, {fileName}}; }

}  // namespace

std::shared_ptr<const SceneDef> ParseSceneFile(std::string_view text, const std::string& fileName,
                                               const ParseProgress& progress) {
  const JsonDocument doc(text, fileName);
  FileParser parser(fileName, Start(fileName));
  auto scene = std::make_shared<SceneDef>();
  scene->file = fileName;
  scene->objects = parser.ParseRoots(doc.root(), progress);
  if (progress) progress(1.0f);
  return scene;
}

Template ParseTemplateFile(std::string_view text, const std::string& fileName) {
  const JsonDocument doc(text, fileName);
  return ParseTemplateDocument(doc.root(), fileName, Start(fileName));
}

Template ParseTemplateJson(const nlohmann::json& document, const std::string& fileName) {
  return ParseTemplateDocument(JsonValue(document), fileName, Start(fileName));
}

std::shared_ptr<const SceneDef> LoadSceneFile(const std::string& assetPath,
                                              const ParseProgress& progress) {
  (void)Assets::Path(assetPath);  // throws for a name outside the asset folder
  const std::string key = CacheKey(assetPath);
  FileCache& c = cache();
  {
    std::lock_guard lock(c.mutex);
    // A hit does no parsing, so it reports completion at once to keep a progress display from
    // waiting.
    if (auto it = c.scenes.find(key); it != c.scenes.end()) {
      if (progress) progress(1.0f);
      return it->second;
    }
  }
  // Runs unlocked, so two threads may parse the same scene at once. The emplace below keeps the
  // first result and gives it to both.
  auto scene = ParseSceneFile(Assets::ReadText(assetPath), assetPath, progress);
  std::lock_guard lock(c.mutex);
  return c.scenes.emplace(key, std::move(scene)).first->second;
}

void RegisterTemplateFormat(const std::string& key, TemplateExpander expand) {
  // Registering a key again replaces its expander. Templates already cached keep the result of the
  // old one.
  expanders()[key] = std::move(expand);
}

Template LoadTemplate(const std::string& assetPath) {
  (void)Assets::Path(assetPath);  // throws for a name outside the asset folder
  // The cache is asked first, so the file is read only when its key is not there.
  if (Template t = CachedTemplate(CacheKey(assetPath))) return t;
  return ParseAndKeepTemplate(Assets::ReadText(assetPath), assetPath, {});
}

Template LoadTemplateFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  // The path as given serves as label and as the source of the cache key, so it need not be an
  // asset name.
  return ParseAndKeepTemplate(Assets::ReadFile(file, name), name, {});
}

// Later loads read their files again. The maps are emptied under the lock, so a load on another
// thread sees each of them either before or after the clearing.
void ClearLoadedFiles() {
  FileCache& c = cache();
  std::lock_guard lock(c.mutex);
  c.templates.clear();
  c.scenes.clear();
}

namespace {

// Reads a value the loader has accepted once already: it requires nothing more.
struct ValueReader final : ParseContext {
  void RequireRef(int, std::string, std::function<bool(const ClassInfo&)>, bool) override {}
  Template LoadTemplate(const std::string& assetPath) override { return df::LoadTemplate(assetPath); }
};

struct NoRefs final : ResolveContext {
  GameObject* ObjectFor(int) const override { return nullptr; }
  Component* ComponentFor(int) const override { return nullptr; }
};

}  // namespace

template <class V>
std::optional<V> FieldValue(const FieldValues& values, std::string_view name) {
  const auto it = std::find_if(values.begin(), values.end(),
                               [name](const auto& v) { return v.first == name; });
  if (it == values.end()) return std::nullopt;
  ValueReader reader;
  V value{};
  FieldCodec<V>::Parse(it->second, reader)(value, NoRefs{});
  return value;
}

template std::optional<float> FieldValue<float>(const FieldValues&, std::string_view);
template std::optional<int> FieldValue<int>(const FieldValues&, std::string_view);
template std::optional<bool> FieldValue<bool>(const FieldValues&, std::string_view);
template std::optional<Vec3> FieldValue<Vec3>(const FieldValues&, std::string_view);

}  // namespace df
