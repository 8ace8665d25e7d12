#include "engine/scene/SceneBuilder.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace df {
namespace {

// The objects created for one file's ids (a scene, or one copy of a template), and the field
// values waiting to be set once all of them exist.
class Scope final : public ResolveContext {
 public:
  GameObject* ObjectFor(int id) const override {
    if (auto it = objects_.find(id); it != objects_.end()) return it->second;
    if (auto it = components_.find(id); it != components_.end()) return &it->second->gameObject();
    return nullptr;
  }
  Component* ComponentFor(int id) const override {
    const auto it = components_.find(id);
    return it == components_.end() ? nullptr : it->second;
  }

  void AddObject(const std::optional<int>& id, GameObject* go) {
    if (id) objects_[*id] = go;
  }
  void AddComponent(const std::optional<int>& id, Component* c) {
    if (id) components_[*id] = c;
  }
  void Later(Component* c, const std::vector<FieldSetter>& fields) {
    if (!fields.empty()) pending_.push_back({c, &fields});
  }
  // Sets every waiting field, in file order.
  void SetFields() const {
    for (const auto& p : pending_) {
      for (const FieldSetter& set : *p.fields) set(*p.component, *this);
    }
  }

 private:
  struct Pending {
    Component* component;
    const std::vector<FieldSetter>* fields;
  };
  std::unordered_map<int, GameObject*> objects_;
  std::unordered_map<int, Component*> components_;
  std::vector<Pending> pending_;
};

// Creates `def` and its subtree. `identity` gives the root's name, tag, active flag and pose:
// `def` itself, or the template instance that `def` is the source of.
GameObject* Build(const ObjectDef& def, const ObjectDef& identity, Transform* parent, World& world,
                  Scope& scope) {
  if (def.source) {
    // A template instance: its own ids, its own fields first, then this file's overrides.
    Scope inner;
    GameObject* go = Build(*def.source.root(), identity, parent, world, inner);
    inner.SetFields();
    for (const OverrideDef& o : def.overrides) {
      for (const auto& c : go->components()) {
        if (o.cls->isInstance(*c)) {
          scope.Later(c.get(), o.fields);
          break;
        }
      }
    }
    scope.AddObject(def.id, go);
    return go;
  }
  GameObject* go = world.CreateObject(identity.name, parent);
  go->tag = identity.tag;
  Transform& t = go->transform();
  t.SetLocalPosition(identity.position);
  t.SetLocalRotation(identity.rotation);
  t.SetLocalScale(identity.scale);
  // Before the components, so that those of an inactive object are not queued for Awake.
  if (!identity.active) go->SetActive(false);
  scope.AddObject(def.id, go);
  for (const ComponentDef& cd : def.components) {
    Component* c = go->AddComponent(cd.cls->create());
    if (!cd.enabled) c->SetEnabled(false);
    scope.AddComponent(cd.id, c);
    scope.Later(c, cd.fields);
  }
  for (const ObjectDef& child : def.children) Build(child, child, &t, world, scope);
  return go;
}

}  // namespace

std::vector<GameObject*> BuildScene(const SceneDef& scene, World& world) {
  std::vector<GameObject*> roots;
  roots.reserve(scene.objects.size());
  World::ActivationBatch batch(world);
  Scope scope;
  for (const ObjectDef& def : scene.objects)
    roots.push_back(Build(def, def, nullptr, world, scope));
  scope.SetFields();
  batch.Close();  // Awake and OnEnable of the whole scene; a failure passes to the caller
  return roots;
}

GameObject* BuildTemplate(const Template& source, World& world, Transform* parent) {
  if (!source) return nullptr;
  World::ActivationBatch batch(world);
  Scope scope;
  GameObject* root = Build(*source.root(), *source.root(), parent, world, scope);
  scope.SetFields();
  batch.Close();  // an outer batch (Instantiate's) defers the Awakes to its own Close
  return root;
}

}  // namespace df
