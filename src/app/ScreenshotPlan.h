#pragma once
// The screenshots a run was asked for (--screenshot T:FILE, repeatable): each is taken in the
// first frame whose game time is at or past T, once. The frame is saved from what it was drawn into;
// writing a file that fails is logged and remembered, so the run can end with an error.

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace df::app {

class DrawTarget;

class ScreenshotPlan {
 public:
  explicit ScreenshotPlan(std::vector<Screenshot> shots);

  [[nodiscard]] bool empty() const noexcept { return shots_.empty(); }
  // True when a screenshot not yet taken is due in the frame that starts at `frameTime`.
  [[nodiscard]] bool Due(double frameTime) const;
  // Saves the frame `target` just drew into every file due at `frameTime` and marks those taken.
  void SaveDue(double frameTime, DrawTarget& target);
  // Logs each screenshot not taken (the run ended first) and returns how many failed or were
  // not taken.
  int Finish(double endTime) const;

 private:
  std::vector<Screenshot> shots_;  // by time
  std::size_t next_ = 0;
  int failures_ = 0;
};

}  // namespace df::app
