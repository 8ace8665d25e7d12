#pragma once
// Reading back a trace file that a test opened: the trace is closed first, so that all it has
// written is in the file.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

namespace df::game::test {

// The events named `ev` in the trace file at `path`, in order.
inline std::vector<nlohmann::json> TraceEventsIn(const std::string& path, const std::string& ev) {
  Trace::Close();
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["ev"] == ev) out.push_back(j);
  }
  return out;
}

// The messages of the log events in the trace file at `path`, in order.
inline std::vector<std::string> TraceLogMessages(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& j : TraceEventsIn(path, "log")) out.push_back(j["message"]);
  return out;
}

}  // namespace df::game::test
