#include "game/flow/FileManager.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/store/DataFolder.h"
#include "engine/store/File.h"

namespace df::game {

std::string FileManager::DataPathRefusal(const std::string& dataPath) {
  const std::string shown = "dataPath " + codec::Quote(dataPath);
  // Appended as text: without the slash it would name a sibling of the data folder.
  if (!dataPath.starts_with('/')) return shown + " must start with \"/\" (a file in the data folder)";
  if (dataPath.find('\0') != std::string::npos) return shown + " holds a NUL character";
  const std::filesystem::path inside = std::filesystem::path(dataPath.substr(1)).lexically_normal();
  if (inside.empty() || inside == "." || inside.has_root_path() || *inside.begin() == "..") {
    return shown + " does not name a file inside the data folder";
  }
  return {};
}

std::string FileManager::FullPath() const {
  return DataFolder::PersistentDataPath().string() + dataPath;
}

void FileManager::Start() {
  // Without a data folder the path would point at the file system's root: keep no save file.
  if (DataFolder::PersistentDataPath().empty()) {
    Log::Info("no data folder: the save file is not kept");
    return;
  }
  if (File::Exists(FullPath())) {
    Load();
  } else {
    Save();
  }
}

void FileManager::Save() {
  try {
    FileStream file = File::Create(FullPath());
    file.Close();
  } catch (const std::exception& e) {
    Log::Error(std::string("save file: ") + e.what());
  }
}

void FileManager::Load() {
  try {
    FileStream file = File::Open(FullPath());
    file.Close();
  } catch (const std::exception& e) {
    Log::Error(std::string("save file: ") + e.what());
  }
}

void FileManager::Delete() { File::Delete(FullPath()); }

}  // namespace df::game
