#include "engine/store/WalFile.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace df {
namespace {

constexpr std::size_t kWalHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr std::size_t kUserVersionOffset = 60;  // in page 1, the database header
constexpr std::uint32_t kWalMagic = 0x377f0682;  // | 1: checksums over big-endian words

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
std::uint32_t Le32(const unsigned char* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
         std::uint32_t{p[0]};
}

// SQLite's log checksum: a running pair of sums over 32-bit words, read in the byte order the
// log's magic names.
void Checksum(bool bigEndian, const unsigned char* data, std::size_t bytes,
              std::array<std::uint32_t, 2>& sum) {
  std::uint32_t s1 = sum[0], s2 = sum[1];
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    const std::uint32_t x0 = bigEndian ? Be32(data + i) : Le32(data + i);
    const std::uint32_t x1 = bigEndian ? Be32(data + i + 4) : Le32(data + i + 4);
    s1 += x0 + s2;
    s2 += x1 + s1;
  }
  sum = {s1, s2};
}

bool ReadAt(int fd, unsigned char* out, std::size_t bytes, off_t at) {
  std::size_t have = 0;
  while (have < bytes) {
    const ssize_t got = ::pread(fd, out + have, bytes - have, at + static_cast<off_t>(have));
    if (got <= 0) return false;
    have += static_cast<std::size_t>(got);
  }
  return true;
}

int OpenForReading(const std::filesystem::path& file) {
  return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::uint32_t StoreIdInFile(const std::filesystem::path& database) {
  // Through SQLite's file layer, not a descriptor of our own: closing any descriptor of a file
  // drops every POSIX lock the process holds on it, so a plain open and close would silently
  // take away the locks of this process's own connection to the store. Another copy of the
  // game would then see the store as unused, checkpoint it and delete its -wal, commits of
  // ours and all. SQLite's layer keeps such a descriptor open until its connections unlock.
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (vfs == nullptr) return 0;
  std::vector<unsigned char> handle(static_cast<std::size_t>(vfs->szOsFile));
  auto* in = reinterpret_cast<sqlite3_file*>(handle.data());
  std::string name = database.string();
  name.push_back('\0');  // a name without URI parameters ends in two NULs
  int flags = 0;
  std::array<unsigned char, 100> header{};
  const bool read =
      vfs->xOpen(vfs, name.c_str(), in, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) ==
          SQLITE_OK &&
      in->pMethods->xRead(in, header.data(), static_cast<int>(header.size()), 0) == SQLITE_OK;
  if (in->pMethods != nullptr) in->pMethods->xClose(in);
  if (!read || std::memcmp(header.data(), "SQLite format 3", 16) != 0) return 0;
  return Be32(header.data() + kUserVersionOffset);
}

namespace {

// One whole commit of a log: whether it wrote page 1 and the id page 1 then held.
struct Commit {
  bool hasPage1 = false;
  std::uint32_t id = 0;
};

// Walks the frames of `wal` as SQLite's recovery does, up to the first that does not follow
// on, and calls `onCommit` for each whole commit until it returns false.
template <class OnCommit>
void ScanCommits(const std::filesystem::path& wal, OnCommit&& onCommit) {
  const Descriptor in{OpenForReading(wal)};
  if (in.fd < 0) return;  // no log: nothing to replay
  struct stat info {};
  if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  std::array<unsigned char, kWalHeaderBytes> header{};
  if (!ReadAt(in.fd, header.data(), header.size(), 0)) return;
  const std::uint32_t magic = Be32(header.data());
  const std::uint32_t pageSize = Be32(header.data() + 8);
  // SQLite ignores a log with a bad header: it replays nothing.
  if ((magic & ~1u) != kWalMagic || pageSize < 512 || pageSize > 65536 ||
      (pageSize & (pageSize - 1)) != 0) {
    return;
  }
  const bool bigEndian = (magic & 1) != 0;
  std::array<std::uint32_t, 2> sum{0, 0};
  Checksum(bigEndian, header.data(), 24, sum);
  if (sum[0] != Be32(header.data() + 24) || sum[1] != Be32(header.data() + 28)) return;
  const std::uint32_t salt1 = Be32(header.data() + 16), salt2 = Be32(header.data() + 20);

  std::vector<unsigned char> frame(kFrameHeaderBytes + pageSize);
  Commit commit;
  for (off_t at = kWalHeaderBytes;; at += static_cast<off_t>(frame.size())) {
    if (!ReadAt(in.fd, frame.data(), frame.size(), at)) return;
    const unsigned char* h = frame.data();
    if (Be32(h + 8) != salt1 || Be32(h + 12) != salt2) return;
    std::array<std::uint32_t, 2> next = sum;
    Checksum(bigEndian, h, 8, next);
    Checksum(bigEndian, h + kFrameHeaderBytes, pageSize, next);
    if (next[0] != Be32(h + 16) || next[1] != Be32(h + 20)) return;
    sum = next;
    const std::uint32_t page = Be32(h);
    if (page == 0) return;
    if (page == 1) {
      commit.hasPage1 = true;
      commit.id = Be32(h + kFrameHeaderBytes + kUserVersionOffset);
    }
    if (Be32(h + 4) == 0) continue;  // not the commit's last frame
    if (!onCommit(commit)) return;
    commit = {};
  }
}

}  // namespace

bool WalHasCommits(const std::filesystem::path& wal) {
  bool any = false;
  ScanCommits(wal, [&](const Commit&) { return !(any = true); });
  return any;
}

WalOwner CheckWal(const std::filesystem::path& wal, std::uint32_t storeId, std::string& reason) {
  std::size_t commits = 0;
  bool sawOurs = false;  // a whole commit carrying the store's id
  ScanCommits(wal, [&](const Commit& c) {
    ++commits;
    if (c.hasPage1 && c.id != 0 && c.id != storeId) {
      reason = "holds commits of another database (id " + std::to_string(c.id) +
               ", the store's is " + std::to_string(storeId) + ")";
      return false;
    }
    if (c.hasPage1 && c.id == storeId) {
      sawOurs = true;
    } else if (sawOurs) {
      reason = "holds a commit that does not carry the store's id";
      return false;
    }
    return true;
  });
  if (!reason.empty()) return WalOwner::Foreign;
  if (commits > 0 && !sawOurs) {
    reason = "holds " + std::to_string(commits) + " commit(s), none of which carries the store's id";
    return WalOwner::Foreign;
  }
  return WalOwner::Ours;
}

}  // namespace df
