#include "engine/input/ScriptedInput.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/scene/LoadError.h"

namespace df {
namespace {

// The longest line of a script taken, and how far outside any screen a point may lie.
constexpr std::size_t kMaxLineBytes = 4096;
constexpr double kMaxPointPixels = 100000.0;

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

}  // namespace

ScriptedInput ScriptedInput::FromFile(const std::string& path) {
  FileReadResult read = ReadRegularFile(path, kMaxInputScriptBytes);
  if (!read.ok()) throw LoadError(path, "", "", "cannot read the input file: " + read.error);
  return FromText(read.bytes, path);
}

ScriptedInput ScriptedInput::FromText(const std::string& text, const std::string& file) {
  ScriptedInput s;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  double lastT = -1e300;
  while (std::getline(lines, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = "line " + std::to_string(number);
    if (line.size() > kMaxLineBytes) {
      throw LoadError(file, where, "", "the line is too long (more than " +
                                           std::to_string(kMaxLineBytes) + " bytes)");
    }
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw LoadError(file, where, "", "not a JSON object");
    if (j.contains("dt")) {
      const auto& dt = j["dt"];
      if (!dt.is_number() || !(dt.get<double>() > 0) || dt.get<double>() > 10) {
        throw LoadError(file, where, "dt", "expected a frame time in seconds (0, 10]");
      }
      s.frameTimes_.push_back(dt.get<float>());
      continue;
    }
    if (!j.contains("t") || !j["t"].is_number()) throw LoadError(file, where, "t", "expected seconds");
    const double t = j["t"].get<double>();
    if (!std::isfinite(t) || t < 0) throw LoadError(file, where, "t", "expected seconds >= 0");
    if (t < lastT) throw LoadError(file, where, "t", "times must not go backwards");
    lastT = t;
    int kinds = 0;
    for (const auto& [key, kind] : {std::pair{"down", PointerEvent::Kind::Down},
                                    std::pair{"move", PointerEvent::Kind::Move},
                                    std::pair{"up", PointerEvent::Kind::Up}}) {
      if (!j.contains(key)) continue;
      ++kinds;
      s.events_.push_back({t, {kind, ReadPoint(j[key], file, where, key)}});
    }
    if (kinds != 1) throw LoadError(file, where, "", "expected exactly one of down, move, up");
    for (const auto& item : j.items()) {
      const std::string& k = item.key();
      if (k != "t" && k != "down" && k != "move" && k != "up") {
        throw LoadError(file, where, k, "unknown key");
      }
    }
  }
  return s;
}

void ScriptedInput::Poll(double time, std::vector<PointerEvent>& out) {
  // A tiny tolerance so that an event recorded at a frame's start time fires in that frame
  // despite float rounding of the recorded times.
  while (next_ < events_.size() && events_[next_].t <= time + 1e-7) {
    out.push_back(events_[next_++].event);
  }
}

std::optional<float> ScriptedInput::NextFrameTime() {
  if (nextFrame_ >= frameTimes_.size()) return std::nullopt;
  return frameTimes_[nextFrame_++];
}

InputRecorder::InputRecorder(const std::string& path, InputSource* inner) : inner_(inner) {
  file_ = std::fopen(path.c_str(), "w");
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

void InputRecorder::BeginFrame(float deltaSeconds) {
  if (!file_) return;
  std::fprintf(file_, "{\"dt\": %.9g}\n", static_cast<double>(deltaSeconds));
  // On disk at once: a run that crashes leaves a recording that replays up to the crash.
  std::fflush(file_);
}

void InputRecorder::Poll(double time, std::vector<PointerEvent>& out) {
  if (inner_) inner_->Poll(time, out);
  // Events a window pushed since the last frame are in `out` too: record all that this frame
  // applies, stamped with the frame's time so that a replay applies them in the same frame.
  for (const PointerEvent& e : out) Write(time, e);
}

void InputRecorder::Write(double t, const PointerEvent& e) {
  if (!file_) return;
  const char* key = e.kind == PointerEvent::Kind::Down ? "down"
                    : e.kind == PointerEvent::Kind::Up ? "up"
                                                       : "move";
  std::fprintf(file_, "{\"t\": %.17g, \"%s\": [%.9g, %.9g]}\n", t, key,
               static_cast<double>(e.position.x), static_cast<double>(e.position.y));
  std::fflush(file_);
}

}  // namespace df
