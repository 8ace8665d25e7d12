/*
 * Pairs each text name that scene data uses for a touch control or its settings with the C++ class
 * or member behind it. The two are tied together only here, so renaming a member leaves its text
 * name as it was.
 */
#include "engine/input/InputRegistration.h"

#include "engine/input/SwipeDetector.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/DynamicJoystick.h"

namespace df {

void RegisterInputComponents() {
  Registry::Class<SwipeDetector>("SwipeDetector")
      .Field("detectOnlyAfterRelease", &SwipeDetector::detectOnlyAfterRelease)
      .Field("minDistance", &SwipeDetector::minDistance);
  Registry::Class<DynamicJoystick>("DynamicJoystick")
      .Field("handleRange", &DynamicJoystick::handleRange)
      .Field("deadZone", &DynamicJoystick::deadZone)
      .Field("axisOptions", &DynamicJoystick::axisOptions)
      .Field("snapX", &DynamicJoystick::snapX)
      .Field("snapY", &DynamicJoystick::snapY)
      .Field("hideWhenIdle", &DynamicJoystick::hideWhenIdle)
      .Field("background", &DynamicJoystick::background)
      .Field("handle", &DynamicJoystick::handle);
}

}  // namespace df
