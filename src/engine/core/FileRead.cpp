/*
 * Opens a path once, then checks and reads through that one descriptor, so the file whose type and
 * size were examined is the file that is read, even if the name is replaced meanwhile. A failure
 * returns a reason with no bytes; an empty file succeeds with empty bytes. The escaping at the end
 * is separate and works on text already in memory.
 */
#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace df {
namespace {

// Closes the descriptor on each way out of the reader. A failed open leaves -1, which is not
// closed.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string SystemReason(int error) { return std::generic_category().message(error); }

std::string TooLarge(std::size_t maxBytes) {
  return "the file is too large (more than " + std::to_string(maxBytes) + " bytes)";
}

}  // namespace

// Takes a stat mode. The link case needs a mode from lstat, since an ordinary open or stat follows
// links.
const char* NonFileKind(unsigned mode) noexcept {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileReadResult result;
  // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
  const Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (in.fd < 0) {
    result.error = SystemReason(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) {
    // The reason is built before the return, because the descriptor's close could overwrite errno.
    result.error = SystemReason(errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = S_ISDIR(info.st_mode) ? std::string("it is a folder")
                                         : std::string("it is ") + NonFileKind(info.st_mode) + ", not a file";
    return result;
  }
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    result.error = TooLarge(maxBytes);
    return result;
  }
  // Sized by what the file holds now and one byte more, so that the read which finds the end
  // needs no more room; read on to the end in case it grows meanwhile, up to the limit.
  std::string& text = result.bytes;
  text.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == text.size()) {
      // The buffer never exceeds maxBytes + 1, so filling it proves the file is too large. With a
      // limit of 10 and a 10-byte file it holds 11: ten bytes and then a zero read succeed, an
      // eleventh byte is refused.
      if (text.size() > maxBytes) {
        text.clear();
        result.error = TooLarge(maxBytes);
        return result;
      }
      text.resize(std::min(maxBytes + 1, text.size() + 4096));
    }
    const ssize_t got = ::read(in.fd, text.data() + have, text.size() - have);
    if (got < 0) {
      // A signal came before any byte was transferred, so the same read can be repeated.
      if (errno == EINTR) continue;
      text.clear();
      result.error = "read error: " + SystemReason(errno);
      return result;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  text.resize(have);
  return result;
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test below;
    // unsigned, UTF-8 text passes unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) {
      out += ch;
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        // High four bits first: 0x1b gives 1 and then b.
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  }
  return out;
}

}  // namespace df
