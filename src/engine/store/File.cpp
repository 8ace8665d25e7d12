#include "engine/store/File.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace df {
namespace fs = std::filesystem;

namespace {
std::error_code LastError() { return {errno, std::system_category()}; }

// The error of a path that holds something other than a regular file.
const std::error_category& NotAFileCategory() {
  struct Category final : std::error_category {
    const char* name() const noexcept override { return "file kind"; }
    std::string message(int) const override { return "not a regular file (a FIFO, a device...)"; }
  };
  static const Category category;
  return category;
}

// Opens `path` without following a link at its end and without waiting (a FIFO), and keeps it
// only when it is a regular file. `operation` names the call in errors.
int OpenRegular(const fs::path& path, int flags, const char* operation) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    // O_NOFOLLOW refuses a link with ELOOP: say what it is.
    if (errno == ELOOP) throw IoError(operation, path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
    throw IoError(operation, path, LastError());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::error_code code = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                                       : std::error_code(1, NotAFileCategory());
    ::close(fd);
    throw IoError(operation, path, code);
  }
  return fd;
}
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
  // Emptied only once it is known to be a regular file of its own.
  const int fd = OpenRegular(path, O_RDWR | O_CREAT, "create");
  if (::ftruncate(fd, 0) != 0) {
    const std::error_code code = LastError();
    ::close(fd);
    throw IoError("create", path, code);
  }
  return FileStream(fd, path);
}

FileStream File::Open(const fs::path& path) { return FileStream(OpenRegular(path, O_RDWR, "open"), path); }

void File::Delete(const fs::path& path) {
  // ENOENT also covers a missing parent folder, so that is no error either.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw IoError("delete", path, LastError());
}

}  // namespace df
