#pragma once
// Small file helpers for the game's save file: test, create, open, close and delete a file.
// Only a regular file is opened: a symbolic link at the path, a FIFO, a device or a folder is
// refused (never followed, never waited on). Every failure (no permission, missing folder,
// file gone between a test and an open, not a regular file) throws
// IoError naming the path and the system's reason, so a caller can catch all of them in one
// place. Paths are used as given (relative ones against the working directory).
//
// Lifetimes: a FileStream owns one open file descriptor; Close() or the destructor releases it.
// Threads: any, one FileStream per thread.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace df {

// A failed file operation. what() reads like "cannot create '/data/file.data': Permission
// denied".
class IoError : public std::runtime_error {
 public:
  IoError(std::string operation, std::filesystem::path path, std::error_code code);
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  [[nodiscard]] std::error_code code() const noexcept { return code_; }

 private:
  std::filesystem::path path_;
  std::error_code code_;
};

// An open file, opened for reading and writing. Move-only.
class FileStream {
 public:
  FileStream() = default;
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream();

  [[nodiscard]] bool isOpen() const noexcept { return fd_ >= 0; }
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  // Releases the file. Closing a closed stream does nothing. Throws IoError when the system
  // reports an error on close (the descriptor is released all the same).
  void Close();

 private:
  friend class File;
  FileStream(int fd, std::filesystem::path path) noexcept : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::filesystem::path path_;
};

class File {
 public:
  // True when a regular file (or a link to one) is at `path`; false for a folder, for nothing,
  // and when the path cannot be examined.
  [[nodiscard]] static bool Exists(const std::filesystem::path& path) noexcept;
  // Creates the file, or empties an existing one, and returns it open.
  [[nodiscard]] static FileStream Create(const std::filesystem::path& path);
  // Opens an existing file without changing it.
  [[nodiscard]] static FileStream Open(const std::filesystem::path& path);
  // Deletes the file. Nothing happens when there is no file at `path`.
  static void Delete(const std::filesystem::path& path);
};

}  // namespace df
