#pragma once
// The mesh renderers a World draws: every MeshRenderer that is enabled on an object active in
// the hierarchy. The renderers keep the list themselves, joining it in OnEnable and leaving it
// in OnDisable (or when destroyed), so that drawing a frame reads the list instead of walking
// the scene. It is in the World's own order (objects as they were made, then each object's
// components as they were added), so what is drawn does not depend on when a renderer was
// last switched on. Main thread only.

#include <vector>

namespace df {

class MeshRenderer;
class World;

class RenderList {
 public:
  // The renderers of `world` that are enabled in an active object (with a mesh or not). Valid
  // until a renderer is next enabled, disabled or destroyed.
  [[nodiscard]] static const std::vector<const MeshRenderer*>& Of(const World& world);

 private:
  friend class MeshRenderer;
  static void Add(const MeshRenderer& renderer);
  static void Remove(const MeshRenderer& renderer);
};

}  // namespace df
