/*
 * Plays input from a text of JSON lines and records a live run in that same format. Parsing checks
 * each line and splits it into two lists: frame times, handed out one per request, and events,
 * which Poll releases in file order once their frame or time has come. Pointer events go to the
 * caller's list, while keys and focus changes go to Input and Application. The recorder wraps
 * another source: it writes down what each frame applies, so its lines must stay readable by the
 * parser.
 */
#include "engine/input/ScriptedInput.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/FileRead.h"
#include "engine/core/Time.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

// The longest line of a script taken, and how far outside any screen a point may lie.
constexpr std::size_t kMaxLineBytes = 4096;
// The message in ReadPoint spells this number out, so change both together.
constexpr double kMaxPointPixels = 100000.0;

// Reads one [x, y] pair or throws a LoadError naming the file, line and key. The checks run on
// doubles before narrowing, because converting a double beyond float's range, such as 1e300, is
// undefined.
Vec2 ReadPoint(const nlohmann::json& v, const std::string& file, const std::string& where,
               const std::string& key) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    throw LoadError(file, where, key, "expected [x, y] in screen pixels");
  }
  const double x = v[0].get<double>(), y = v[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y)) throw LoadError(file, where, key, "not a finite point");
  if (std::abs(x) > kMaxPointPixels || std::abs(y) > kMaxPointPixels) {
    throw LoadError(file, where, key, "a coordinate is past the limit: from -100000 to 100000 pixels");
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

// Indexed by the value of Key, so the order must match the enum; the assert below checks only the
// count. The recorder writes these names and the parser reads them back, so renaming one makes
// older recordings fail to load.
constexpr const char* kKeyNames[] = {"Escape", "Pause", "Submit", "Up", "Down", "Left", "Right", "Back"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::kCount));

const char* KeyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

// The match is exact, including case: "Up" is found, "up" gives nullopt.
std::optional<Key> KeyNamed(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string KeyNames() {
  std::string all;
  for (const char* k : kKeyNames) all += (all.empty() ? "" : ", ") + std::string(k);
  return all;
}

}  // namespace

ScriptedInput ScriptedInput::FromFile(const std::string& path) {
  FileReadResult read = ReadRegularFile(path, kMaxInputScriptBytes);
  if (!read.ok()) throw LoadError(path, "", "", "cannot read the input file: " + read.error);
  return FromText(read.bytes, path);
}

