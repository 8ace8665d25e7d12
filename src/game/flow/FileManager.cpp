#include "game/flow/FileManager.h"

#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "engine/store/File.h"

namespace df::game {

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
