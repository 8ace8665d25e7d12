#pragma once
// The asset folder: scenes/, templates/, levels/, anim/, skins/, textures/. Every asset is named
// by its path relative to the folder ("templates/coin.json"); that name is also what load
// errors print. The app sets the root at start-up (the built-in folder, or --assets DIR); until
// then it is "assets" under the working directory.
//
// An asset name must stay inside the folder: relative, no ".." that climbs out, and no symbolic
// link on the way that leads outside (the resolved path is checked against the folder's own
// resolved path). Level and scene files are shared between players, so what they name is kept
// to the game's own assets; a refused name is reported without the target being opened. The one
// file a person names on the command line may be anywhere: it is read with ReadFile, and what
// it names is an asset name like any other.
//
// Names are resolved once per root and remembered: the folder is not expected to change while
// the game runs.
// The state is the current EngineContext's. Threads: any (the root is guarded; set it before
// loading anything); a thread the engine starts to parse files binds the asset folder of its
// starter's context with a ThreadScope.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "engine/scene/LoadError.h"

namespace df {

// An asset name that does not stay inside the asset folder. `message` is the quoted name and
// what is wrong with it (`"../x.json" climbs out of the asset folder`), for the loader of the
// file that wrote the name to place under its own entry and field; `file` is empty.
struct AssetPathError : LoadError {
  explicit AssetPathError(std::string message) : LoadError("", "", "", std::move(message)) {}
};

class Assets {
 public:
  // The longest asset name taken, in bytes, and the longest part of one (between slashes).
  static constexpr std::size_t kMaxNameLength = 1024;
  static constexpr std::size_t kMaxPartLength = 255;

  [[nodiscard]] static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path dir);

  // What is wrong with `name` as an asset name, worded to follow the quoted name ("climbs out
  // of the asset folder"), or "" when it names a place inside the folder (which need not
  // exist). Looks at the name, then at the links along its path; never opens the target.
  [[nodiscard]] static std::string Refusal(std::string_view name);

  // The file system path of an asset, with links resolved. Throws AssetPathError for a name
  // that Refusal refuses.
  [[nodiscard]] static std::filesystem::path Path(std::string_view name);

  // The whole file as text. Throws AssetPathError for a refused name, and
  // LoadError(name, "", "", "cannot read: <reason>") when the file is missing, is not a regular
  // file (a folder, a FIFO...), is larger than kMaxDataFileBytes or cannot be opened.
  [[nodiscard]] static std::string ReadText(std::string_view name);

  // The whole text of a file a person named (a command-line argument), wherever it is; errors
  // name it as `name`, as ReadText's do.
  [[nodiscard]] static std::string ReadFile(const std::filesystem::path& file,
                                            const std::string& name);

  // While alive, the calls above on this thread use `context`'s asset folder, whichever
  // context is current: a worker started by one context keeps reading that context's files.
  class ThreadScope {
   public:
    explicit ThreadScope(EngineContext& context) noexcept;
    ~ThreadScope();
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;

   private:
    EngineContext::AssetsState* before_;
  };
};

}  // namespace df
