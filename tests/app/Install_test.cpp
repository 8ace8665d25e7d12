// The program installed as Linux games install (cmake --install build --prefix P): it runs from
// another folder on its own module and assets, never the build's; what desktops and software
// centres read (the menu entry, the metainfo, the icons, the manual page) is in place and
// passes their validators; the manual page lists every option of --help; uninstall removes
// every installed file and the folders the install made; and Debian's games layout moves the
// program and its data while leaving what desktops read where they look for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "AppRun.h"

namespace {

using namespace df::app::test;

constexpr const char* kAppId = "org.dudeforge.dudeforge";
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256, 512};

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Width and height of a PNG file, from its header; {0, 0} when it is not one.
std::pair<int, int> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[12] != 'I') return {0, 0};
  auto be = [&](int at) {
    return static_cast<int>(std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
                            std::uint32_t{head[at + 2]} << 8 | head[at + 3]);
  };
  return {be(16), be(20)};
}

// Every regular file below `root`, relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_directory()) out.insert(fs::relative(e.path(), root).string());
  }
  return out;
}

class Install : public AppRun {
 protected:
  // Runs `cmd` through the shell, its output into `dir`/`log`.txt; true on exit code 0.
  bool Shell(const std::string& cmd, const std::string& log) const {
    return std::system((cmd + " >" + Quote(dir / (log + ".txt")) + " 2>&1").c_str()) == 0;
  }
  std::string Log(const std::string& log) const { return Slurp(dir / (log + ".txt")); }

  // A build tree of this test's own, configured from the same sources with `options` and
  // holding this build's program and module: its installs and uninstalls keep to their own
  // manifest, so tests running at once never share one. Empty when configuring failed.
  fs::path OwnTree(const std::string& options) const {
    const fs::path tree = dir / "tree";
    if (!Shell(Quote(DF_CMAKE_COMMAND) + " -S " + Quote(DF_SOURCE_DIR) + " -B " + Quote(tree) +
                   " -G " + Quote(DF_CMAKE_GENERATOR) + " -DDF_BUILD_TESTS=OFF -DDF_BUILD_BENCH=OFF " + options,
               "configure")) {
      ADD_FAILURE() << Log("configure");
      return {};
    }
    fs::copy_file(DF_APP_BINARY, tree / "dudeforge", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(DF_BUILD_DIR) / "dudeforge-gl.so", tree / "dudeforge-gl.so",
                  fs::copy_options::overwrite_existing);
    return tree;
  }
};

