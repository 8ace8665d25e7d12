#pragma once
// The data folder: where the game keeps its store (prefs.db), the save file and screenshots.
// It is the folder given with --data-dir, else $XDG_DATA_HOME/dudeforge, else
// $HOME/.local/share/dudeforge. The app prepares it once at start and records it with
// SetPersistentDataPath(); game code reads it back with PersistentDataPath().
//
// Threads: Prepare() may run anywhere; the recorded path is set once by the app before the
// game starts and only read afterwards.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace df {

class DataFolder {
 public:
  static constexpr std::string_view kAppFolderName = "dudeforge";
  static constexpr std::string_view kStoreFileName = "prefs.db";

  // Picks the folder without touching the disk: `explicitDir` when not empty, else
  // `xdgDataHome`/dudeforge when that is an absolute path (a relative one is ignored, as the
  // XDG rules say), else `home`/.local/share/dudeforge. Empty when none is known.
  [[nodiscard]] static std::filesystem::path Choose(const std::filesystem::path& explicitDir,
                                                    std::string_view xdgDataHome,
                                                    std::string_view home);

  // Chooses the folder from `explicitDir` and the environment, and creates it with its parents.
  // Returns its absolute path; or nothing, with `error` naming the folder and the reason.
  // Never throws.
  [[nodiscard]] static std::optional<std::filesystem::path> Prepare(
      const std::filesystem::path& explicitDir, std::string& error);

  // The folder the app prepared; empty until SetPersistentDataPath() is called.
  [[nodiscard]] static const std::filesystem::path& PersistentDataPath() noexcept;
  static void SetPersistentDataPath(std::filesystem::path folder);
  // The store file in the recorded folder; empty (an in-memory store) when no folder is set.
  [[nodiscard]] static std::filesystem::path StoreFile();
};

}  // namespace df
