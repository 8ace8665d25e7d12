// Choosing and preparing the data folder.

#include "engine/store/DataFolder.h"

#include <gtest/gtest.h>

#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

namespace fs = std::filesystem;

// Checks how the data folder is chosen from three strings, how it is created on disk, and where
// the store file lies within it. Choose is given its sources as arguments, so its table needs no
// environment variables. Prepare works in a temporary directory, while the last test changes a
// process-wide path and has to put it back.
struct ChoiceCase {
  const char* name;
  const char* explicitDir;
  const char* xdgDataHome;
  const char* home;
  const char* expected;
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name
// instead of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class DataFolderChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DataFolderChoice, FollowsTheOrderOfSources) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(DataFolder::Choose(c.explicitDir, c.xdgDataHome, c.home), fs::path(c.expected));
}

// An explicit folder is used as given, while the other sources get a subfolder added: "/xdg"
// becomes "/xdg/dudeforge". With no source at all the result is an empty path.
INSTANTIATE_TEST_SUITE_P(
    DataFolder, DataFolderChoice,
    testing::Values(
        ChoiceCase{"ExplicitDirWins", "/games/df", "/xdg", "/home/u", "/games/df"},
        ChoiceCase{"ExplicitDirMayBeRelative", "saves", "/xdg", "/home/u", "saves"},
        ChoiceCase{"XdgDataHome", "", "/xdg", "/home/u", "/xdg/dudeforge"},
        ChoiceCase{"RelativeXdgDataHomeIsIgnored", "", "xdg", "/home/u",
                   "/home/u/.local/share/dudeforge"},
        ChoiceCase{"EmptyXdgDataHomeIsIgnored", "", "", "/home/u",
                   "/home/u/.local/share/dudeforge"},
        ChoiceCase{"NothingKnown", "", "", "", ""}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(DataFolder, PrepareCreatesTheFolderAndItsParents) {
  test::TempDir dir;
  std::string error;
  const auto folder = DataFolder::Prepare(dir / "a/b/data", error);
  ASSERT_TRUE(folder) << error;
  EXPECT_TRUE(folder->is_absolute());
  EXPECT_TRUE(fs::is_directory(*folder));
  EXPECT_EQ(fs::canonical(*folder), fs::canonical(dir / "a/b/data"));
  // Preparing an existing folder is fine too.
  EXPECT_TRUE(DataFolder::Prepare(dir / "a/b/data", error)) << error;
}

TEST(DataFolder, PrepareReportsAFolderItCannotMake) {
  test::TempDir dir;
  test::WriteBytes(dir / "taken", "a file, not a folder");
  // Covers a file standing where the folder should be, and one standing where its parent should
  // be.
  for (const fs::path& wanted : {dir / "taken", dir / "taken" / "data"}) {
    std::string error;
    EXPECT_FALSE(DataFolder::Prepare(wanted, error));
    EXPECT_NE(error.find(wanted.string()), std::string::npos) << error;
  }
}

TEST(DataFolder, StoreFileLivesInThePersistentDataPath) {
  // Kept for the last line, since the path set here would otherwise stay in force for later tests.
  const fs::path saved = DataFolder::PersistentDataPath();
  DataFolder::SetPersistentDataPath({});
  // No folder yet: an empty path, so the store runs in memory rather than at "/prefs.db".
  EXPECT_TRUE(DataFolder::StoreFile().empty());
  DataFolder::SetPersistentDataPath("/data/df");
  EXPECT_EQ(DataFolder::PersistentDataPath(), fs::path("/data/df"));
  EXPECT_EQ(DataFolder::StoreFile(), fs::path("/data/df/prefs.db"));
  DataFolder::SetPersistentDataPath(saved);
}

}  // namespace
}  // namespace df
