#pragma once
// A template: a parsed, ready-to-create tree of objects from a template file (by asset path),
// shared and immutable. `Instantiate` copies it into the current World.
//
// A template may also be deferred: it names a file that is read and parsed only when the tree
// is first needed (`root()`, and so the first Instantiate), then kept for every copy of this
// Template and in the loaded-file cache. A scene lists many levels and plays one, so its level
// lists are deferred rather than parsing every level at load. A deferred file's faults are
// thrown (LoadError) from that first use; a failed parse is tried again on the next use.
// Threads: any; the first use is guarded, so copies may be resolved on several threads.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace df {

struct ObjectDef;  // the parsed tree (scene/SceneFile.h)
class GameObject;
class Transform;

class Template {
 public:
  Template() = default;
  Template(std::shared_ptr<const ObjectDef> root, std::string assetPath)
      : root_(std::move(root)), path_(std::move(assetPath)) {}

  // A template of the file at `assetPath`, loaded (LoadTemplate) when first used.
  [[nodiscard]] static Template Deferred(std::string assetPath);

  // True for a parsed or a deferred template, without loading it.
  [[nodiscard]] explicit operator bool() const noexcept { return root_ || deferred_; }
  [[nodiscard]] const std::string& path() const noexcept { return path_; }
  // The parsed tree; loads a deferred template on its first call (throws LoadError for a bad
  // file). nullptr for an empty template.
  [[nodiscard]] const ObjectDef* root() const;
  // False while a deferred template has not been loaded yet.
  [[nodiscard]] bool loaded() const;

 private:
  // Shared by all copies of a deferred template, so one load serves them all.
  struct Pending {
    std::mutex mutex;
    std::shared_ptr<const ObjectDef> root;
  };

  std::shared_ptr<const ObjectDef> root_;
  std::shared_ptr<Pending> deferred_;
  std::string path_;
};

// While one lives on a thread, it records the file of every deferred template made on that
// thread. A background scene load uses it to read those files ahead on its worker, so the first
// use on the main thread finds them parsed (a headless run, which loads in the foreground, keeps
// reading only the one it plays).
class DeferredTemplateReadAhead {
 public:
  DeferredTemplateReadAhead();
  ~DeferredTemplateReadAhead();
  DeferredTemplateReadAhead(const DeferredTemplateReadAhead&) = delete;
  DeferredTemplateReadAhead& operator=(const DeferredTemplateReadAhead&) = delete;

  // Loads every recorded file into the loaded-file cache. A bad file is left for its first
  // use to report, where the game can say which field named it.
  void ReadAll();
  [[nodiscard]] const std::vector<std::string>& paths() const noexcept { return paths_; }

 private:
  friend class Template;
  std::vector<std::string> paths_;
  DeferredTemplateReadAhead* outer_ = nullptr;
};

// Creates a copy of the template in the current World at a world position and rotation, as a
// child of `parent` when given (the pose is then still in world space). Every component gets
// Awake/OnEnable inside this call, after all of the copy's fields and references are set.
// Returns nullptr (and logs an error) for an empty template. The second form keeps the
// template root's local pose under `parent`.
GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);

// Copies a live object (with its children and components, fields included) the same way.
// Components are copied by their registered class's copy constructor; registered reference
// fields that point into the copied tree point at the copies, others stay as they were. The
// copies keep the originals' names, tags, active flags and local poses; the root is placed at
// the world pose given, or keeps its local pose under `parent` in the second form.
GameObject* Instantiate(GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);

}  // namespace df
