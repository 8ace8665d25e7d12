/*
 * Wraps POSIX file descriptors: File opens a path and hands the descriptor to a FileStream, whose
 * fd_ is -1 while it owns none. Moving leaves -1 behind, so one descriptor is not closed twice.
 * The destructor and move assignment drop close errors; only Close reports them.
 */
#include "engine/store/File.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace df {
namespace fs = std::filesystem;

namespace {
std::error_code LastError() { return {errno, std::system_category()}; }
}  // namespace

// The base class is initialised first, so the message reads path before path_ takes its contents.
IoError::IoError(std::string operation, fs::path path, std::error_code code)
    : std::runtime_error("cannot " + operation + " '" + path.string() + "': " + code.message()),
      path_(std::move(path)),
      code_(code) {}

FileStream::FileStream(FileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileStream::~FileStream() {
  if (fd_ >= 0) ::close(fd_);
}

void FileStream::Close() {
  if (fd_ < 0) return;
  // Linux releases the descriptor even when close() fails, so it is never retried.
  const int result = ::close(std::exchange(fd_, -1));
  if (result != 0 && errno != EINTR) throw IoError("close", path_, LastError());
}

bool File::Exists(const fs::path& path) noexcept {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

FileStream File::Create(const fs::path& path) {
  // O_CLOEXEC keeps the descriptor from leaking into programs the process executes; the umask can
  // narrow 0644 further.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw IoError("create", path, LastError());
  return FileStream(fd, path);
}

FileStream File::Open(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw IoError("open", path, LastError());
  return FileStream(fd, path);
}

void File::Delete(const fs::path& path) {
  // ENOENT also covers a missing parent folder, so that is no error either.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw IoError("delete", path, LastError());
}

}  // namespace df
