#pragma once
// Registers the menu and HUD classes (home panel, HUD panel, progress bar, panel fade).

namespace df::game {

void RegisterMenuComponents();

}  // namespace df::game
