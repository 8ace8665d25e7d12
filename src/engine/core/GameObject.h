#pragma once
// A GameObject is a name, a tag, an active flag, a Transform, a place in the hierarchy and a list
// of components; nothing else. The World owns every GameObject; create them with
// World::CreateObject or Instantiate, remove them with Destroy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace df {

class Component;
class Transform;
class World;

// `c` as a T, or nullptr (defined at the end of Transform.h, where Component is complete).
template <class T>
[[nodiscard]] T* ComponentCast(Component* c);

class GameObject final : public Object {
 public:
  std::string name;
  std::string tag = "Untagged";

  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  [[nodiscard]] Transform& transform() const noexcept { return *transform_; }
  [[nodiscard]] World& world() const noexcept { return *world_; }
  // When it was made, in its World's one count of objects and components: the World keeps its
  // objects in this order.
  [[nodiscard]] std::uint64_t creationOrder() const noexcept { return sequence_; }

  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  // Own flag and every ancestor's.
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  // The object's place in its world's creation order (the order of World::objects()).
  [[nodiscard]] std::uint64_t sequence() const noexcept { return sequence_; }
  // Activating calls Awake (first time) and OnEnable on the components that become active,
  // in this object and its children; deactivating calls OnDisable and ends their sequences.
  void SetActive(bool active);
  [[nodiscard]] bool CompareTag(std::string_view t) const noexcept { return tag == t; }

  // Adds a component; it is awoken at once when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
  }
  // Depth first through this object and its children; inactive objects only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object or the nearest ancestor with a T.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const;

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept {
    return components_;
  }

  // The first active object with this name in the active scene, or nullptr.
  [[nodiscard]] static GameObject* Find(std::string_view name);

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name);
  void OnParentChanged();

  World* world_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;  // Destroy was called; it happens at the end of the frame
  bool dying_ = false;          // being destroyed right now
  std::uint64_t sequence_ = 0;
};

}  // namespace df

// The templates that walk the hierarchy are defined at the end of Transform.h.
#include "engine/core/Transform.h"
