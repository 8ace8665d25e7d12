/*
 * Walks a time-ordered list of requested shots with one index, `next_`: the shots before it have
 * been tried, saved or not, and the rest are still owed. SaveDue moves it forward during the run,
 * and Finish counts what is left.
 */
#include "app/ScreenshotPlan.h"

#include <algorithm>
#include <cstdio>

#include "app/Backend.h"
#include "engine/core/Log.h"

namespace df::app {
namespace {

// Game times are sums of float frame times: a shot at 2 s is due in the frame that starts at
// 1.9999999 s.
constexpr double kTolerance = 1e-6;

}  // namespace

ScreenshotPlan::ScreenshotPlan(std::vector<Screenshot> shots) : shots_(std::move(shots)) {
  std::stable_sort(shots_.begin(), shots_.end(), [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
}

bool ScreenshotPlan::Due(double frameTime) const {
  return next_ < shots_.size() && shots_[next_].time <= frameTime + kTolerance;
}

void ScreenshotPlan::SaveDue(double frameTime, DrawTarget& target) {
  while (Due(frameTime)) {
    // The index moves on before the save, so a shot whose file cannot be written is counted once
    // and not tried again in the next frame.
    const Screenshot& shot = shots_[next_++];
    std::string error;
    if (target.SaveFrame(shot.file, error)) {
      Log::Info("screenshot " + shot.file);
    } else {
      Log::Error(error);
      ++failures_;
    }
  }
}

int ScreenshotPlan::Finish(double endTime) const {
  for (std::size_t i = next_; i < shots_.size(); ++i) {
    char when[96];
    std::snprintf(when, sizeof when, " at %.3f s was not taken: the run ended at %.3f s", shots_[i].time, endTime);
    Log::Error("screenshot " + shots_[i].file + when);
  }
  // With 5 shots, 4 of them tried and 1 of those failed, this is 1 + 1 = 2.
  return failures_ + static_cast<int>(shots_.size() - next_);
}

}  // namespace df::app
