// The browser build has no loadable desktop module: the page's drawing is linked into the site
// program (WebCanvas), and the node program draws nothing, so a --screenshot there fails
// saying why.
#include "app/BackendModule.h"

namespace df::app {

Backend* BackendModule::Load(std::string& error) {
  error = "this build draws only in a browser page (no offscreen drawing)";
  return nullptr;
}

}  // namespace df::app
