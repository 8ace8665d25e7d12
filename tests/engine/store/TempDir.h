/*
 * Gives store tests real files to work on and raw access to their bytes, so a test can damage a
 * store file and later compare what was kept.
 */
#pragma once
// A fresh folder under the system's temp folder for one test, removed with everything in it
// when the test ends.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace df::test {

class TempDir {
 public:
  TempDir() {
    // The process id separates test processes running at once, the counter separates folders
    // within one process, and the random number avoids a folder left by an earlier run that had
    // the same id.
    static std::atomic<int> counter{0};
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("df-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // Errors go into ec, which is ignored, because an exception leaving a destructor would end the
    // whole test run.
    std::error_code ec;
    // Removing entries needs write permission on their folder, so the owner's rights come back
    // first; this covers the top folder only, not those below it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in `dir` whose name contains `fragment`, sorted.
inline std::vector<std::filesystem::path> FilesContaining(const std::filesystem::path& dir,
                                                          const std::string& fragment) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().find(fragment) != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting puts "x" before "x-wal", so front() is the main file.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace df::test
