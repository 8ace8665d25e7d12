/*
 * Logs one axis name three times at start, read from the modifier on the same object, as a check
 * by eye.
 */
#include "game/dude/Test_Sculpt_Dude.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/CurveSculptModifier.h"

namespace df::game {

void Test_Sculpt_Dude::Start() {
  const CurveSculptModifier* sculpt = GetComponent<CurveSculptModifier>();
  if (!sculpt) return;
  const std::string axis = std::string(MeshAxisName(sculpt->xOffsetAxis));
  for (int i = 0; i < 3; ++i) Log::Info(axis);
}

}  // namespace df::game