// Stops at the first bad line by throwing, so a script is taken whole or not at all. `file` only
// labels the errors.
ScriptedInput ScriptedInput::FromText(const std::string& text, const std::string& file) {
  ScriptedInput s;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Both start below any accepted value, so the first event always passes the order checks.
  double lastT = -1e300;
  std::int64_t lastFrame = -1;
  while (std::getline(lines, line)) {
    ++number;
    // Blank lines are skipped after being counted, so the numbers in errors match the file. A "\r"
    // left by Windows line ends counts as blank here.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = "line " + std::to_string(number);
    if (line.size() > kMaxLineBytes) {
      throw LoadError(file, where, "", "the line is too long (more than " +
                                           std::to_string(kMaxLineBytes) + " bytes)");
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into a LoadError with its place.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw LoadError(file, where, "", "not a JSON object");
    // A "dt" line holds a frame time and nothing else: it never reaches the event checks, and
    // other keys on it are ignored.
    if (j.contains("dt")) {
      const auto& dt = j["dt"];
      if (!dt.is_number() || !(dt.get<double>() > 0) || dt.get<double>() > 10) {
        throw LoadError(file, where, "dt", "expected a frame time in seconds (0, 10]");
      }
      s.frameTimes_.push_back(dt.get<float>());
      continue;
    }
    TimedEvent event;
    if (j.contains("f")) {
      const auto& f = j["f"];
      if (!f.is_number_integer() || f.get<std::int64_t>() < 0) {
        throw LoadError(file, where, "f", "expected a frame number >= 0");
      }
      event.frame = f.get<std::int64_t>();
      // Equal frames are allowed, since several events may belong to one frame.
      if (*event.frame < lastFrame) throw LoadError(file, where, "f", "frames must not go backwards");
      lastFrame = *event.frame;
    }
    // The time may be left out only when a frame is given. With both, the time is still checked,
    // but Poll goes by the frame.
    if (j.contains("t") || !event.frame) {
      if (!j.contains("t") || !j["t"].is_number()) throw LoadError(file, where, "t", "expected seconds");
      const double t = j["t"].get<double>();
      if (!std::isfinite(t) || t < 0) throw LoadError(file, where, "t", "expected seconds >= 0");
      if (t < lastT) throw LoadError(file, where, "t", "times must not go backwards");
      lastT = t;
      event.t = t;
    }
    // Counts the event kinds on the line. Each match overwrites `event`, so the result is used
    // only if the count ends at one: "down" together with "up" gives 2 and is refused.
    int kinds = 0;
    for (const auto& [key, kind] : {std::pair{"down", PointerEvent::Kind::Down},
                                    std::pair{"move", PointerEvent::Kind::Move},
                                    std::pair{"up", PointerEvent::Kind::Up}}) {
      if (!j.contains(key)) continue;
      ++kinds;
      event.kind = TimedEvent::Kind::Pointer;
      event.event = {kind, ReadPoint(j[key], file, where, key)};
    }
    for (const auto& [key, pressed] : {std::pair{"press", true}, std::pair{"release", false}}) {
      if (!j.contains(key)) continue;
      ++kinds;
      const auto& name = j[key];
      const std::optional<Key> k = name.is_string() ? KeyNamed(name.get<std::string>()) : std::nullopt;
      if (!k) throw LoadError(file, where, key, "expected a key: " + KeyNames());
      event.kind = TimedEvent::Kind::Key;
      event.key = *k;
      event.on = pressed;
    }
    if (j.contains("focus")) {
      ++kinds;
      if (!j["focus"].is_boolean()) throw LoadError(file, where, "focus", "expected true or false");
      event.kind = TimedEvent::Kind::Focus;
      event.on = j["focus"].get<bool>();
    }
    if (kinds != 1) {
      throw LoadError(file, where, "",
                      "expected exactly one of down, move, up, press, release, focus");
    }
    // Catches misspelt extras that would otherwise be ignored silently.
    for (const auto& item : j.items()) {
      const std::string& k = item.key();
      if (k != "t" && k != "f" && k != "down" && k != "move" && k != "up" && k != "press" &&
          k != "release" && k != "focus") {
        throw LoadError(file, where, k, "unknown key");
      }
    }
    s.events_.push_back(event);
  }
  return s;
}

// Hands out the events that are due, in file order, and stops at the first that is not. An event
// never overtakes an earlier one: after one for frame 10, an event with only "t": 0 waits until
// frame 10 too.
void ScriptedInput::Poll(double time, std::vector<PointerEvent>& out) {
  const std::int64_t frame = Time::frameCount();
  while (next_ < events_.size()) {
    const TimedEvent& e = events_[next_];
    // A tiny tolerance so that an event recorded at a frame's start time fires in that frame
    // despite float rounding of the recorded times.
    const bool due = e.frame ? *e.frame <= frame : *e.t <= time + 1e-7;
    if (!due) break;
    ++next_;
    switch (e.kind) {
      case TimedEvent::Kind::Pointer: out.push_back(e.event); break;
      case TimedEvent::Kind::Key: Input::PushKey(e.key, e.on); break;
      case TimedEvent::Kind::Focus: Application::SetFocused(e.on); break;
    }
  }
}

// Each call uses up one recorded frame time; nullopt means that none are left.
std::optional<float> ScriptedInput::NextFrameTime() {
  if (nextFrame_ >= frameTimes_.size()) return std::nullopt;
  return frameTimes_[nextFrame_++];
}

// Takes the present focus state as the starting point, so only later changes are recorded. If the
// file cannot be opened, nothing is written, but Poll still passes on the inner source's events.
InputRecorder::InputRecorder(const std::string& path, InputSource* inner)
    : focused_(Application::focused()), focusLosses_(Application::focusLosses()), inner_(inner) {
  file_ = std::fopen(path.c_str(), "w");
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

void InputRecorder::BeginFrame(float deltaSeconds) {
  if (!file_) return;
  // Nine significant digits are enough to read back the same float.
  std::fprintf(file_, "{\"dt\": %.9g}\n", static_cast<double>(deltaSeconds));
  // On disk at once: a run that crashes leaves a recording that replays up to the crash.
  std::fflush(file_);
}

void InputRecorder::Poll(double time, std::vector<PointerEvent>& out) {
  // Focus changed since the last frame: a loss and a gain between two frames are both kept,
  // since the game counts losses.
  const bool focused = Application::focused();
  const long long losses = Application::focusLosses();
  const bool lost = losses != focusLosses_;
  // The loss counter reveals a loss that the current state hides. Focused before and after with
  // the count going from 3 to 4 writes false here, then true below. If focus was already gone, a
  // gain must have come first, so true is written before false.
  if (lost) {
    if (!focused_) Write(time, "\"focus\": true");
    Write(time, "\"focus\": false");
  }
  // After a recorded loss the file's last state is false, so the present state is compared with
  // that instead of the old one.
  if (focused != (lost ? false : focused_)) {
    Write(time, focused ? "\"focus\": true" : "\"focus\": false");
  }
  focused_ = focused;
  focusLosses_ = losses;
  // Must run before the loops below, so that the keys and pointer events it adds are recorded as
  // well.
  if (inner_) inner_->Poll(time, out);
  // Keys and pointer events a window pushed since the last frame are queued too: record all
  // that this frame applies, keyed by the frame so that a replay applies them in the same one.
  char buf[96];
  // Only reads the queue; the keys stay pending for the game.
  for (const Input::KeyEvent& k : Input::pendingKeys()) {
    std::snprintf(buf, sizeof buf, "\"%s\": \"%s\"", k.down ? "press" : "release", KeyName(k.key));
    Write(time, buf);
  }
  for (const PointerEvent& e : out) {
    const char* key = e.kind == PointerEvent::Kind::Down ? "down"
                      : e.kind == PointerEvent::Kind::Up ? "up"
                                                         : "move";
    std::snprintf(buf, sizeof buf, "\"%s\": [%.9g, %.9g]", key, static_cast<double>(e.position.x),
                  static_cast<double>(e.position.y));
    Write(time, buf);
  }
}

// Writes one event line with both frame and time. The frame decides on replay; the time's 17
// digits bring back the same double.
void InputRecorder::Write(double t, const char* event) {
  if (!file_) return;
  std::fprintf(file_, "{\"f\": %lld, \"t\": %.17g, %s}\n", static_cast<long long>(Time::frameCount()), t,
               event);
  std::fflush(file_);
}

}  // namespace df
