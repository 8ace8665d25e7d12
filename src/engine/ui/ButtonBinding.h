#pragma once
// One entry of a Button's onClick list: call `operation` on `target` with `argument`, through
// Registry::Call (every component of the target that has the operation; operations without an
// int parameter ignore the argument). In data files:
//   {"target": {"ref": 12}, "operation": "Play", "argument": 3}     ("argument" optional, 0)

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace df {

struct ButtonBinding {
  Ref<GameObject> target;
  std::string operation;
  int argument = 0;
};

}  // namespace df
