/*
 * Registers two components by name; only Fat_Leg has a field to bind, since Test_Sculpt_Dude looks
 * its modifier up on its own object.
 */
#include "game/dude/SculptRegistration.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/services/CurveSculptModifier.h"
#include "game/dude/Fat_Leg.h"
#include "game/dude/Test_Sculpt_Dude.h"

namespace df::game {

void RegisterSculptComponents() {
  Registry::Class<Fat_Leg>("Fat_Leg").Field("sculpt", &Fat_Leg::sculpt);
  Registry::Class<Test_Sculpt_Dude>("Test_Sculpt_Dude");
}

}  // namespace df::game
