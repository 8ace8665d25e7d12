#pragma once
// A pointer timeline read from a file of JSON lines, played back by game time:
//   {"t": 1.25, "down": [270, 300]}   press at (270, 300) screen pixels, y up
//   {"t": 1.50, "move": [320, 300]}
//   {"t": 2.00, "up":   [320, 300]}
//   {"dt": 0.016667}                  optional: the next frame's duration (recorded runs)
// Events fire in the first frame whose game time is at or past their "t". Lines with "dt"
// give a replay its frame times, frame by frame, so a recorded desktop run replays exactly.
// Blank lines are skipped. A malformed line is a LoadError naming the file, the line and the
// key.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace df {

class ScriptedInput final : public InputSource {
 public:
  struct TimedEvent {
    double t;
    PointerEvent event;
  };

  // Throws LoadError.
  static ScriptedInput FromFile(const std::string& path);
  static ScriptedInput FromText(const std::string& text, const std::string& fileName);

  void Poll(double time, std::vector<PointerEvent>& out) override;

  // The recorded duration of the next frame, if the file has frame times left.
  [[nodiscard]] std::optional<float> NextFrameTime();
  [[nodiscard]] bool HasFrameTimes() const noexcept { return !frameTimes_.empty(); }
  [[nodiscard]] const std::vector<TimedEvent>& events() const noexcept { return events_; }

 private:
  std::vector<TimedEvent> events_;  // in file order; times never decrease
  std::vector<float> frameTimes_;
  std::size_t next_ = 0;
  std::size_t nextFrame_ = 0;
};

// Writes a run's frame times and pointer events in the same format, so that any run can be
// replayed headless. Wraps the source the run reads (or none, for window events pushed to
// Input directly: call Record for those).
class InputRecorder final : public InputSource {
 public:
  // ok() is false when the file cannot be created.
  InputRecorder(const std::string& path, InputSource* inner);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  [[nodiscard]] bool ok() const noexcept { return file_ != nullptr; }
  // Called once per frame, before the frame runs, with its duration.
  void BeginFrame(float deltaSeconds);
  void Poll(double time, std::vector<PointerEvent>& out) override;

 private:
  void Write(double t, const PointerEvent& e);
  std::FILE* file_ = nullptr;
  InputSource* inner_;
};

}  // namespace df
