/*
 * Resolves the data folder in two steps: Choose ranks the candidates without looking at the disk,
 * and Prepare feeds it the environment and makes sure the folder exists. Prepare does not record
 * its result; until SetPersistentDataPath is given a folder, StoreFile returns an empty path.
 */
#include "engine/store/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace df {
namespace fs = std::filesystem;

namespace {
fs::path gPersistentDataPath;

// An unset variable reads the same as an empty one, since a string_view must not be built from the
// null that getenv returns.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}
}  // namespace

fs::path DataFolder::Choose(const fs::path& explicitDir, std::string_view xdgDataHome,
                            std::string_view home) {
  if (!explicitDir.empty()) return explicitDir;
  if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()) {
    return fs::path(xdgDataHome) / kAppFolderName;
  }
  if (!home.empty()) return fs::path(home) / ".local" / "share" / kAppFolderName;
  return {};
}

std::optional<fs::path> DataFolder::Prepare(const fs::path& explicitDir, std::string& error) {
  const fs::path chosen = Choose(explicitDir, Env("XDG_DATA_HOME"), Env("HOME"));
  if (chosen.empty()) {
    error = "no data folder: neither --data-dir, XDG_DATA_HOME nor HOME is set";
    return std::nullopt;
  }
  std::error_code ec;
  fs::path folder = fs::absolute(chosen, ec);
  if (ec) folder = chosen;
  fs::create_directories(folder, ec);
  std::error_code statError;
  // What is on disk decides, not ec, which only supplies the reason; a folder that already exists
  // passes.
  if (!fs::is_directory(folder, statError)) {
    error = "cannot create data folder '" + folder.string() + "': " +
            (ec ? ec.message() : std::string("a file of that name is in the way"));
    return std::nullopt;
  }
  return folder;
}

const fs::path& DataFolder::PersistentDataPath() noexcept { return gPersistentDataPath; }

void DataFolder::SetPersistentDataPath(fs::path folder) { gPersistentDataPath = std::move(folder); }

fs::path DataFolder::StoreFile() {
  if (gPersistentDataPath.empty()) return {};
  return gPersistentDataPath / kStoreFileName;
}

}  // namespace df
