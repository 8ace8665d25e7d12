#include "engine/core/Notices.h"

#include <deque>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/core/Trace.h"

namespace df {
namespace {
// A handful at most: each service posts once per episode of trouble.
std::deque<std::string>& Board() { return EngineContext::Current().notices; }
}  // namespace

void Notices::Post(std::string message) {
  if (Trace::IsOpen()) Trace::Emit("notice", {{"message", message}});
  Board().push_back(std::move(message));
}

std::optional<std::string> Notices::Take() {
  auto& board = Board();
  if (board.empty()) return std::nullopt;
  std::string message = std::move(board.front());
  board.pop_front();
  return message;
}

bool Notices::Empty() { return Board().empty(); }

}  // namespace df
