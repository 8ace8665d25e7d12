#pragma once
// Registers the classes that frame a run rather than play it: the loading screen's
// SceneLoader, the UI skin classes and the analytics start.

namespace df::game {

void RegisterStartupComponents();

}  // namespace df::game
