#pragma once
// MeshDeformer makes the mesh of its object's MeshRenderer deformable: after each frame's
// updates it runs the object's MeshModifier components over a copy of the original mesh and
// hands the renderer the result, a new mesh of the same vertices and triangles with moved
// positions, fresh normals and bounds. The renderer uploads a mesh once per mesh object, so the
// copy is made again only when a modifier's settings change (or the renderer is given another
// mesh, which becomes the new original). When the modifiers move no vertex, the renderer keeps
// the original shared mesh.
//
// Lifetimes: the original mesh is held while the deformer lives; disabling the deformer gives
// the renderer its original back. Works in LateUpdate.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df {

struct Mesh;
class MeshRenderer;
class MeshModifier;

class MeshDeformer : public Component {
 public:
  void OnDisable() override;
  void LateUpdate() override;

  // Rebuilds now if anything changed (LateUpdate calls it; tests and tools may too).
  void Refresh();

  // The mesh before the modifiers, and the one the renderer draws now.
  [[nodiscard]] const std::shared_ptr<const Mesh>& original() const noexcept { return source_; }
  [[nodiscard]] const std::shared_ptr<const Mesh>& deformed() const noexcept { return output_; }

  // `source` with `positions` in place of its own, normals and bounds recomputed.
  [[nodiscard]] static std::shared_ptr<const Mesh> Rebuild(const Mesh& source,
                                                           std::vector<Vec3> positions);

 private:
  std::shared_ptr<const Mesh> source_;
  std::shared_ptr<const Mesh> output_;
  std::size_t fingerprint_ = 0;
  bool built_ = false;
  std::vector<MeshModifier*> modifiers_;  // room for this object's modifiers, refilled each call
};

}  // namespace df
