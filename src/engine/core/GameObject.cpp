/*
 * Ties an object to its components and tells the World when its shape or active state changes. The
 * Transform is made with the object, so it comes first in the component list.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace df {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
  World::ShapeChanged();
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  World::ShapeChanged();
  world_->RefreshActive(*this);
}

// Takes ownership. The back pointer and the list entry are set before the World is told, so code
// it runs on the component already finds its object.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  World::ShapeChanged();
  world_->OnComponentAdded(*c);
  return c;
}

void GameObject::OnParentChanged() {
  World::ShapeChanged();
  world_->RefreshActive(*this);
}

GameObject* GameObject::Find(std::string_view name) {
  World* w = World::Current();
  return w ? w->Find(name) : nullptr;
}

}  // namespace df
