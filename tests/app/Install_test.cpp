// The program installed as a Linux game installs (cmake --install build --prefix P) and run
// from another folder: it finds its module and its assets beside itself, never in the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppRun.h"

namespace {

using namespace df::app::test;

class Install : public AppRun {
 protected:
  // Installs this build into `dir`/prefix; true when cmake says it did.
  bool InstallInto(const fs::path& prefix) const {
    const std::string cmd = std::string("'") + DF_CMAKE_COMMAND + "' --install '" + DF_BUILD_DIR +
                            "' --prefix '" + prefix.string() + "' >'" +
                            (dir / "install.txt").string() + "' 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
};

TEST_F(Install, InstalledProgramRunsFromAnyFolderOnItsOwnAssets) {
  const fs::path prefix = dir / "prefix";
  ASSERT_TRUE(InstallInto(prefix)) << Slurp(dir / "install.txt");
  const fs::path program = prefix / "bin" / "dudeforge";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_TRUE(fs::is_regular_file(prefix / "lib" / "dudeforge" / "dudeforge-gl.so"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "dudeforge" / "scenes" / "game.json"));
  for (const char* size : {"192x192", "512x512"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / size / "apps" /
                                    "dudeforge.png"))
        << size;
  }
  const std::string entry = Slurp(prefix / "share" / "applications" / "dudeforge.desktop");
  EXPECT_NE(entry.find("Name=Dude Forge\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Exec=" + program.string() + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=dudeforge\n"), std::string::npos) << entry;

  // From another folder (the shell starts in `dir`/elsewhere), headless.
  fs::create_directories(dir / "elsewhere");
  const std::string in = "cd '" + (dir / "elsewhere").string() + "' &&";
  Result r = RunBinary(program, "--headless --frames 30 " + DataDir(), in);
  EXPECT_EQ(r.code, 0) << r.err;

  // The assets it reads are the installed ones: a broken installed scene is the error named.
  const fs::path scene = prefix / "share" / "dudeforge" / "scenes" / "game.json";
  std::ofstream(scene, std::ios::trunc) << "{";
  r = RunBinary(program, "--headless --frames 30 " + DataDir(), in);
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find("game.json"), std::string::npos) << r.err;
  // --assets still overrides the installed folder.
  r = RunBinary(program, "--headless --frames 30 --assets '" + std::string(DF_ASSETS_DIR) + "' " +
                             DataDir(),
                in);
  EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
