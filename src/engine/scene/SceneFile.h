#pragma once
// Scene and template files, and the plain definitions they parse into.
//
// A scene file is  {"objects": [Object, ...]}   (the scene's root objects, in order)
// a template file  {"object": Object}          (one tree, copied by Instantiate)
//
// Object:
//   {"id": 1,                    optional; unique among all ids of the file
//    "name": "Dude",             default ""
//    "tag": "Player",            default "Untagged"
//    "active": true,             default true
//    "position": [x, y, z],      local, world units, default [0, 0, 0]
//    "rotation": [x, y, z],      local Euler angles in degrees (Z, then X, then Y), default 0
//    "scale": [x, y, z],         local, default [1, 1, 1]
//    "components": [Component, ...],
//    "children": [Object, ...]}
// Component:
//   {"class": "Player",          a registered class (Registry)
//    "id": 2,                    optional
//    "enabled": true,            default true
//    "fields": {"moveSpeed": 4.5, "target": {"ref": 1}, ...}}   see FieldCodecs.h
// Template instance, wherever an Object may stand: a copy of a template file's object.
//   {"template": "templates/coin.json",
//    "id": 7, "name": ..., "tag": ..., "active": ..., "position": ..., "rotation": ...,
//    "scale": ...,               each replaces the template root's own value when given
//    "fields": {"Coin": {"value": 5}}}   field values for the copy's root components, set
//                                        after the template's own (refs are this file's ids)
//
// References ({"ref": id}) name ids of the same file; a template has its own ids, and its
// instance's id names the copy's root object. Templates are named by asset path.
//
// Every fault is a LoadError naming the file, the object path ("Game/Dude/Hand", or
// "objects[2]" / "children[0]" for an object without a name) and the field
// ("component Player field moveSpeed", "position"): malformed JSON (with the parser's line and
// column), unknown keys, classes and fields, wrong value types, duplicate or dangling ids,
// missing template files, a template that includes itself, objects nested over 100 deep.
// The templates of a list field are the exception: the load only checks that their files
// exist, and each is parsed (its faults thrown) when first used (Template.h).
//
// Threads: parsing and loading touch no World and no Object, so they may run on a worker
// thread (the async scene load does). Loaded files are kept by asset path; the cache is shared
// and guarded. Creating the parsed objects (SceneBuilder.h) is main-thread work.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"

namespace df {

// A component's field values as the file gives them, by field name, in the file's key order
// (each field once): what a reader that looks at a definition without creating it reads
// (FieldValue). Only numbers, flags and [x, y, z] values are kept, the kinds FieldValue reads.
using FieldValues = std::vector<std::pair<std::string, nlohmann::json>>;

struct ComponentDef {
  const ClassInfo* cls = nullptr;
  std::optional<int> id;
  bool enabled = true;
  std::vector<FieldSetter> fields;  // in the file's key order
  FieldValues values;               // the same fields' values
};

// Field values for a template instance's first root component that is a `cls`.
struct OverrideDef {
  const ClassInfo* cls = nullptr;
  std::vector<FieldSetter> fields;
  FieldValues values;
};

// The value `values` give the field `name`, read by the codec of V, or nothing when they do not
// set it. V is the field's own type: float, int, bool or Vec3 (a value the loader accepted for
// such a field always reads). Any thread.
template <class V>
[[nodiscard]] std::optional<V> FieldValue(const FieldValues& values, std::string_view name);

struct ObjectDef {
  std::optional<int> id;
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position{0, 0, 0};
  Quat rotation = math::kIdentity;
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;

  // Set for a template instance: the copy of `source`'s tree takes this object's name, tag,
  // active flag and pose (filled from the template's root where the instance gives none),
  // then the overrides. An instance has no components or children of its own.
  Template source;
  std::vector<OverrideDef> overrides;
};

struct SceneDef {
  std::string file;
  std::vector<ObjectDef> objects;
};

// Reports how much of a scene file is parsed, from 0 to 1 (on the parsing thread).
using ParseProgress = std::function<void(float fraction)>;

// Parse text; `fileName` is the name errors print (an asset path when loading assets).
[[nodiscard]] std::shared_ptr<const SceneDef> ParseSceneFile(std::string_view text,
                                                             const std::string& fileName,
                                                             const ParseProgress& progress = {});
[[nodiscard]] Template ParseTemplateFile(std::string_view text, const std::string& fileName);
// A template from a document already in memory, e.g. one generated from a level file.
[[nodiscard]] Template ParseTemplateJson(const nlohmann::json& document,
                                         const std::string& fileName);

// Other formats a template file may be written in. A template file whose top level is a JSON
// object with the key `key` (and not "object") is handed to `expand`, which returns the
// equivalent template document {"object": ...}; that is then parsed as if it were the file, so
// its faults name the original file. `expand` throws LoadError for faults of its own format.
// Register at start-up on the main thread, before any load; `expand` may run on any thread.
using TemplateExpander =
    std::function<nlohmann::json(const nlohmann::json& document, const std::string& fileName)>;
void RegisterTemplateFormat(const std::string& key, TemplateExpander expand);

// Read (Assets) and parse, or return the copy parsed before. A name outside the asset folder
// throws AssetPathError (a LoadError) without anything being read.
[[nodiscard]] std::shared_ptr<const SceneDef> LoadSceneFile(const std::string& assetPath,
                                                            const ParseProgress& progress = {});
[[nodiscard]] Template LoadTemplate(const std::string& assetPath);
// A template file a person named (on the command line), read from wherever it is and named in
// errors by `file` as given. Every asset it names is held to the asset folder.
[[nodiscard]] Template LoadTemplateFile(const std::filesystem::path& file);
// Forgets every loaded file (the next load reads the disk again).
void ClearLoadedFiles();

}  // namespace df
