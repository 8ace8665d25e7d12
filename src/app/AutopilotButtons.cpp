#include "app/AutopilotButtons.h"

namespace df::app {

// The UI widgets are not part of the build yet, so no button is ever shown.
std::optional<ShownButton> FindShownButton(World& /*world*/) { return std::nullopt; }

}  // namespace df::app
