#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "player/files/file_path.h"
#include "player/files/log.h"
#include "tests/support/current_folder.h"
#include "tests/support/environment_setting.h"
#include "tests/support/log_capture.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

namespace {
class TempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetFilePathGlobalsForTests();
    gStartDirectory = folder.path();
    gTempPath = folder.path();
  }
  void TearDown() override { resetFilePathGlobalsForTests(); }

  TempFolder folder;
};

}  // namespace

TEST_F(TempFilesTest, NumberedNamesAreNeverHandedOutTwice) {
  folder.write("1.qmp", "taken on disk");
  const TFilePath first(std::string(), kPathTempNumbered);
  const TFilePath second(std::string("ignored.txt"), kPathTempNumbered);
  EXPECT_EQ(first.getFullText(), folder.file("2.qmp"));
  // The first is not written yet, and still its number stays taken.
  EXPECT_EQ(second.getFullText(), folder.file("3.qmp"));
  EXPECT_EQ(gTempFiles, (std::vector<std::string>{folder.file("2.qmp"), folder.file("3.qmp")}));
}

TEST_F(TempFilesTest, NamedTemporaryFilesAreListedAndDeleted) {
  const TFilePath data(std::string("c:/elsewhere/qmp_savedata01.xml"), kPathTempNamed);
  EXPECT_EQ(data.getFullText(), folder.file("qmp_savedata01.xml"));
  const TFilePath picture(std::string("qmp_savepic01.png"), kPathTempNamed);
  folder.write("qmp_savedata01.xml", "x");
  folder.write("qmp_savepic01.png", "x");

  deleteTempFile(TFilePath(folder.file("qmp_savedata01.xml"), kPathPlain));
  EXPECT_FALSE(folder.exists("qmp_savedata01.xml"));
  EXPECT_EQ(gTempFiles.size(), 1u);
  deleteTempFile(TFilePath(folder.file("unlisted.xml"), kPathPlain));  // nothing happens
  EXPECT_EQ(gTempFiles.size(), 1u);

  const TFilePath neverWritten(std::string(), kPathTempNumbered);
  deleteTempFiles();  // a file never written is no error
  EXPECT_FALSE(folder.exists("qmp_savepic01.png"));
  EXPECT_TRUE(gTempFiles.empty());
}

TEST_F(TempFilesTest, MakeDirectoriesCreatesMissingParents) {
  EXPECT_TRUE(makeDirectories(folder.file("a/b/c/")));
  EXPECT_TRUE(folder.exists("a/b/c"));
  EXPECT_TRUE(makeDirectories(folder.file("a/b")));  // already there
  EXPECT_TRUE(makeDirectories(folder.file("A\\B\\d")));  // Windows-made, other case
  EXPECT_TRUE(folder.exists("a/b/d"));
  EXPECT_FALSE(makeDirectories(""));
  // "c:" is a folder of the current one here: in a fresh one, whatever
  // other tests left where they ran.
  const CurrentFolder inFolder(folder.path());
  EXPECT_FALSE(makeDirectories("c:/nowhere/x"));  // stops at the drive
  EXPECT_FALSE(folder.exists("c:"));
}

TEST_F(TempFilesTest, SetTempPathCreatesTheFolderOrLogsWhy) {
  setTempPath(folder.file("tmp/deeper"));
  EXPECT_EQ(gTempPath, folder.file("tmp/deeper/"));
  EXPECT_TRUE(folder.exists("tmp/deeper"));

  folder.write("blocked", "a file, not a folder");
  LogCapture log;
  setTempPath(folder.file("blocked/tmp"));
  EXPECT_EQ(log.all(), "Path " + folder.file("blocked/tmp") +
                           " for temporary files could not be created. Use command line parameter or ini file to "
                           "specify a path!\n");
}

TEST_F(TempFilesTest, RememberStartDirectoryEndsInASeparator) {
  rememberStartDirectory();
  ASSERT_FALSE(gStartDirectory.empty());
  EXPECT_EQ(gStartDirectory.back(), '/');
  EXPECT_EQ(getStartDirectory(), gStartDirectory);
}

TEST_F(TempFilesTest, TheStartFoldersTmpIsUsedWhereItCanBeWritten) {
  const EnvironmentSetting tmpdir("TMPDIR", folder.file("system"));
  LogCapture log;
  setDefaultTempPath(folder.file("game/tmp"));
  EXPECT_EQ(gTempPath, folder.file("game/tmp/"));
  EXPECT_TRUE(folder.exists("game/tmp"));
  EXPECT_TRUE(privateTempFolder().empty());
  EXPECT_TRUE(log.messages().empty()) << log.all();
  // The folder stays; only the listed files go.
  const TFilePath numbered(std::string(), kPathTempNumbered);
  folder.write("game/tmp/1.qmp", "x");
  deleteTempFiles();
  EXPECT_FALSE(folder.exists("game/tmp/1.qmp"));
  EXPECT_TRUE(folder.exists("game/tmp"));
}

TEST_F(TempFilesTest, AReadOnlyStartFolderGetsAPrivateFolderRemovedWithItsFilesAtExit) {
  namespace fs = std::filesystem;
  fs::create_directories(folder.file("system"));
  fs::create_directories(folder.file("game"));
  auto expectPrivateFolder = [&](const std::string& closed) {
    SCOPED_TRACE(closed);
    resetFilePathGlobalsForTests();
    const EnvironmentSetting tmpdir("TMPDIR", folder.file("system/"));
    const ReadOnlyFolder readOnly(closed);
    LogCapture log;
    setDefaultTempPath(folder.file("game/tmp"));
    const std::string own = privateTempFolder();
    ASSERT_EQ(own.rfind(folder.file("system/quelp-"), 0), 0u) << own;
    EXPECT_EQ(gTempPath, own + "/");
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(log.all(),
              "Temporary files go to " + own + "/, because " + folder.file("game/tmp/") + " cannot be written.\n");

    // Numbered and named files, and a copy the list does not know of.
    const TFilePath numbered(std::string(), kPathTempNumbered);
    const TFilePath named(std::string("qmp_savedata01.xml"), kPathTempNamed);
    EXPECT_EQ(numbered.getFullText(), own + "/1.qmp");
    EXPECT_EQ(named.getFullText(), own + "/qmp_savedata01.xml");
    writeWholeFile(numbered.getFullText(), "x");
    writeWholeFile(own + "/unlisted.jpg", "x");
    deleteTempFiles();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(privateTempFolder().empty());
  };
  // A read-only start folder is left as it was.
  expectPrivateFolder(folder.file("game"));
  EXPECT_FALSE(folder.exists("game/tmp"));
  // So is a "tmp" there that this user may not write.
  folder.write("game/tmp/old.qmp", "x");
  expectPrivateFolder(folder.file("game/tmp"));
  EXPECT_TRUE(folder.exists("game/tmp/old.qmp"));

  // Without a private folder the folder is used as it is, and where it
  // cannot be made, the message asking for a folder is logged.
  resetFilePathGlobalsForTests();
  const EnvironmentSetting tmpdir("TMPDIR", folder.file("no/such/folder"));
  const ReadOnlyFolder readOnly(folder.file("game"));
  LogCapture log;
  setDefaultTempPath(folder.file("game/new"));
  EXPECT_EQ(gTempPath, folder.file("game/new/"));
  EXPECT_TRUE(privateTempFolder().empty());
  if (readOnly.byPermissions()) {
    EXPECT_TRUE(log.contains(" for temporary files could not be created.")) << log.all();
  }
}
