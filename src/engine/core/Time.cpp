#include "engine/core/Time.h"

namespace df {

void Time::Reset() {
  deltaTime_ = 0.0f;
  time_ = 0.0;
  fixedTime_ = 0.0;
  frameCount_ = 0;
  inFixedStep_ = false;
  paused_ = false;
  unscaledDeltaTime_ = 0.0f;
  targetFrameRate_ = -1;
  ++resets_;
}

}  // namespace df
