#include "app/InstallLayout.h"

#include <algorithm>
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

// The places to look, relative to the program's folder: the layout this build installs, then
// the other usual one (bin/ with share/dudeforge, or Debian's games/ with share/games/dudeforge),
// so a copy moved from one layout to the other still finds what it ships with.
std::vector<std::filesystem::path> Candidates(const std::filesystem::path& folder, const char* built,
                                              const char* plain, const char* games) {
  std::vector<std::filesystem::path> out;
  for (const char* relative : {built, plain, games}) {
    auto path = (folder / relative).lexically_normal();
    if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
  }
  return out;
}

}  // namespace

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path BuiltInAssetFolder(const std::filesystem::path& otherwise) {
  if (const auto folder = ProgramFolder(); !folder.empty()) {
    for (const auto& installed :
         Candidates(folder, DF_INSTALLED_ASSETS, "../share/dudeforge", "../share/games/dudeforge")) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(installed / "scenes" / "loading.json", ec)) return installed;
    }
  }
  return otherwise;
}

std::vector<std::filesystem::path> DesktopModuleFolders() {
  const auto folder = ProgramFolder();
  if (folder.empty()) return {};
  std::vector<std::filesystem::path> out{folder};
  for (auto& path : Candidates(folder, DF_INSTALLED_MODULES, "../lib/dudeforge", "../lib/games/dudeforge")) {
    out.push_back(std::move(path));
  }
  return out;
}

}  // namespace df::app
