/*
 * Binds the steering components to the registry by name. Each chain ties a class name to its type,
 * then field names to public members and, for some classes, operation names to methods. The
 * strings repeat the C++ names, so renaming a member here means keeping its string in step with
 * whatever refers to it.
 */
#include "game/steering/ControlRegistration.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/DynamicJoystick.h"
#include "engine/input/InputRegistration.h"
#include "game/steering/Cam_Target.h"
#include "game/steering/CameraShake.h"
#include "game/steering/ControllerFollowFingerRotate.h"
#include "game/steering/ControllerJoystickSmooth.h"
#include "game/steering/JoystickLane.h"
#include "game/steering/SwipeLogger.h"
#include "game/steering/Test_Jump.h"

namespace df::game {

void RegisterControlComponents() {
  // The game scene's joystick set-up uses the engine's on-screen joystick and swipe detector;
  // registering them again (as the program does) changes nothing.
  RegisterInputComponents();
  using Rotate = ControllerFollowFingerRotate;
  // moveRange is listed, but Awake overwrites it with half of moveStepUnit, so a value set before
  // Awake does not last.
  Registry::Class<Rotate>("ControllerFollowFingerRotate")
      .Field("center", &Rotate::center)
      .Field("speedRotate", &Rotate::speedRotate)
      .Field("radius", &Rotate::radius)
      .Field("moveStepUnit", &Rotate::moveStepUnit)
      .Field("moveRange", &Rotate::moveRange);
  using Joystick = ControllerJoystickSmooth;
  // A joystick set here is replaced at each LevelStart by the result of FindJoystick's search.
  Registry::Class<Joystick>("ControllerJoystickSmooth")
      .Field("controllerDirection", &Joystick::controllerDirection)
      .Field("joystick", &Joystick::joystick)
      .Field("moveSpeed", &Joystick::moveSpeed)
      .Field("rotateSpeed", &Joystick::rotateSpeed)
      .Field("range", &Joystick::range);
  Registry::Class<Cam_Target>("Cam_Target").Field("offset", &Cam_Target::offset);
  // Only public members are listed; the remaining duration and resting position stay private. If
  // shaketrue is set while no duration is left, the next Update puts the object at its stored
  // resting position and disables the component.
  Registry::Class<CameraShake>("CameraShake")
      .Field("decreaseFactor", &CameraShake::decreaseFactor)
      .Field("shaketrue", &CameraShake::shaketrue)
      .Field("defaultDuration", &CameraShake::defaultDuration)
      .Field("defaultAmount", &CameraShake::defaultAmount)
      .Op("Shake", &CameraShake::Shake);
  Registry::Class<JoystickLane>("JoystickLane")
      .Field("pad", &JoystickLane::pad)
      .Field("follow", &JoystickLane::follow);
  Registry::Class<SwipeLogger>("SwipeLogger");
  Registry::Class<Test_Jump>("Test_Jump")
      .Field("jump_force", &Test_Jump::jump_force)
      .Field("rb", &Test_Jump::rb)
      .Op("Jump", &Test_Jump::Jump)
      .Op("Stop_Jump", &Test_Jump::Stop_Jump);
}

}  // namespace df::game
