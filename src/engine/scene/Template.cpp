#include "engine/scene/Template.h"

#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"

namespace df {

namespace {
thread_local DeferredTemplateReadAhead* tReadAhead = nullptr;
}  // namespace

DeferredTemplateReadAhead::DeferredTemplateReadAhead() : outer_(tReadAhead) { tReadAhead = this; }

DeferredTemplateReadAhead::~DeferredTemplateReadAhead() { tReadAhead = outer_; }

void DeferredTemplateReadAhead::ReadAll() {
  // By index: a file read here may list deferred templates of its own, which join the list.
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    const std::string path = paths_[i];
    try {
      (void)LoadTemplate(path);
    } catch (const LoadError&) {
      // Reported by the first use, which names the scene field that lists the file.
    }
  }
}

Template Template::Deferred(std::string assetPath) {
  if (tReadAhead) tReadAhead->paths_.push_back(assetPath);
  Template t;
  t.deferred_ = std::make_shared<Pending>();
  t.path_ = std::move(assetPath);
  return t;
}

const ObjectDef* Template::root() const {
  if (root_ || !deferred_) return root_.get();
  std::lock_guard lock(deferred_->mutex);
  // Loaded through the file cache, so a scene loaded again (or another list naming the same
  // file) shares the one parsed tree. A throw leaves it unloaded, to fail again next time.
  if (!deferred_->root) deferred_->root = LoadTemplate(path_).root_;
  return deferred_->root.get();
}

bool Template::loaded() const {
  if (!deferred_) return true;
  std::lock_guard lock(deferred_->mutex);
  return deferred_->root != nullptr;
}

namespace {

World* CurrentWorld(const char* what) {
  World* w = World::Current();
  if (!w) Log::Error(std::string(what) + ": there is no current World");
  return w;
}

void LogOnce(const std::string& key, const std::string& message) {
  static std::set<std::string> logged;  // main thread only, like all creation
  if (logged.insert(key).second) Log::Error(message);
}

struct CopiedComponent {
  Component* copy;
  const ClassInfo* cls;
};

// Copies `original` and its subtree (no parent yet). Components are copied by their class's
// copy constructor; the map records every original object, transform and component against
// its copy, for pointing references at the copies afterwards.
GameObject* CopyTree(const GameObject& original, World& world, Transform* parent,
                     std::unordered_map<Object*, Object*>& copies,
                     std::vector<CopiedComponent>& components) {
  GameObject* go = world.CreateObject(original.name, parent);
  go->tag = original.tag;
  const Transform& from = original.transform();
  Transform& to = go->transform();
  to.SetLocalPosition(from.localPosition());
  to.SetLocalRotation(from.localRotation());
  to.SetLocalScale(from.localScale());
  if (!original.activeSelf()) go->SetActive(false);
  copies[const_cast<GameObject*>(&original)] = go;
  copies[const_cast<Transform*>(&from)] = &to;
  for (const auto& c : original.components()) {
    if (c.get() == &from) continue;
    const ClassInfo* cls = Registry::Of(*c);
    if (!cls) {
      const Component& component = *c;
      LogOnce(typeid(component).name(), "Instantiate: a component of '" + original.name +
                                            "' has no registered class and is not copied");
      continue;
    }
    std::unique_ptr<Component> copy;
    if (cls->clone) {
      copy = cls->clone(*c);
    } else {
      LogOnce(cls->name, "Instantiate: " + cls->name +
                             " cannot be copied; copies get a new one with default values");
      copy = cls->create();
    }
    const bool enabled = c->enabled();
    Component* added = go->AddComponent(std::move(copy));
    if (added->enabled() != enabled) added->SetEnabled(enabled);
    copies[c.get()] = added;
    components.push_back({added, cls});
  }
  // The children as they are now: the copies are not among them, as the copied root has no
  // parent until the whole tree is done.
  const std::vector<Transform*> children = from.children();
  for (Transform* child : children) CopyTree(child->gameObject(), world, &to, copies, components);
  return go;
}

void RemapReferences(const std::vector<CopiedComponent>& components,
                     const std::unordered_map<Object*, Object*>& copies) {
  const RefMapper map = [&copies](Object* o) -> Object* {
    const auto it = copies.find(o);
    return it == copies.end() ? o : it->second;
  };
  for (const CopiedComponent& copied : components) {
    auto remapFields = [&](const ClassInfo& c) {
      for (const auto& [name, field] : c.fields) {
        if (field.remap) field.remap(*copied.copy, map);
      }
    };
    remapFields(*copied.cls);
    for (const ClassInfo* base : Registry::BasesOf(*copied.cls)) remapFields(*base);
  }
}

GameObject* Clone(GameObject& original, Transform* parent, const Vec3* position,
                  const Quat* rotation) {
  World& world = original.world();
  Ref<GameObject> result;
  {
    World::ActivationBatch batch(world);
    std::unordered_map<Object*, Object*> copies;
    std::vector<CopiedComponent> components;
    GameObject* root = CopyTree(original, world, nullptr, copies, components);
    RemapReferences(components, copies);
    if (parent) root->transform().SetParent(parent, false);
    if (position) root->transform().SetPositionAndRotation(*position, *rotation);
    result = root;
    batch.Close();  // Awake and OnEnable of the copies; a failure passes to the caller
  }
  return result.Get();
}

}  // namespace

namespace {

struct Pose {
  Vec3 position;
  Quat rotation;
};

// Builds a copy of `t`, placed at `pose` (world space) when given; Awake and OnEnable run
// before this returns.
GameObject* InstantiateTemplate(const Template& t, Transform* parent, const Pose* pose) {
  if (!t) {
    Log::Error("Instantiate: the template is empty");
    return nullptr;
  }
  World* world = CurrentWorld("Instantiate");
  if (!world) return nullptr;
  (void)t.root();  // a deferred template is loaded (or fails) before anything is created
  Ref<GameObject> result;
  {
    World::ActivationBatch batch(*world);
    GameObject* root = BuildTemplate(t, *world, parent);
    if (pose) root->transform().SetPositionAndRotation(pose->position, pose->rotation);
    result = root;
    batch.Close();  // Awake and OnEnable run here, inside the call; a failure passes on
  }
  return result.Get();
}

}  // namespace

GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
  const Pose pose{position, rotation};
  return InstantiateTemplate(t, parent, &pose);
}

GameObject* Instantiate(const Template& t, Transform* parent) {
  return InstantiateTemplate(t, parent, nullptr);
}

GameObject* Instantiate(GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return Clone(original, parent, &position, &rotation);
}

GameObject* Instantiate(GameObject& original, Transform* parent) {
  return Clone(original, parent, nullptr, nullptr);
}

}  // namespace df
