/*
 * Rethrows the exception being handled so that its type picks the log line and exit code.
 */
#include "app/ExitCode.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/LoadError.h"
#include "engine/services/AnalyticsClient.h"

namespace df::app {

ExitCode ExitCodeOfCaught() {
  try {
    // With no exception being handled, a bare throw ends the program through std::terminate.
    throw;
  } catch (const LoadError& e) {
    if (!e.logged) Log::Error(e.what());
    return kExitBadInput;
  } catch (const std::exception& e) {
    Log::Error(std::string("the game stopped: ") + e.what());
    AnalyticsClient::ReportCrash(e.what());
    return kExitFailure;
  }
}

}  // namespace df::app
