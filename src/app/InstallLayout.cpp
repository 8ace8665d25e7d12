/*
 * Works out the asset and module folders from the path of the running program, never from the
 * working folder.
 */
#include "app/InstallLayout.h"

#include <system_error>

namespace df::app {
namespace {

#ifndef DF_INSTALLED_ASSETS
// The build may define its own path; an absolute one replaces the program folder when joined with
// `/`.
#define DF_INSTALLED_ASSETS "../share/dudeforge"
#endif
#ifndef DF_INSTALLED_MODULES
#define DF_INSTALLED_MODULES "../lib/dudeforge"
#endif

}  // namespace

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path BuiltInAssetFolder(const std::filesystem::path& otherwise) {
  if (const auto folder = ProgramFolder(); !folder.empty()) {
    const auto installed = (folder / DF_INSTALLED_ASSETS).lexically_normal();
    std::error_code ec;
    // One known file stands for the whole folder; with `ec`, a failed lookup counts as absent
    // instead of throwing.
    if (std::filesystem::is_regular_file(installed / "scenes" / "loading.json", ec)) return installed;
  }
  return otherwise;
}

std::vector<std::filesystem::path> DesktopModuleFolders() {
  const auto folder = ProgramFolder();
  if (folder.empty()) return {};
  return {folder, (folder / DF_INSTALLED_MODULES).lexically_normal()};
}

}  // namespace df::app
