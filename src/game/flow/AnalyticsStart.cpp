/*
 * Picks the analytics key and either builds the client with it or logs that none is set. Both ways
 * then log the client's two versions, so those lines appear even when no client was built.
 */
#include "game/flow/AnalyticsStart.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"

namespace df::game {

std::string AnalyticsStart::ApiKey() const {
  if (!ANALYTICS_API_KEY.empty()) return ANALYTICS_API_KEY;
  // getenv gives null for an unset variable, which a std::string cannot be built from. A variable
  // set to nothing yields "" and counts as no key.
  const char* fromEnvironment = std::getenv(kKeyVariable);
  return fromEnvironment ? fromEnvironment : "";
}

void AnalyticsStart::Start() {
  const std::string key = ApiKey();
  if (key.empty()) {
    // Appended piece by piece: chained + of temporaries trips GCC 12's bounds check.
    std::string line = "analytics: no API key set (ANALYTICS_API_KEY or ";
    line += kKeyVariable;
    line += "); playing without analytics";
    Log::Detail(line);
  } else {
    AnalyticsClient::Builder()
        .WithCrashReporting(true)
        .WithLogEnabled(true)
        .WithLogLevel(AnalyticsClient::LogLevel::Verbose)
        .WithMessagingEnabled(true)
        .Build(key);
  }
  Log::Detail("AgentVersion: " + std::to_string(AnalyticsClient::AgentVersion()));
  Log::Detail("ReleaseVersion: " + AnalyticsClient::ReleaseVersion());
}

}  // namespace df::game
