// The save file's helpers: create, open, close, delete, and errors the caller can catch.

#include "engine/store/File.h"

#include <unistd.h>

#include <functional>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/engine/store/TempDir.h"

namespace df {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Counts the entries under /proc/self/fd, which Linux fills with one entry per open descriptor of
// this process. The iterator's own descriptor is counted too, so the number means something only
// when compared with another call.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(File, CreateMakesAnEmptyFileOrEmptiesOne) {
  TempDir dir;
  const auto path = dir / "file.data";
  File::Create(path).Close();
  ASSERT_TRUE(File::Exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);

  // Gives the second Create something to discard. The size is checked while the stream is still
  // open, so the emptying must happen in Create and not wait for Close.
  WriteBytes(path, "old content");
  FileStream stream = File::Create(path);
  EXPECT_TRUE(stream.isOpen());
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(File, OpenLeavesTheContentAlone) {
  TempDir dir;
  const auto path = dir / "file.data";
  WriteBytes(path, "keep me");
  File::Open(path).Close();
  EXPECT_EQ(ReadBytes(path), "keep me");
}

TEST(File, CloseIsIdempotentAndNothingLeaks) {
  TempDir dir;
  const auto path = dir / "file.data";
  File::Create(path).Close();
  // The baseline is taken after the file exists and its first stream is closed, so later
  // differences come only from the streams in the block below.
  const std::size_t before = OpenDescriptors();
  {
    FileStream closedTwice = File::Open(path);
    closedTwice.Close();
    EXPECT_FALSE(closedTwice.isOpen());
    closedTwice.Close();

    FileStream movedFrom = File::Open(path);
    FileStream movedTo = std::move(movedFrom);
    EXPECT_TRUE(movedTo.isOpen());
    movedFrom.Close();  // owns nothing any more

    FileStream reassigned = File::Open(path);
    reassigned = File::Open(path);  // the first descriptor is released here

    FileStream closedByDestructor = File::Create(path);
    // The three are movedTo, reassigned and closedByDestructor; closedTwice and movedFrom hold
    // nothing. If the assignment to reassigned kept its first descriptor, the count would be
    // before + 4.
    EXPECT_EQ(OpenDescriptors(), before + 3);
  }
  // The block ended without closing those three explicitly, so their destructors must have
  // released them.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(File, ExistsOnlyForRegularFiles) {
  TempDir dir;
  WriteBytes(dir / "file", "x");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "file", dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_TRUE(File::Exists(dir / "file"));
  // A link counts as what it points to: this one reaches a regular file, while the dangling one
  // reaches nothing.
  EXPECT_TRUE(File::Exists(dir / "link"));
  EXPECT_FALSE(File::Exists(dir / "folder"));
  EXPECT_FALSE(File::Exists(dir / "dangling"));
  EXPECT_FALSE(File::Exists(dir / "missing"));
  // Here a regular file stands where a folder is needed, which the system reports differently from
  // a missing name. The answer must still be false, not an exception.
  EXPECT_FALSE(File::Exists(dir / "file" / "below"));
}

TEST(File, DeleteRemovesTheFileAndIgnoresAMissingOne) {
  TempDir dir;
  const auto path = dir / "file.data";
  File::Create(path).Close();
  File::Delete(path);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_NO_THROW(File::Delete(path));
}

// One failing case. The test calls run twice on the same folder, so each setup must tolerate what
// its first run left behind.
struct Failure {
  const char* name;
  // Makes the failing situation in `dir` and runs the operation.
  std::function<void(const fs::path& dir)> run;
  bool needsPermissions;  // permissions do not stop root
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Failure& c, std::ostream* out) { *out << c.name; }

class FileFailure : public testing::TestWithParam<Failure> {};

TEST_P(FileFailure, ThrowsIoErrorNamingThePathAndTheReason) {
  if (GetParam().needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  TempDir dir;
  try {
    GetParam().run(dir.path());
    FAIL() << "no error";
  } catch (const IoError& error) {
    const std::string what = error.what();
    // Must hold for the next check to mean anything, because searching for an empty string
    // succeeds in any text.
    EXPECT_FALSE(error.path().empty());
    EXPECT_NE(what.find(error.path().string()), std::string::npos) << what;
    EXPECT_TRUE(error.code());
    EXPECT_NE(what.find(error.code().message()), std::string::npos) << what;
  }
  // One handler for every error, as the save file's caller has.
  EXPECT_THROW(GetParam().run(dir.path()), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(
    File, FileFailure,
    testing::Values(
        Failure{"CreateInAMissingFolder",
                [](const fs::path& dir) {
                  (void)File::Create(dir / "missing" / "file.data");
                },
                false},
        Failure{"CreateWhereAFolderIs",
                [](const fs::path& dir) {
                  fs::create_directories(dir / "file.data");
                  (void)File::Create(dir / "file.data");
                },
                false},
        Failure{"OpenAFileThatIsGone",
                [](const fs::path& dir) {
                  (void)File::Open(dir / "file.data");
                },
                false},
        Failure{"OpenBelowAFile",
                [](const fs::path& dir) {
                  WriteBytes(dir / "plain", "x");
                  (void)File::Open(dir / "plain" / "file.data");
                },
                false},
        Failure{"DeleteAFolder",
                [](const fs::path& dir) {
                  fs::create_directories(dir / "file.data");
                  // The folder is empty, and std::filesystem::remove would delete an empty folder
                  // without complaint, so this case requires Delete to refuse it.
                  File::Delete(dir / "file.data");
                },
                false},
        // Never waited on, never followed, never emptied: only a regular file is the save file.
        Failure{"CreateOnAFifo",
                [](const fs::path& dir) {
                  // The second run finds the FIFO already there, and mkfifo would then fail with
                  // EEXIST. Nothing holds the other end, so a plain blocking open for writing only
                  // would hang the test.
                  if (!fs::exists(dir / "file.data")) {
                    ASSERT_EQ(::mkfifo((dir / "file.data").c_str(), 0644), 0);
                  }
                  (void)File::Create(dir / "file.data");
                },
                false},
        Failure{"OpenAFifo",
                [](const fs::path& dir) {
                  if (!fs::exists(dir / "file.data")) {
                    ASSERT_EQ(::mkfifo((dir / "file.data").c_str(), 0644), 0);
                  }
                  (void)File::Open(dir / "file.data");
                },
                false},
        Failure{"CreateThroughALink",
                [](const fs::path& dir) {
                  WriteBytes(dir / "elsewhere", "kept");
                  // Looks at the link itself, so the second run does not try to create it again.
                  if (!fs::is_symlink(dir / "file.data")) {
                    fs::create_symlink(dir / "elsewhere", dir / "file.data");
                  }
                  try {
                    (void)File::Create(dir / "file.data");
                  } catch (...) {
                    // Checked before the error leaves the lambda: a Create that followed the link
                    // and emptied its target would fail here even if it threw afterwards.
                    EXPECT_EQ(test::ReadBytes(dir / "elsewhere"), "kept");
                    // Passes the same exception on, since the test body needs to catch it as an
                    // IoError.
                    throw;
                  }
                },
                false},
        Failure{"CreateInAReadOnlyFolder",
                [](const fs::path& dir) {
                  fs::create_directories(dir / "ro");
                  // Leaves the owner read and search rights (0500) but no write right, which
                  // adding a name to a folder requires.
                  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
                  (void)File::Create(dir / "ro" / "file.data");
                },
                true}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace df
