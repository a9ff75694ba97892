/*
 * Checks how log text reaches messages.log: the switch gLogToFile, line ends, length cuts and the
 * choice of folder. The log state is global, so the fixture resets it around each test and points
 * gLogPath into a temporary folder. A test then turns gLogToFile on, writes, and reads the file
 * back; tests that call initLog get the path it picks instead. The fatal error runs in a child
 * process, since it ends the process it is called in.
 */
#include "player/files/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "player/files/fatal_error.h"
#include "player/platform/message_box.h"
#include "player/platform/native_files.h"
#include "player/platform/user_folders.h"
#include "tests/support/environment_setting.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

namespace {
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLogForTests();
    // Set after the reset, so that the reset cannot undo it.
    gLogPath = TFilePath(folder.file("messages.log"), kPathPlain);
  }
  void TearDown() override { resetLogForTests(); }
  std::string logged() const { return folder.read("messages.log"); }

  TempFolder folder;
};
}  // namespace

TEST_F(LogTest, NothingIsWrittenWhileLoggingIsOff) {
  logLine("abc");
  logPrintf("%d\n", 1);
  logPrintfMovie("%d\n", 2);
  EXPECT_FALSE(folder.exists("messages.log"));
}

TEST_F(LogTest, LinesAreAppendedWithCrLf) {
  gLogToFile = true;
  logLine("abc");
  logLine("abc");
  EXPECT_EQ(logged(), "abc\r\nabc\r\n");
  // Formatted texts carry their own line ends, stored as CR LF as well.
  logPrintf("  vp=%s\n", "hw");
  logPrintfMovie("movie %d", 3);
  EXPECT_EQ(logged(), "abc\r\nabc\r\n  vp=hw\r\nmovie 3");
}

TEST_F(LogTest, LatinOneBytesPassUnchanged) {
  gLogToFile = true;
  // B4 on its own is not valid UTF-8, so any conversion on the way to the file would show here.
  logLine("Don\xB4t");
  EXPECT_EQ(logged(), "Don\xB4t\r\n");
}

TEST_F(LogTest, FormattedTextsAreCutAt1023Characters) {
  gLogToFile = true;
  const std::string longText(3000, 'x');
  // The 3000 characters use up the limit before "tail\n" is reached, so the line end is lost too
  // and the file holds no CR LF.
  logPrintf("%s%s", longText.c_str(), "tail\n");
  EXPECT_EQ(logged(), std::string(1023, 'x'));
}

TEST_F(LogTest, LoggedExceptionLogsAllAndKeeps199) {
  gLogToFile = true;
  const std::string message(300, 'm');
  // Constructing the exception is what writes the log line. The log gets all 300 characters, while
  // what() keeps the first 199.
  const TLoggedException problem(message.c_str());
  EXPECT_EQ(logged(), message + "\r\n");
  EXPECT_EQ(std::string(problem.what()), std::string(199, 'm'));
}

TEST_F(LogTest, InitLogSetsThePathBesideTheProgramEitherWay) {
  const std::string program = platform::ownExecutablePath();
  // With this folder closed to writing, initLog would pick the state folder and the folder check
  // at the end would fail.
  if (!platform::isWritable(program.substr(0, program.find_last_of('/')) + "/messages.log")) {
    GTEST_SKIP() << "this user cannot write the test program's folder";
  }
  initLog(false);
  const std::string path = gLogPath.getFullText();
  EXPECT_EQ(gLogPath.getFileName(), "messages.log");
  EXPECT_FALSE(gLogToFile);
  initLog(true);
  EXPECT_TRUE(gLogToFile);
  EXPECT_EQ(gLogPath.getFullText(), path);
  // The folder is the test program's own.
  EXPECT_NE(path.find("/tests/files/"), std::string::npos) << path;
}

TEST_F(LogTest, AMissingFolderLosesTheMessageQuietly) {
  gLogToFile = true;
  gLogPath = TFilePath(folder.file("no/such/folder/messages.log"), kPathPlain);
  logLine("lost");
  EXPECT_FALSE(folder.exists("no"));
}

// The program's own folder cannot be written (an installed player): the
// log goes to the user's state folder, and says so.
TEST_F(LogTest, AProgramFolderThatCannotBeWrittenSendsTheLogToTheStateFolder) {
  const std::string program = platform::ownExecutablePath();
  const std::string programFolder = program.substr(0, program.find_last_of('/'));
  const ReadOnlyFolder readOnly(programFolder, ReadOnlyFolder::Way::ProbeOnly);
  // Keeps the fallback under HOME inside the temporary folder, away from the user's real one.
  const EnvironmentSetting home("HOME", folder.file("home"));
  struct Case {
    const char* stateHome;  // nullptr: unset
    std::string logFolder;
  };
  // The trailing slash must not be doubled in the resulting path. The string has a name because
  // the first case keeps a pointer into it.
  const std::string stateFolder = folder.file("state/");
  const Case cases[] = {
      {stateFolder.c_str(), folder.file("state/quelp")},
      {nullptr, folder.file("home/.local/state/quelp")},
      {"relative/state", folder.file("home/.local/state/quelp")},  // not absolute: not used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logFolder);
    const EnvironmentSetting stateHome("XDG_STATE_HOME", c.stateHome);
    // Switched off, it only names the place.
    initLog(false);
    EXPECT_EQ(gLogPath.getFullText(), c.logFolder + "/messages.log");
    EXPECT_FALSE(std::filesystem::exists(c.logFolder));
    initLog(true);
    logLine("abc");
    // The notice stands ahead of the first logged line, and the folders that were absent a moment
    // ago exist by now.
    EXPECT_EQ(readWholeFile(c.logFolder + "/messages.log"),
              "messages.log is written to " + c.logFolder + "/, because " + programFolder +
                  "/ cannot be written.\r\nabc\r\n");
    // The last two cases share one folder under home; left in place, it would fail the next case's
    // check that nothing exists yet.
    std::filesystem::remove_all(folder.file("state"));
    std::filesystem::remove_all(folder.file("home"));
  }
}

namespace {
// Writes the box to standard error, because that is the text EXPECT_EXIT matches. The number is 1
// for the error icon and 0 for any other.
bool printBox(const std::string& title, const std::string& text, platform::MessageBoxIcon icon) {
  std::fprintf(stderr, "[%s|%s|%d]", title.c_str(), text.c_str(), icon == platform::MessageBoxIcon::Error);
  return true;
}
}  // namespace

TEST(LogDeathTest, FatalErrorShowsItsBoxAndEndsTheProcess) {
  platform::setMessageBoxHook(printBox);
  // The pattern is a regular expression, hence the escaped brackets and bars. The child process
  // has the hook too, as it is set before this statement.
  EXPECT_EXIT(fatalError("Could not lock dynamic %s-buffer.", "vertex"), ::testing::ExitedWithCode(EXIT_FAILURE),
              "\\[Fatal error\\|Could not lock dynamic vertex-buffer.\\|1\\]");
  platform::setMessageBoxHook(nullptr);
}
