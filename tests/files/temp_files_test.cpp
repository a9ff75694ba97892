#include <gtest/gtest.h>
#include <sys/stat.h>

#include "player/files/file_path.h"
#include "player/files/log.h"
#include "tests/support/log_capture.h"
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
  EXPECT_FALSE(makeDirectories("c:/nowhere/x"));  // stops at the drive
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
