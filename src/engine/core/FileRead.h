#pragma once
// Reading a whole input file (a data file, a picture, a sound, a font, an input script) with
// two guards that every reader needs:
//   - only a regular file is read. The file is opened without blocking and looked at before
//     a byte is read, so a FIFO, a device, a socket or a folder is refused at once (a FIFO
//     would otherwise hold the open until a writer came);
//   - a file larger than the caller's limit is refused from its size, before anything is
//     allocated; a file that grows while it is read stops at the limit and is refused too.
// Errors are the reason only ("it is a FIFO, not a file"); the caller names the file.
// Threads: any.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace df {

// The largest input files taken, in bytes, by kind. Shipped assets are far smaller (the
// largest data file is 128 KB, the largest font 760 KB).
inline constexpr std::size_t kMaxDataFileBytes = 2u << 20;     // JSON data files
inline constexpr std::size_t kMaxMediaFileBytes = 32u << 20;   // pictures, sounds, fonts
inline constexpr std::size_t kMaxInputScriptBytes = 16u << 20; // recorded input scripts

struct FileReadResult {
  std::string bytes;
  std::string error;  // empty on success
  [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

// Reads the whole file at `path` if it is a regular file of at most `maxBytes` bytes.
[[nodiscard]] FileReadResult ReadRegularFile(const std::filesystem::path& path,
                                             std::size_t maxBytes);

// "a FIFO", "a folder"... for a file type that is not a regular file; "" for a regular one.
[[nodiscard]] const char* NonFileKind(unsigned mode) noexcept;

// Writes bytes with the control characters (and DEL) escaped: "\n", "\t", "\r", "\0",
// "\x1b"... so a message built from a file's text stays one line and is never cut short.
[[nodiscard]] std::string EscapeControls(std::string_view text);

}  // namespace df
