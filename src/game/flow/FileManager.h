#pragma once
// Makes sure the (empty) save file exists in the data folder: at start it opens the file when
// present and creates it when missing. Every file error is written to the error log and the
// game goes on; an opened file is always closed. Without a data folder (the app could not
// prepare one) no save file is kept.

#include <string>

#include "engine/core/Component.h"

namespace df::game {

class FileManager : public Component {
 public:
  std::string dataPath = "/file.data";  // appended, as text, to the data folder's path

  void Start() override;
  void Save();    // creates the file, or empties it, and closes it
  void Load();    // opens the existing file and closes it
  void Delete();  // deletes the file
  // The data folder's path followed by `dataPath`.
  [[nodiscard]] std::string FullPath() const;
  // What is wrong with a `dataPath` a data file sets ("" when fine): it must name a file
  // inside the data folder ("/file.data"), so a shared level or scene cannot make the game
  // create files elsewhere.
  [[nodiscard]] static std::string DataPathRefusal(const std::string& dataPath);

};

}  // namespace df::game
