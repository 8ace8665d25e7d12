#pragma once
// Starts the analytics client when its scene starts, with crash reporting, the client's own
// logging at its most detailed level and in-app messaging on, then logs the client's two
// versions ("AgentVersion: 3", "ReleaseVersion: 3.0.0"). These lines, and the one for a missing
// key, are the log's detail: in the trace, and on stderr only with a verbose log.
//
// The key is a setting, never part of the program: the scene's `ANALYTICS_API_KEY` field, or
// when that is empty the environment variable DUDEFORGE_ANALYTICS_API_KEY. With neither, the
// missing setting is logged and the game plays on without analytics; a malformed key is
// refused by the client the same way. The key is never logged or traced.

#include <string>

#include "engine/core/Component.h"

namespace df::game {

class AnalyticsStart : public Component {
 public:
  static constexpr const char* kKeyVariable = "DUDEFORGE_ANALYTICS_API_KEY";

  std::string ANALYTICS_API_KEY;  // empty: read the environment variable

  void Start() override;

  // The key to start with: the field, else the environment variable, else "".
  [[nodiscard]] std::string ApiKey() const;
};

}  // namespace df::game
