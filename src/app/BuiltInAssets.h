#pragma once
// The asset folder a program was built with: the source tree's, or the packed /assets of the
// browser's site. It has a file of its own so that programs of one build that read different
// folders (the site, and the node program that reads the source tree) each compile only this
// with their folder, and share everything else.

namespace df::app {

[[nodiscard]] const char* BuiltInAssetsDir() noexcept;

}  // namespace df::app