TEST_F(Install, InstalledProgramRunsFromAnyFolderOnItsOwnAssets) {
  // Configured as this build is (its layout), from a tree of the test's own.
  const bool games = std::string(DF_INSTALL_BIN_DIR) == "games";
  const fs::path tree = OwnTree(std::string("-DDF_GAMES_LAYOUT=") + (games ? "ON" : "OFF"));
  ASSERT_FALSE(tree.empty());
  const fs::path prefix = dir / "prefix";
  ASSERT_TRUE(Shell(Quote(DF_CMAKE_COMMAND) + " --install " + Quote(tree) + " --prefix " + Quote(prefix), "install"))
      << Log("install");
  // In the layout this build was configured for (bin/ or games/).
  const fs::path program = prefix / DF_INSTALL_BIN_DIR / "dudeforge";
  const fs::path data = prefix / DF_INSTALL_DATA_DIR;
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_TRUE(fs::is_regular_file(prefix / DF_INSTALL_MODULE_DIR / "dudeforge-gl.so"));
  EXPECT_TRUE(fs::is_regular_file(data / "scenes" / "game.json"));

  // From another folder (the shell starts in `dir`/elsewhere), headless.
  fs::create_directories(dir / "elsewhere");
  const std::string in = "cd '" + (dir / "elsewhere").string() + "' &&";
  Result r = RunBinary(program, "--headless --frames 30 " + DataDir(), in);
  EXPECT_EQ(r.code, 0) << r.err;

  // The assets it reads are the installed ones: a broken installed scene is the error named.
  const fs::path scene = data / "scenes" / "game.json";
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

TEST_F(Install, WhatDesktopsReadIsInPlaceAndValid) {
  const fs::path tree = OwnTree("");
  ASSERT_FALSE(tree.empty());
  const fs::path prefix = dir / "prefix";
  ASSERT_TRUE(Shell(Quote(DF_CMAKE_COMMAND) + " --install " + Quote(tree) + " --prefix " + Quote(prefix), "install"))
      << Log("install");
  const fs::path share = prefix / "share";
  const std::string id = kAppId;
  const fs::path entry = share / "applications" / (id + ".desktop");
  const fs::path metainfo = share / "metainfo" / (id + ".metainfo.xml");
  const fs::path manual = share / "man" / "man6" / "dudeforge.6";

  // Installed as files, so the manifest lists them (and uninstall can find them).
  const std::string manifest = Slurp(tree / "install_manifest.txt");
  for (const fs::path& file : {entry, metainfo, manual}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_NE(manifest.find(file.string() + "\n"), std::string::npos) << file;
  }

  // The menu entry starts the program by its name and names the window's class and the icon.
  ASSERT_TRUE(Shell("desktop-file-validate " + Quote(entry), "desktop")) << Log("desktop");
  EXPECT_EQ(Log("desktop"), "") << "no hints either";
  const std::string desktop = Slurp(entry);
  const std::initializer_list<std::string> lines = {"Exec=dudeforge", "TryExec=dudeforge", "Icon=" + id,
                                                     "StartupWMClass=" + id, "Categories=Game;ArcadeGame;"};
  for (const std::string& line : lines) {
    EXPECT_NE(desktop.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << desktop;
  }
  for (const char* key : {"GenericName=", "Keywords="}) {
    EXPECT_NE(desktop.find(std::string("\n") + key), std::string::npos) << key;
  }

  // The metainfo: valid, launching the entry, with this version's release.
  ASSERT_TRUE(Shell("appstreamcli validate --no-net --pedantic " + Quote(metainfo), "appstream"))
      << Log("appstream");
  const std::string meta = Slurp(metainfo);
  const Result version = RunApp("--version");
  // "dudeforge 0.1.0\n"
  const std::string number = version.out.substr(version.out.find(' ') + 1,
                                                version.out.find('\n') - version.out.find(' ') - 1);
  EXPECT_NE(meta.find("<release version=\"" + number + "\""), std::string::npos) << number;
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
  EXPECT_NE(meta.find("<project_license>MIT</project_license>"), std::string::npos);
  EXPECT_NE(meta.find("<content_rating type=\"oars-1.1\">"), std::string::npos);

  // Icons at every size the desktop asks for, each drawn at its size, and the scalable one.
  for (int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(share / "icons" / "hicolor" / folder / "apps" / (id + ".png")), std::make_pair(size, size))
        << folder;
  }
  EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / "scalable" / "apps" / (id + ".svg")));

  // The manual page renders without a warning.
  ASSERT_TRUE(Shell("MANWIDTH=100 man --warnings -l " + Quote(manual), "man")) << Log("man");
  EXPECT_NE(Log("man").find("dudeforge - a portrait 3D runner"), std::string::npos) << Log("man");
  EXPECT_EQ(Log("man").find("warning"), std::string::npos) << Log("man");
  EXPECT_TRUE(fs::is_regular_file(share / "doc" / "dudeforge" / "LICENSE"));
  EXPECT_TRUE(fs::is_regular_file(share / "doc" / "dudeforge" / "CREDITS"));
}

