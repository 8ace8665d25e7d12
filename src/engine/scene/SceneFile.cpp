/*
 * Turns scene and template JSON into definition trees whose field values are already parsed into
 * setters, so that building needs no JSON. One FileParser walks one document from the top, noting
 * ids and the references that need them, and checks those references only after the last object,
 * since a field may name something further down. A template named inside a file comes from the
 * shared cache or from a new parser that carries the chain of files leading to it, which is how a
 * loop is found. Faults of content leave as LoadError with file, object path and field. The cache
 * lock covers map access, not parsing.
 */
#include "engine/scene/SceneFile.h"

#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <unordered_map>
#include <utility>

#include "engine/scene/Assets.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

using json = nlohmann::json;

// Deeper trees are refused rather than walked: the parser and the builder recurse per level.
constexpr int kMaxDepth = 100;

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

// "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without its tag.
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

// The cache is created on the first call, which the language makes thread-safe, so it does not
// depend on the order in which static objects start.
FileCache& cache() {
  static FileCache c;
  return c;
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

// Declared ahead because the calls form a circle: parsing a document may load a template, which
// parses another document.
Template ParseTemplateDocument(const json& doc, const std::string& fileName,
                               const Inclusion& inclusion);

json ParseJson(std::string_view text, const std::string& fileName) {
  return ParseJsonFile(text, fileName);
}

// Takes the chain by value and adds this file to its own copy. Two instances of one template side
// by side are therefore no loop; only a file that is still being parsed further up counts.
Template ParseAndKeepTemplate(std::string_view text, const std::string& assetPath,
                              Inclusion inclusion) {
  const std::string key = CacheKey(assetPath);
  inclusion.keys.push_back(key);
  inclusion.names.push_back(assetPath);
  // Runs without the lock, since templates inside this one use the cache too. If it throws,
  // nothing is stored and a later load tries again.
  Template t = ParseTemplateDocument(ParseJson(text, assetPath), assetPath, inclusion);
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

// Serves a single document. Ids and requirements belong to that document, so id 1 in a template
// does not clash with id 1 in the scene that uses it.
class FileParser final : public ParseContext {
 public:
  FileParser(std::string file, Inclusion inclusion)
      : file_(std::move(file)), inclusion_(std::move(inclusion)) {}

  std::vector<ObjectDef> ParseRoots(const json& doc, const ParseProgress& progress) {
    if (!doc.is_object()) {
      Fail("", "", "expected a scene {\"objects\": [...]}, got " + codec::Describe(doc));
    }
    for (const auto& [key, value] : doc.items()) {
      if (key != "objects") Fail("", key, "unknown key (a scene file has only \"objects\")");
    }
    if (!doc.contains("objects")) Fail("", "objects", "missing");
    const json& objects = doc["objects"];
    if (!objects.is_array())
      Fail("", "objects", "expected an array, got " + codec::Describe(objects));
    std::vector<ObjectDef> roots;
    roots.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // The place stands in for a missing name in error paths. Depth starts at 1 for a root.
      roots.push_back(ParseObject(objects[i], "", "objects[" + std::to_string(i) + "]", 1));
      // Parsing the roots fills the first 95 percent: after the second of four roots this reports
      // 0.95 * 2 / 4 = 0.475. ParseSceneFile reports 1 once the references have been checked too.
      if (progress)
        progress(0.95f * static_cast<float>(i + 1) / static_cast<float>(objects.size()));
    }
    // Has to follow the last root, because an early object may refer to an id defined in a later
    // one.
    CheckReferences();
    return roots;
  }

  ObjectDef ParseTemplateRoot(const json& doc) {
    if (!doc.is_object()) {
      Fail("", "", "expected a template {\"object\": {...}}, got " + codec::Describe(doc));
    }
    for (const auto& [key, value] : doc.items()) {
      if (key != "object") Fail("", key, "unknown key (a template file has only \"object\")");
    }
    if (!doc.contains("object")) Fail("", "object", "missing");
    ObjectDef root = ParseObject(doc["object"], "", "object", 1);
    CheckReferences();
    return root;
  }

  // ParseContext
  void RequireRef(int id, std::string typeName, std::function<bool(const ClassInfo&)> accepts,
                  bool wantObject) override {
    // The subscript is read now, while the list codec's IndexScope is alive, so a fault found at
    // the end of the file can still name `targets[2]`.
    requirements_.push_back(
        {id, std::move(typeName), std::move(accepts), wantObject, path_, field_ + Subscript()});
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

  // The object's path: its name when it has one, else its place ("objects[2]").
  static std::string PathOf(const json& j, const std::string& parent, const std::string& place) {
    // Runs before the type of `j` is checked, so it must cope with any JSON value. Under "Level",
    // an object named "Hero" gives "Level/Hero", and a nameless third child gives
    // "Level/children[2]".
    if (j.is_object()) {
      if (auto it = j.find("name");
          it != j.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
        return ChildPath(parent, it->get<std::string>());
      }
    }
    return ChildPath(parent, place);
  }

  // Parses one object and its subtree. The path is worked out first, so that even a value of the
  // wrong type is reported at its place.
  ObjectDef ParseObject(const json& j, const std::string& parent, const std::string& place,
                        int depth) {
    std::string path = PathOf(j, parent, place);
    if (!j.is_object()) Fail(path, "", "expected an object, got " + codec::Describe(j));
    // Level 100 still passes and level 101 fails.
    if (depth > kMaxDepth) {
      Fail(path, "", "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
    }
    // The "template" key alone decides which form this is, and it must be tested before the key
    // check below, whose list does not contain it.
    if (j.contains("template")) return ParseInstance(j, parent, std::move(path));

    for (const auto& [key, value] : j.items()) {
      if (!Allowed(key, kObjectKeys)) {
        Fail(path, key, "unknown key (an object has " + Join(kObjectKeys) + ")");
      }
    }
    ObjectDef def;
    ParseIdentity(j, path, def);
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array())
        Fail(path, "components", "expected an array, got " + codec::Describe(*it));
      for (std::size_t i = 0; i < it->size(); ++i)
        def.components.push_back(ParseComponent((*it)[i], path, i));
    }
    // Comes after the components, whose classes the entry records, and before the children, so
    // that a child repeating this id is the one reported as the duplicate.
    if (def.id) AddId(*def.id, path, "id", {path, true, RootClasses(def)});
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) Fail(path, "children", "expected an array, got " + codec::Describe(*it));
      def.children.reserve(it->size());
      for (std::size_t i = 0; i < it->size(); ++i) {
        def.children.push_back(
            ParseObject((*it)[i], path, "children[" + std::to_string(i) + "]", depth + 1));
      }
    }
    return def;
  }

  // Parses an object that copies a template. The template's own tree stays shared through
  // `source`; only what this file changes is stored here.
  ObjectDef ParseInstance(const json& j, const std::string& parent, std::string path) {
    for (const auto& [key, value] : j.items()) {
      if (!Allowed(key, kInstanceKeys)) {
        Fail(path, key, "unknown key (a template instance has " + Join(kInstanceKeys) + ")");
      }
    }
    const json& source = j["template"];
    if (!source.is_string()) {
      Fail(path, "template", "expected an asset path, got " + codec::Describe(source));
    }
    ObjectDef def;
    def.source = Guarded(path, "template", [&] { return LoadTemplate(source.get<std::string>()); });
    const ObjectDef& root = *def.source.root();
    // The template root's values are the defaults, and ParseIdentity then overwrites only the keys
    // present. With a root scale of 2 and an instance giving just "position", the scale stays 2.
    // The root's id is not taken over, as it belongs to the template's file.
    def.name = root.name;
    def.tag = root.tag;
    def.active = root.active;
    def.position = root.position;
    def.rotation = root.rotation;
    def.scale = root.scale;
    // Unnamed in the file: the copy carries the template root's name, so does the path.
    if (!j.contains("name") && !root.name.empty()) path = ChildPath(parent, root.name);
    ParseIdentity(j, path, def);
    const std::vector<const ClassInfo*> rootClasses = RootClasses(def);
    if (auto it = j.find("fields"); it != j.end()) {
      if (!it->is_object())
        Fail(path, "fields", "expected an object of classes, got " + codec::Describe(*it));
      for (const auto& [className, values] : it->items()) {
        const std::string label = "component " + className;
        // The name may be a base class: "Mover" finds a `FastMover` on the root when that class
        // derives from `Mover`.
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
        // The values are parsed against the class of the component found, so fields of the derived
        // class are accepted too. The override keeps `cls`, by which the builder searches the live
        // components again, likewise taking the first match.
        def.overrides.push_back({cls, ParseFields(values, **target, path, label)});
      }
    }
    // Entered as an object with the root's classes, so a component reference in this file may name
    // the instance's id. Ids inside the template are not entered here.
    if (def.id) AddId(*def.id, path, "id", {path, true, rootClasses});
    return def;
  }

  // name, tag, active flag, pose and id: what objects and template instances share.
  void ParseIdentity(const json& j, const std::string& path, ObjectDef& def) {
    // A missing key leaves `def` as it was, which for an instance means the value copied from the
    // template's root.
    if (auto it = j.find("id"); it != j.end()) def.id = Value<int>(*it, path, "id");
    if (auto it = j.find("name"); it != j.end()) def.name = Value<std::string>(*it, path, "name");
    if (auto it = j.find("tag"); it != j.end()) def.tag = Value<std::string>(*it, path, "tag");
    if (auto it = j.find("active"); it != j.end()) def.active = Value<bool>(*it, path, "active");
    if (auto it = j.find("position"); it != j.end())
      def.position = Value<Vec3>(*it, path, "position");
    if (auto it = j.find("rotation"); it != j.end())
      def.rotation = Value<Quat>(*it, path, "rotation");
    if (auto it = j.find("scale"); it != j.end()) def.scale = Value<Vec3>(*it, path, "scale");
  }

  // Parses one entry of "components". The class is looked up before the other keys are checked, so
  // that later errors can name the component by class and not by index.
  ComponentDef ParseComponent(const json& j, const std::string& path, std::size_t index) {
    const std::string place = "components[" + std::to_string(index) + "]";
    if (!j.is_object()) Fail(path, place, "expected a component object, got " + codec::Describe(j));
    const auto classIt = j.find("class");
    if (classIt == j.end()) Fail(path, place, "missing \"class\"");
    if (!classIt->is_string())
      Fail(path, place, "expected a class name, got " + codec::Describe(*classIt));
    const std::string& className = classIt->get_ref<const std::string&>();
    const std::string label = "component " + className;
    ComponentDef def;
    def.cls = Registry::Find(className);
    if (!def.cls) Fail(path, label, "unknown class");
    for (const auto& [key, value] : j.items()) {
      if (!Allowed(key, kComponentKeys)) {
        Fail(
            path, label,
            "unknown key " + codec::Quote(key) + " (a component has " + Join(kComponentKeys) + ")");
      }
    }
    if (auto it = j.find("id"); it != j.end()) {
      def.id = Value<int>(*it, path, label + " id");
      // A component's entry holds exactly one class, its own, and the path of the object it sits
      // on. CheckReferences relies on that one class being there.
      AddId(*def.id, path, label + " id", {path, false, {def.cls}});
    }
    if (auto it = j.find("enabled"); it != j.end())
      def.enabled = Value<bool>(*it, path, label + " enabled");
    if (auto it = j.find("fields"); it != j.end())
      def.fields = ParseFields(*it, *def.cls, path, label);
    return def;
  }

  // Turns field values into setters without touching a component, so it can run where no object
  // exists yet. nlohmann::json keeps object keys sorted, so the setters come out by field name,
  // not in the order written.
  std::vector<FieldSetter> ParseFields(const json& fields, const ClassInfo& cls,
                                       const std::string& path, const std::string& label) {
    if (!fields.is_object()) {
      Fail(path, label + " fields",
           "expected an object of field values, got " + codec::Describe(fields));
    }
    std::vector<FieldSetter> setters;
    setters.reserve(fields.size());
    for (const auto& [name, value] : fields.items()) {
      const std::string field = label + " field " + name;
      // Also searches the registered base classes, nearest first.
      const FieldInfo* info = Registry::FindField(cls, name);
      if (!info) {
        const auto known = Registry::FieldNames(cls);
        Fail(path, field,
             known.empty() ? "unknown field (" + cls.name + " has no fields)"
                           : "unknown field (" + cls.name + " has " + Join(known) + ")");
      }
      // Must be set before the parse call below: a reference codec calls RequireRef, which takes
      // its place from these two members.
      path_ = path;
      field_ = field;
      const json& raw = value;  // a structured binding cannot be captured (clang 14)
      setters.push_back(Guarded(path, field, [&] { return info->parse(raw, *this); }));
    }
    return setters;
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

  // A value of the object's own keys, read with the same codecs as fields.
  template <class V>
  V Value(const json& j, const std::string& path, const std::string& field) {
    // Starts from a value-initialised V and applies the codec's setter to it at once. This works
    // for plain values, which ask nothing of the resolver.
    return Guarded(path, field, [&] {
      V v{};
      FieldCodec<V>::Parse(j, *this)(v, kNoResolve);
      return v;
    });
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

  std::string file_;
  Inclusion inclusion_;
  // Kept with the path of the first user of each id, for the duplicate and mismatch messages.
  std::map<int, IdEntry> ids_;
  std::vector<Requirement> requirements_;
  std::string path_;  // where RequireRef is being called from
  std::string field_;
};

// Has no lock of its own, so formats must be registered before any load can run on another thread.
std::map<std::string, TemplateExpander>& expanders() {
  static std::map<std::string, TemplateExpander> e;
  return e;
}

// The expander for a document written in another registered format, or nullptr.
const TemplateExpander* ExpanderFor(const json& doc) {
  // A document with "object" is in the plain template format and is not expanded, even if it also
  // has a registered key.
  if (!doc.is_object() || doc.contains("object")) return nullptr;
  // The map is walked in key order, so for a document with several registered keys the
  // alphabetically first one decides.
  for (const auto& [key, expand] : expanders()) {
    if (doc.contains(key)) return &expand;
  }
  return nullptr;
}

Template ParseTemplateDocument(const json& doc, const std::string& fileName,
                               const Inclusion& inclusion) {
  FileParser parser(fileName, inclusion);
  if (const TemplateExpander* expand = ExpanderFor(doc)) {
    // The expander's output goes through the same parser as a hand-written template, so unknown
    // keys, ids and references are checked alike.
    auto root = std::make_shared<ObjectDef>(parser.ParseTemplateRoot((*expand)(doc, fileName)));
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

// Parses text without caching the scene itself, though templates it names by asset path are
// cached. `progress` may be empty.
std::shared_ptr<const SceneDef> ParseSceneFile(std::string_view text, const std::string& fileName,
                                               const ParseProgress& progress) {
  const json doc = ParseJson(text, fileName);
  FileParser parser(fileName, Start(fileName));
  auto scene = std::make_shared<SceneDef>();
  scene->file = fileName;
  scene->objects = parser.ParseRoots(doc, progress);
  if (progress) progress(1.0f);
  return scene;
}

// The result is not cached under `fileName`, so each call parses anew.
Template ParseTemplateFile(std::string_view text, const std::string& fileName) {
  return ParseTemplateDocument(ParseJson(text, fileName), fileName, Start(fileName));
}

// For a document already in memory; `fileName` labels errors and takes part in the loop check.
Template ParseTemplateJson(const nlohmann::json& document, const std::string& fileName) {
  return ParseTemplateDocument(document, fileName, Start(fileName));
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

}  // namespace df
