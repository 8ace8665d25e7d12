#include "game/dude/Fat_Leg.h"

#include "engine/core/GameObject.h"
#include "engine/services/CurveSculptModifier.h"
#include "engine/services/MeshDeformer.h"

namespace df::game {

void Fat_Leg::Awake() {
  // The deformer must be there before any modifier can reshape the mesh.
  if (!GetComponent<MeshDeformer>()) gameObject().AddComponent<MeshDeformer>();
  sculpt = gameObject().AddComponent<CurveSculptModifier>();
}

}  // namespace df::game
