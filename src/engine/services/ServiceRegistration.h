#pragma once
// Registers the service components with the component registry, so scenes can use them:
//   SplinePath  points, closed, up (inline), or file (a path file by asset path; PathFile.h)
//   DollyCart   path (a SplinePath), speed, position
// Call once at start-up, on the main thread, before the first scene is loaded.

namespace df {

void RegisterServiceComponents();

}  // namespace df
