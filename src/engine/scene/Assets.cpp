#include "engine/scene/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "engine/core/EngineContext.h"
#include "engine/core/FileRead.h"
#include "engine/scene/FieldCodecs.h"

namespace df {
namespace {

namespace fs = std::filesystem;

// Accepted names, remembered for one root. A run names a few hundred assets; a cap keeps a
// stream of made-up names (a fuzzer's) from growing it without end.
constexpr std::size_t kMostRemembered = 4096;

using State = EngineContext::AssetsState;

// The asset state of a background parse's thread: that of the context that started it.
thread_local State* tThreadState = nullptr;

State& state() {
  if (State* s = tThreadState) return *s;
  return EngineContext::Current().assets;
}

// The root with links resolved, worked out once per SetRoot. Called with the mutex held.
const fs::path& ResolvedRoot(State& s) {
  if (s.resolvedRoot.empty()) {
    std::error_code ec;
    s.resolvedRoot = fs::weakly_canonical(s.root, ec);
    if (ec || s.resolvedRoot.empty()) s.resolvedRoot = fs::absolute(s.root, ec).lexically_normal();
  }
  return s.resolvedRoot;
}

// The checks that need only the name itself.
std::string NameRefusal(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL character";
  if (name.size() > Assets::kMaxNameLength) {
    return "is too long (" + std::to_string(name.size()) + " characters; at most " +
           std::to_string(Assets::kMaxNameLength) + ")";
  }
  const fs::path p{std::string(name)};
  if (p.has_root_path()) return "is an absolute path (asset paths are relative to the asset folder)";
  for (const fs::path& part : p) {
    if (part.native().size() > Assets::kMaxPartLength) {
      return "has a part longer than " + std::to_string(Assets::kMaxPartLength) + " characters";
    }
  }
  const fs::path normal = p.lexically_normal();
  if (!normal.empty() && *normal.begin() == "..") return "climbs out of the asset folder";
  return {};
}

// True when `path` is `root` or lies under it (both resolved).
bool Inside(const fs::path& root, const fs::path& path) {
  const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return mismatch.first == root.end();
}

// weakly_canonical leaves a link whose target is missing as it stands, so where it would lead
// is unknown: such a link anywhere past the existing part of the path is refused too.
bool DanglingLink(const fs::path& root, fs::path path) {
  std::error_code ec;
  for (; path.native().size() > root.native().size(); path = path.parent_path()) {
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status)) return true;
    if (fs::exists(status)) return false;
  }
  return false;
}

// The path of `normal` (a lexically normal name) under `root` with every link resolved, as
// weakly_canonical gives it. The folder part is resolved once and remembered; the last part
// is resolved on its own only when it is a link.
fs::path ResolveInside(State& s, const fs::path& root, const fs::path& normal,
                       std::error_code& ec) {
  const fs::path leaf = normal.filename();
  const fs::path folder = normal.parent_path();
  if (leaf.empty() || leaf == "." || leaf == ".." || folder.empty()) {
    return fs::weakly_canonical(root / normal, ec);
  }
  fs::path resolvedFolder;
  {
    std::lock_guard lock(s.mutex);
    if (const auto it = s.folders.find(folder.native()); it != s.folders.end() &&
                                                           root == s.resolvedRoot) {
      resolvedFolder = it->second;
    }
  }
  if (resolvedFolder.empty()) {
    const fs::path whole = root / folder;
    resolvedFolder = fs::weakly_canonical(whole, ec);
    if (ec) return {};
    if (fs::is_directory(resolvedFolder, ec)) {
      std::lock_guard lock(s.mutex);
      if (root == s.resolvedRoot) {
        if (s.folders.size() >= kMostRemembered) s.folders.clear();
        s.folders.emplace(folder.native(), resolvedFolder);
      }
    }
    ec.clear();
  }
  fs::path file = resolvedFolder / leaf;
  if (fs::is_symlink(fs::symlink_status(file, ec))) return fs::weakly_canonical(file, ec);
  ec.clear();
  return file;
}

struct Resolution {
  fs::path file;
  std::string refusal;  // empty when accepted
};

Resolution Resolve(std::string_view name) {
  State& s = state();
  const std::string key(name);
  fs::path root;
  {
    std::lock_guard lock(s.mutex);
    if (const auto it = s.accepted.find(key); it != s.accepted.end()) return {it->second, {}};
    root = ResolvedRoot(s);
  }
  if (std::string why = NameRefusal(name); !why.empty()) return {{}, std::move(why)};
  std::error_code ec;
  fs::path file = ResolveInside(s, root, fs::path(key).lexically_normal(), ec);
  if (ec) return {{}, "cannot be resolved: " + ec.message()};
  if (!Inside(root, file)) return {{}, "leads outside the asset folder through a link"};
  if (DanglingLink(root, file)) return {{}, "goes through a link to a missing file"};
  std::lock_guard lock(s.mutex);
  if (root == s.resolvedRoot) {  // the root did not change meanwhile
    if (s.accepted.size() >= kMostRemembered) s.accepted.clear();
    s.accepted.emplace(key, file);
  }
  return {std::move(file), {}};
}

std::string ReadWhole(const fs::path& file, const std::string& name) {
  FileReadResult read = ReadRegularFile(file, kMaxDataFileBytes);
  if (!read.ok()) throw LoadError(name, "", "", "cannot read: " + read.error);
  return std::move(read.bytes);
}

}  // namespace

fs::path Assets::Root() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.root;
}

void Assets::SetRoot(fs::path dir) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.root = std::move(dir);
  s.resolvedRoot.clear();
  s.accepted.clear();
  s.folders.clear();
}

std::string Assets::Refusal(std::string_view name) { return Resolve(name).refusal; }

fs::path Assets::Path(std::string_view name) {
  Resolution r = Resolve(name);
  if (!r.refusal.empty()) throw AssetPathError(codec::Quote(name) + " " + r.refusal);
  return std::move(r.file);
}

std::string Assets::ReadText(std::string_view name) { return ReadWhole(Path(name), std::string(name)); }

std::string Assets::ReadFile(const fs::path& file, const std::string& name) {
  return ReadWhole(file, name);
}

Assets::ThreadScope::ThreadScope(EngineContext& context) noexcept : before_(tThreadState) {
  tThreadState = &context.assets;
}

Assets::ThreadScope::~ThreadScope() { tThreadState = before_; }

}  // namespace df
