/*
 * Subscribes to the static swipe event on waking and unsubscribes when disabled. Both calls must
 * name the same method and object, or the handler stays attached.
 */
#include "game/steering/SwipeLogger.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/SwipeDetector.h"

namespace df::game {

void SwipeLogger::Awake() { SwipeDetector::OnSwipe.Add<&SwipeLogger::SwipeDetect>(this); }

void SwipeLogger::OnDisable() { SwipeDetector::OnSwipe.Remove<&SwipeLogger::SwipeDetect>(this); }

void SwipeLogger::SwipeDetect(const SwipeData& data) {
  Log::Info("Swipe in Direction: " + std::string(SwipeDirectionName(data.Direction)));
}

}  // namespace df::game
