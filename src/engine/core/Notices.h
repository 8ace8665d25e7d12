#pragma once
// Short messages for the player from the engine's own services (the store saying that progress
// cannot be saved). A message is shown once: a NoticeBanner in the scene takes the oldest one
// not yet shown and shows it for a few seconds; messages posted while no banner is in the scene
// wait for the next one. Whoever posts a message also logs it; the board only carries it to the
// screen. Each post emits a trace `notice` event {message}.
//
// Threads: main thread only. Lifetimes: messages live until taken, in the current
// EngineContext.

#include <optional>
#include <string>

namespace df {

class Notices {
 public:
  static void Post(std::string message);
  // The oldest message not yet taken, removed from the board; nothing when there is none.
  [[nodiscard]] static std::optional<std::string> Take();
  [[nodiscard]] static bool Empty();
};

}  // namespace df
