// The save file's name as a scene or level sets it: it stays inside the data folder, so a
// shared file cannot make the game create files elsewhere.
#include "game/flow/FileManager.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/LoadError.h"
#include "engine/scene/SceneFile.h"
#include "game/flow/FlowRegistration.h"

namespace df::game::test {
namespace {

TEST(FileManagerDataPath, OnlyANameInsideTheDataFolderLoads) {
  RegisterFlowComponents();
  struct Case {
    std::string dataPath;
    const char* words;  // "" when it loads
  };
  const Case cases[] = {
      {"/file.data", ""},
      {"/saves/../file.data", ""},
      {"/../escape.data", "does not name a file inside the data folder"},
      {"/saves/../../../.profile", "does not name a file inside the data folder"},
      {"/", "does not name a file inside the data folder"},
      {"file.data", "must start with \"/\""},
      {"../file.data", "must start with \"/\""},
      {std::string("/file\0/../../x", 14), "holds a NUL character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nlohmann::json(c.dataPath).dump());
    const std::string scene =
        R"({"objects": [{"name": "Hub", "components": [{"class": "FileManager", "fields": {"dataPath": )" +
        nlohmann::json(c.dataPath).dump() + "}}]}]}";
    try {
      (void)ParseSceneFile(scene, "levels/shared.json");
      EXPECT_EQ(*c.words, '\0') << "loaded";
    } catch (const LoadError& e) {
      EXPECT_NE(*c.words, '\0') << e.what();
      EXPECT_EQ(e.file, "levels/shared.json");
      EXPECT_EQ(e.objectPath, "Hub");
      EXPECT_EQ(e.field, "component FileManager field dataPath");
      EXPECT_NE(e.message.find(c.words), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace df::game::test
