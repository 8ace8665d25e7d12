// The desktop module is loaded only when a run needs a window or a screenshot, and a run whose
// module is missing or broken says so: a desktop run goes on headless, a screenshot run fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppRun.h"

namespace {

using namespace df::app::test;

class DesktopModule : public AppRun {
 protected:
  // Runs a copy of the program placed alone in `dir`/bin, next to `module` when it is not
  // empty (written as the module file).
  Result RunCopy(const std::string& args, const std::string& env, const std::string& module) const {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    fs::copy_file(DF_APP_BINARY, bin / "dudeforge", fs::copy_options::overwrite_existing);
    if (!module.empty()) std::ofstream(bin / "dudeforge-gl.so") << module;
    return RunBinary(bin / "dudeforge", args + " " + DataDir(), env);
  }
};

TEST_F(DesktopModule, HeadlessRunsLoadNoWindowOrGlLibraryAndScreenshotRunsLoadTheModule) {
  // The dynamic loader lists every file it maps.
  const Result headless = RunApp("--headless --frames 3 " + DataDir(), "LD_DEBUG=files");
  ASSERT_EQ(headless.code, 0) << headless.err;
  ASSERT_NE(headless.err.find("libc.so"), std::string::npos) << "the loader listed nothing";
  for (const char* lib : {"dudeforge-gl.so", "libSDL2", "libGL", "libEGL"}) {
    EXPECT_EQ(headless.err.find(lib), std::string::npos) << lib << " mapped by a headless run";
  }
  const Result shot = RunApp("--headless --frames 3 --screenshot 0:'" + (dir / "s.png").string() + "' " + DataDir(),
                             "env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(shot.code, 0) << shot.err;
  EXPECT_NE(shot.err.find("dudeforge-gl.so"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "s.png"));
}

struct Broken {
  const char* name;
  const char* module;  // what is in the module file's place; empty: nothing
  const char* reason;  // in the error
};

class DesktopModuleBroken : public DesktopModule, public ::testing::WithParamInterface<Broken> {};

TEST_P(DesktopModuleBroken, ScreenshotRunFailsAndDesktopRunGoesOnHeadless) {
  const Broken& b = GetParam();
  const Result shot = RunCopy("--headless --frames 3 --screenshot 0:'" + (dir / "s.png").string() + "'",
                              "env -u DISPLAY -u WAYLAND_DISPLAY", b.module);
  EXPECT_EQ(shot.code, 1);
  EXPECT_NE(shot.err.find("--screenshot: cannot draw offscreen"), std::string::npos) << shot.err;
  EXPECT_NE(shot.err.find(b.reason), std::string::npos) << shot.err;
  EXPECT_FALSE(fs::exists(dir / "s.png"));

  // A display is named but the window cannot come: the run says why and plays headless.
  const Result desktop = RunCopy("--frames 3", "env -u WAYLAND_DISPLAY DISPLAY=:97", b.module);
  EXPECT_EQ(desktop.code, 0) << desktop.err;
  EXPECT_NE(desktop.err.find("cannot open the game window"), std::string::npos) << desktop.err;
  EXPECT_NE(desktop.err.find(b.reason), std::string::npos) << desktop.err;
  EXPECT_NE(desktop.err.find("running headless"), std::string::npos) << desktop.err;
  EXPECT_EQ(desktop.err.find("no display found"), std::string::npos)
      << "a display is there; only the window failed: " << desktop.err;
}

INSTANTIATE_TEST_SUITE_P(Table, DesktopModuleBroken,
                         ::testing::Values(Broken{"Missing", "", "dudeforge-gl.so is missing"},
                                           Broken{"NotALibrary", "not a shared object", "cannot load the desktop module"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
