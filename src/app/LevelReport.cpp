/*
 * Logs a finished level once per scene hub, polling each frame until the hub is live, Completed
 * and has a verdict.
 */
#include "app/LevelReport.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/flow/RunQuery.h"

namespace df::app {

void LevelReport::AfterFrame() {
  const game::RunQuery run;
  if (!run.live() || run.hub() == reported_ || !run.Completed()) return;
  const std::optional<game::RunQuery::Verdict> verdict = run.verdict();
  if (!verdict) return;
  // Marked only after the verdict exists; marking earlier would lose the line for a level still
  // being judged.
  reported_ = run.hub();
  std::string line = "demo: ";
  if (verdict->bonus) {
    line += "bonus level";
  } else {
    line += "level " + std::to_string(verdict->level);
  }
  line += std::string(": ") + (verdict->win ? "win" : "lose") + ", " +
          std::to_string(verdict->points) + " of 4 parts, " + std::to_string(verdict->coins) +
          " coins";
  Log::Info(line);
}

}  // namespace df::app