// --help and the manual page cannot drift apart: each option one lists, the other describes.
TEST_F(Install, TheManualPageDescribesEveryOptionOfHelp) {
  const Result help = RunApp("--help");
  ASSERT_EQ(help.code, 0);
  const fs::path manual = fs::path(DF_BUILD_DIR) / "packaging" / "dudeforge.6";
  ASSERT_TRUE(Shell("MANWIDTH=200 man -l " + Quote(manual), "man")) << Log("man");
  const std::string page = Log("man");
  const auto options = [](const std::string& text, const std::string& indent) {
    // A line of the list: the indent, then the option's names ("-h, --help") before its text.
    std::set<std::string> out;
    const std::regex line("^" + indent + "(-[^ ]+(, -[^ ]+)*)");
    const std::regex name("-{1,2}[A-Za-z][A-Za-z-]*");
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
      std::smatch m;
      if (!std::regex_search(l, m, line)) continue;
      const std::string names = m[1].str();
      for (auto it = std::sregex_iterator(names.begin(), names.end(), name); it != std::sregex_iterator(); ++it) {
        out.insert(it->str());
      }
    }
    return out;
  };
  const std::set<std::string> listed = options(help.out, "  ");
  const auto from = page.find("\nOPTIONS\n"), to = page.find("\nFILES\n");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << page;
  const std::set<std::string> described = options(page.substr(from, to - from), "       ");
  ASSERT_GE(listed.size(), 20u) << help.out;
  EXPECT_EQ(listed, described) << "--help and the OPTIONS of dudeforge.6 differ";
  for (const char* section : {"\nFILES\n", "\nENVIRONMENT\n", "\nEXIT STATUS\n"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
  for (const char* file : {"prefs.db", "crash.log", "XDG_DATA_HOME", "DUDEFORGE_ANALYTICS_API_KEY"}) {
    EXPECT_NE(page.find(file), std::string::npos) << file;
  }
}

// Uninstall removes every installed file and the folders the install made; a folder that was
// there before, and what else it holds, stay. Both for a prefix and for a DESTDIR install.
TEST_F(Install, UninstallLeavesNothingBehind) {
  const fs::path tree = OwnTree("");
  ASSERT_FALSE(tree.empty());
  const std::string cmake = Quote(DF_CMAKE_COMMAND);

  const fs::path fresh = dir / "fresh" / "prefix";
  ASSERT_TRUE(Shell(cmake + " --install " + Quote(tree) + " --prefix " + Quote(fresh), "install")) << Log("install");
  ASSERT_GT(FilesBelow(fresh).size(), 100u);
  ASSERT_TRUE(Shell(cmake + " --build " + Quote(tree) + " --target uninstall", "uninstall")) << Log("uninstall");
  EXPECT_FALSE(fs::exists(dir / "fresh")) << "left: " << testing::PrintToString(FilesBelow(dir / "fresh"));

  const fs::path root = dir / "root";
  fs::create_directories(root / "usr" / "share" / "applications");
  std::ofstream(root / "usr" / "share" / "applications" / "other.desktop") << "[Desktop Entry]\n";
  const std::string destdir = "DESTDIR=" + Quote(root) + " ";
  ASSERT_TRUE(Shell(destdir + cmake + " --install " + Quote(tree) + " --prefix /usr", "install")) << Log("install");
  ASSERT_TRUE(fs::is_regular_file(root / "usr" / "bin" / "dudeforge"));
  ASSERT_TRUE(Shell(destdir + cmake + " --build " + Quote(tree) + " --target uninstall", "uninstall"))
      << Log("uninstall");
  EXPECT_EQ(FilesBelow(root), std::set<std::string>{"usr/share/applications/other.desktop"});
}

// Debian's games layout: the program in games/, its module in lib/games/dudeforge, the data in
// share/games/dudeforge; the menu entry, metainfo, icons and manual page where they always are.
TEST_F(Install, TheGamesLayoutMovesOnlyTheProgramAndItsData) {
  const fs::path tree = OwnTree("-DDF_GAMES_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr");
  ASSERT_FALSE(tree.empty());
  const fs::path root = dir / "root";
  ASSERT_TRUE(Shell("DESTDIR=" + Quote(root) + " " + Quote(DF_CMAKE_COMMAND) + " --install " + Quote(tree) +
                        " --prefix /usr",
                    "install"))
      << Log("install");
  const fs::path usr = root / "usr";
  const std::string id = kAppId;
  for (const fs::path& file :
       {usr / "games" / "dudeforge", usr / "lib" / "games" / "dudeforge" / "dudeforge-gl.so",
        usr / "share" / "games" / "dudeforge" / "scenes" / "game.json",
        usr / "share" / "applications" / (id + ".desktop"), usr / "share" / "metainfo" / (id + ".metainfo.xml"),
        usr / "share" / "icons" / "hicolor" / "48x48" / "apps" / (id + ".png"),
        usr / "share" / "man" / "man6" / "dudeforge.6"}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  }
  EXPECT_FALSE(fs::exists(usr / "bin"));
  EXPECT_FALSE(fs::exists(usr / "share" / "dudeforge"));
  EXPECT_NE(Slurp(usr / "share" / "man" / "man6" / "dudeforge.6").find("/usr/share/games/dudeforge/"),
            std::string::npos)
      << "the page names where the assets are";

  // The program runs on the assets it was installed with.
  fs::create_directories(dir / "elsewhere");
  const std::string in = "cd " + Quote(dir / "elsewhere") + " &&";
  const fs::path program = usr / "games" / "dudeforge";
  Result r = RunBinary(program, "--headless --frames 30 " + DataDir(), in);
  EXPECT_EQ(r.code, 0) << r.err;
  std::ofstream(usr / "share" / "games" / "dudeforge" / "scenes" / "game.json", std::ios::trunc) << "{";
  r = RunBinary(program, "--headless --frames 30 " + DataDir(), in);
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find("game.json"), std::string::npos) << r.err;
}

}  // namespace
