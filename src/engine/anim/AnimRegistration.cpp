/*
 * Puts Animator, its controller field and its execution order into the component registry.
 */
#include "engine/anim/AnimRegistration.h"

#include "engine/anim/Animator.h"

namespace df {

void RegisterAnimComponents() {
  Registry::Class<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Order(Animator::kExecutionOrder);
}

}  // namespace df
