#pragma once
// An asset folder of a test's own, in a fresh temp folder, beside files that no asset name may
// reach. The root is set for the test's life and the loaded-file cache emptied:
//
//   <tmp>/assets/                      the asset root
//   <tmp>/assets/links/out.json     -> ../../outside/secret.json   (a file link leading out)
//   <tmp>/assets/links/outdir       -> ../../outside               (a folder link leading out)
//   <tmp>/outside/secret.json          text that is no JSON, holding kSecret
//
// RefusedNames() lists one name of each way out, with the words the refusal uses, so that a
// test of a loader can try every one of them on the field it checks.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"

namespace df::test {

inline constexpr std::string_view kSecret = "SECRET-words-of-a-file-outside";

struct RefusedName {
  const char* label;
  std::string name;
  const char* words;  // what the refusal says after the quoted name
};

class AssetFolder {
 public:
  AssetFolder() {
    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    base_ = fs::temp_directory_path() /
            ("df-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(base_);
    fs::create_directories(base_ / "assets" / "links");
    fs::create_directories(base_ / "outside");
    std::ofstream(base_ / "outside" / "secret.json") << "user:" << kSecret << ":0:0\n";
    fs::create_symlink("../../outside/secret.json", base_ / "assets" / "links" / "out.json");
    fs::create_directory_symlink("../../outside", base_ / "assets" / "links" / "outdir");
    previousRoot_ = Assets::Root();
    Assets::SetRoot(root());
    ClearLoadedFiles();
  }
  ~AssetFolder() {
    Assets::SetRoot(previousRoot_);
    ClearLoadedFiles();
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  [[nodiscard]] std::filesystem::path root() const { return base_ / "assets"; }
  [[nodiscard]] std::filesystem::path outside() const { return base_ / "outside"; }
  [[nodiscard]] std::filesystem::path base() const { return base_; }

  // Writes `text` to the asset `relative`, making its folders.
  void Write(const std::string& relative, std::string_view text) const {
    WriteFile(root() / relative, text);
  }
  static void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // One name of each way out of the folder.
  [[nodiscard]] std::vector<RefusedName> RefusedNames() const {
    return {
        {"ClimbsOut", "../outside/secret.json", "climbs out of the asset folder"},
        {"ClimbsOutFromInside", "templates/../../outside/secret.json",
         "climbs out of the asset folder"},
        {"Absolute", (outside() / "secret.json").string(), "is an absolute path"},
        {"FileLinkOut", "links/out.json", "leads outside the asset folder"},
        {"FolderLinkOut", "links/outdir/secret.json", "leads outside the asset folder"},
    };
  }

 private:
  std::filesystem::path base_;
  std::filesystem::path previousRoot_;
};

}  // namespace df::test
