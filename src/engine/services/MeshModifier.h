#pragma once
// A MeshModifier reshapes the mesh of its object through the object's MeshDeformer: it moves
// vertex positions of a copy of the original mesh. Modifiers on one object act in the order
// they were added; a disabled modifier is skipped. A modifier never touches the original mesh,
// which stays shared.
//
// Fingerprint() sums up the settings that shape the result: the deformer rebuilds the mesh only
// when the fingerprint of its modifiers changes, so changing a setting in play takes effect in
// the next frame and an unchanged sculpt costs nothing per frame.

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace df {

struct Mesh;

class MeshModifier : public Component {
 public:
  // Moves `positions` (the object's local space; one per vertex of `source`, already changed by
  // the modifiers before this one).
  virtual void Modify(const Mesh& source, std::vector<Vec3>& positions) const = 0;
  [[nodiscard]] virtual std::size_t Fingerprint() const noexcept = 0;

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df
