#pragma once
// The asset folder: scenes/, templates/, levels/, anim/, skins/, textures/. Every asset is named
// by its path relative to the folder ("templates/coin.json"); that name is also what load
// errors print. The app sets the root at start-up (the built-in folder, or --assets DIR); until
// then it is "assets" under the working directory. An absolute path is used as given.
// Threads: any (the root is guarded; set it before loading anything).

#include <filesystem>
#include <string>
#include <string_view>

namespace df {

class Assets {
 public:
  [[nodiscard]] static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path dir);

  // The file system path of an asset.
  [[nodiscard]] static std::filesystem::path Path(std::string_view relative);

  // The whole file as text. Throws LoadError(relative, "", "", "cannot read: <reason>") when
  // the file is missing, is a folder or cannot be opened.
  [[nodiscard]] static std::string ReadText(std::string_view relative);
};

}  // namespace df
