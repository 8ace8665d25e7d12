#pragma once
// A timeline of input read from a file of JSON lines, played back by game time or by frame:
//   {"t": 1.25, "down": [270, 300]}   press at (270, 300) screen pixels, y up
//   {"t": 1.50, "move": [320, 300]}
//   {"t": 2.00, "up":   [320, 300]}
//   {"f": 240, "press": "Submit"}     a key goes down in frame 240 (Escape, Pause, Submit, Up,
//   {"f": 250, "release": "Submit"}   Down, Left, Right); "release" lets it go
//   {"f": 300, "focus": false}        the window loses focus (true: gains it)
//   {"dt": 0.016667}                  optional: the next frame's duration (recorded runs)
// An event keyed by "t" fires in the first frame whose game time is at or past it; one keyed
// by "f" fires in the frame of that number (the trace's "f"), or the first one after it. Game
// time stands still while the game is paused, so only a frame key can act during a pause.
// A line gives "t", "f" or both ("f" then decides). Events fire in file order; neither key may
// go backwards from one line to the next. Lines with "dt" give a replay its frame times, frame
// by frame, so a recorded desktop run replays exactly. Blank lines are skipped. A malformed
// line is a LoadError naming the file, the line and the key.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace df {

class ScriptedInput final : public InputSource {
 public:
  struct TimedEvent {
    enum class Kind { Pointer, Key, Focus };
    std::optional<double> t;             // game seconds
    std::optional<std::int64_t> frame;   // frame number; decides when set
    Kind kind = Kind::Pointer;
    PointerEvent event{PointerEvent::Kind::Move, {0, 0}};
    Key key = Key::kCount;
    bool on = false;  // a key pressed, or the window focused
  };

  // Throws LoadError.
  static ScriptedInput FromFile(const std::string& path);
  static ScriptedInput FromText(const std::string& text, const std::string& fileName);

  // Pointer events go to `out`; keys are pushed to Input and focus changes to Application.
  void Poll(double time, std::vector<PointerEvent>& out) override;

  // The recorded duration of the next frame, if the file has frame times left.
  [[nodiscard]] std::optional<float> NextFrameTime();
  [[nodiscard]] bool HasFrameTimes() const noexcept { return !frameTimes_.empty(); }
  [[nodiscard]] const std::vector<TimedEvent>& events() const noexcept { return events_; }

 private:
  std::vector<TimedEvent> events_;  // in file order
  std::vector<float> frameTimes_;
  std::size_t next_ = 0;
  std::size_t nextFrame_ = 0;
};

// Writes a run's frame times, pointer events, keys and focus changes in the same format, each
// keyed by its frame (and its game time, for reading), so that any run, paused or not, can be
// replayed headless. Wraps the source the run reads (or none); events a window pushed to
// Input directly are seen there too.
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
  void Write(double t, const char* event);
  std::FILE* file_ = nullptr;
  bool focused_ = true;
  long long focusLosses_ = 0;
  InputSource* inner_;
};

}  // namespace df
