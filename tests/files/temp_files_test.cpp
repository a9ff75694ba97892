/*
 * Tests how temporary files are named, listed, created and deleted, and how their folder is chosen
 * at start. The code under test keeps its state in globals: gTempPath is the folder that names are
 * built in, and gTempFiles lists the names handed out, from which deleteTempFile() and
 * deleteTempFiles() work. The fixture resets this state around each test. Tests of the choice of
 * folder go through setDefaultTempPath() and compare gTempPath, privateTempFolder() and the logged
 * message; others put links, files or folders open to others in the way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "player/files/file_path.h"
#include "player/files/file_stream.h"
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
    // The reset comes before the two assignments, so that a test starts with an empty list and
    // with both folders inside its own TempFolder. It comes again at the end so that nothing
    // reaches the next test.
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
  // A numbered name takes nothing from the text passed in: with 1.qmp on disk the numbers run 2,
  // 3, and ignored.txt does not show up.
  const TFilePath second(std::string("ignored.txt"), kPathTempNumbered);
  EXPECT_EQ(first.getFullText(), folder.file("2.qmp"));
  // The first is not written yet, and still its number stays taken.
  EXPECT_EQ(second.getFullText(), folder.file("3.qmp"));
  EXPECT_EQ(gTempFiles, (std::vector<std::string>{folder.file("2.qmp"), folder.file("3.qmp")}));
}

TEST_F(TempFilesTest, NamedTemporaryFilesAreListedAndDeleted) {
  // A named temporary file keeps only the last part of the path given; c:/elsewhere/ gives way to
  // gTempPath.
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
  // Backslashes separate folders here too, and A and B are matched to the existing a and b
  // whatever the case, so the new d lands in a/b.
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

  // A plain file stands where a parent folder is needed, so making the folder fails whatever
  // rights the user has.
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

// After a start that failed, the folder goes only when this run made it
// and left nothing in it.
TEST_F(TempFilesTest, AnUnusedTemporaryFolderIsRemovedOnlyWhenThisRunMadeIt) {
  const struct {
    const char* name;
    bool existedBefore;
    bool fileLeft;
    bool stays;
  } cases[] = {
      {"made and empty", false, false, false},
      {"made, with a file of someone else's", false, true, true},
      {"there before", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the globals and the folder on disk carry over from the case before, so each case clears
    // them first.
    resetFilePathGlobalsForTests();
    std::filesystem::remove_all(folder.file("game"));
    // In the first two cases only game exists here, so tmp is made by setDefaultTempPath() and
    // counts as this run's own; in the third it is there already.
    std::filesystem::create_directories(folder.file(c.existedBefore ? "game/tmp" : "game"));
    setDefaultTempPath(folder.file("game/tmp"));
    ASSERT_TRUE(folder.exists("game/tmp"));
    // A listed file goes first, so it never keeps the folder.
    const TFilePath listed("a.xml", kPathTempNamed);
    folder.write("game/tmp/a.xml", "x");
    if (c.fileLeft) folder.write("game/tmp/notes.txt", "x");
    deleteTempFiles();
    removeUnusedTempFolder();
    EXPECT_EQ(folder.exists("game/tmp"), c.stays);
  }
}

TEST_F(TempFilesTest, AReadOnlyStartFolderGetsAPrivateFolderRemovedWithItsFilesAtExit) {
  namespace fs = std::filesystem;
  fs::create_directories(folder.file("system"));
  fs::create_directories(folder.file("game"));
  // Runs one start while the folder named by closed is read-only, and expects a private folder
  // below TMPDIR. The objects for the setting, the read-only state and the log are local, so they
  // end with each call and the next one can close another folder. A failed ASSERT_EQ leaves only
  // the lambda, not the test.
  auto expectPrivateFolder = [&](const std::string& closed) {
    SCOPED_TRACE(closed);
    resetFilePathGlobalsForTests();
    const EnvironmentSetting tmpdir("TMPDIR", folder.file("system/"));
    const ReadOnlyFolder readOnly(closed);
    LogCapture log;
    setDefaultTempPath(folder.file("game/tmp"));
    const std::string own = privateTempFolder();
    // rfind(prefix, 0) looks at position 0 alone, so the result 0 means that own starts with the
    // prefix. What follows quelp- is left open.
    ASSERT_EQ(own.rfind(folder.file("system/quelp-"), 0), 0u) << own;
    EXPECT_EQ(gTempPath, own + "/");
    // The mask drops the bits outside rwx; what is left must be exactly 0700.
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
    // deleteTempFiles() takes a private folder away whole, unlisted.jpg included, and the named
    // file, which was not written, is no obstacle.
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(privateTempFolder().empty());
  };
  // A read-only start folder is left as it was.
  expectPrivateFolder(folder.file("game"));
  EXPECT_FALSE(folder.exists("game/tmp"));
  // So is a "tmp" there that this user may not write.
  folder.write("game/tmp/old.qmp", "x");
  // Here tmp exists and is itself read-only, which must lead to the same result as a tmp that
  // cannot be made.
  expectPrivateFolder(folder.file("game/tmp"));
  EXPECT_TRUE(folder.exists("game/tmp/old.qmp"));

  // Without a private folder the folder is used as it is, and where it
  // cannot be made, the message asking for a folder is logged.
  resetFilePathGlobalsForTests();
  // With no usable folder in TMPDIR the private folder fails too, and gTempPath still ends up on
  // the path asked for.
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

namespace {

// Another user's plant: a link at a temporary name, to a file of this user.
struct PlantedLink {
  PlantedLink(const TempFolder& folder, const std::string& name, const std::string& target) : link(folder.file(name)) {
    // A constructor cannot hold gtest's ASSERT macros, which return from the function, so a failed
    // symlink() is recorded and the test goes on.
    EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
  }
  std::string link;
};

// lstat() looks at the name itself and not at what a link leads to, so a link still in place fails
// the S_ISREG test. The mode must be exactly 0600 and the owner the effective user.
bool isPlainFileOfThisUserAlone(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 0777) == 0600;
}

}  // namespace

// Three ways of writing meet a link: TFile with a named path, openFileForWriting() on its own, and
// TFile with a numbered path. In the first two the link must give way to a new plain file; in the
// third its number is passed over.
TEST_F(TempFilesTest, ALinkPlantedAtATemporaryNameLeavesItsTargetAlone) {
  folder.write("victim.txt", "the user's own letter");
  const PlantedLink savedata(folder, "qmp_savedata01.xml", folder.file("victim.txt"));
  const PlantedLink savepic(folder, "qmp_savepic01.png", folder.file("victim.txt"));
  // A dangling link makes no file of that name readable, so the number
  // looks free; writing through it would make the file it names.
  const PlantedLink numbered(folder, "1.qmp", folder.file("made-by-the-link.bin"));

  const TFilePath data(std::string("qmp_savedata01.xml"), kPathTempNamed);
  TFile out;
  ASSERT_TRUE(out.openWrite(data, nullptr));
  out.writeBytes("<SaveGame/>", 11);
  ASSERT_EQ(out.close(), 0);
  EXPECT_TRUE(isPlainFileOfThisUserAlone(data.getFullText()));
  EXPECT_EQ(readWholeFile(data.getFullText()), "<SaveGame/>");

  const TFilePath picture(std::string("qmp_savepic01.png"), kPathTempNamed);
  FILE* png = openFileForWriting(picture.getFullText());
  ASSERT_NE(png, nullptr);
  std::fputs("PNG", png);
  std::fclose(png);
  EXPECT_TRUE(isPlainFileOfThisUserAlone(picture.getFullText()));

  const TFilePath next(std::string(), kPathTempNumbered);
  EXPECT_EQ(next.getFullText(), folder.file("2.qmp"));
  TFile copy;
  ASSERT_TRUE(copy.openWrite(next, nullptr));
  copy.close();
  EXPECT_TRUE(isPlainFileOfThisUserAlone(next.getFullText()));

  EXPECT_EQ(folder.read("victim.txt"), "the user's own letter");
  EXPECT_FALSE(folder.exists("made-by-the-link.bin"));
  // Files of other names are written as ever: over what is there.
  folder.write("plain.txt", "old");
  TFile plain;
  ASSERT_TRUE(plain.openWrite(folder.file("plain.txt"), nullptr));
  plain.writeBytes("new", 3);
  plain.close();
  EXPECT_EQ(folder.read("plain.txt"), "new");
}

TEST_F(TempFilesTest, ANumberedNameTakenBeforeItsFileIsMadeMovesOnToTheNextNumber) {
  // Taken between naming and opening, as by another player in the folder.
  const TFilePath first(std::string(), kPathTempNumbered);
  ASSERT_EQ(first.getFullText(), folder.file("1.qmp"));
  folder.write("1.qmp", "another player's export");
  // The flag tells this null apart from other failures, so that a caller can ask for another
  // number; the file found there is left as it is.
  bool taken = false;
  EXPECT_EQ(openFileForWriting(first.getFullText(), &taken), nullptr);
  EXPECT_TRUE(taken);
  EXPECT_EQ(folder.read("1.qmp"), "another player's export");
}

TEST_F(TempFilesTest, AFolderOthersMayChangeIsNeverTheTemporaryFolder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder.file("system"));
  fs::create_directories(folder.file("mine"));
  // Each make() builds game/tmp in one form that must be turned down. The mode is set afterwards
  // with chmod() because create_directories() is subject to the umask, while chmod() is not.
  struct Case {
    const char* name;
    void (*make)(const TempFolder& folder);
  } cases[] = {
      {"open to all", [](const TempFolder& f) { fs::create_directories(f.file("game/tmp")); ::chmod(f.file("game/tmp").c_str(), 01777); }},
      {"open to the group", [](const TempFolder& f) { fs::create_directories(f.file("game/tmp")); ::chmod(f.file("game/tmp").c_str(), 0770); }},
      {"a link to a folder", [](const TempFolder& f) { fs::create_directories(f.file("game")); fs::create_directory_symlink(f.file("mine"), f.file("game/tmp")); }},
      {"another user's", [](const TempFolder& f) {
         fs::create_directories(f.file("game/tmp"));
         ::chmod(f.file("game/tmp").c_str(), 0755);
         // Giving a folder away needs privileges. Where chown() fails, the folder is removed
         // again, and its absence makes the loop skip the case.
         if (::chown(f.file("game/tmp").c_str(), 65534, 65534) != 0) fs::remove(f.file("game/tmp"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all() removes a link itself and not the folder it leads to, so mine outlives its
    // case.
    fs::remove_all(folder.file("game"));
    c.make(folder);
    if (!fs::exists(fs::symlink_status(folder.file("game/tmp")))) continue;  // no other user to give it to
    resetFilePathGlobalsForTests();
    const EnvironmentSetting tmpdir("TMPDIR", folder.file("system/"));
    LogCapture log;
    setDefaultTempPath(folder.file("game/tmp"));
    const std::string own = privateTempFolder();
    ASSERT_EQ(own.rfind(folder.file("system/quelp-"), 0), 0u) << own;
    EXPECT_EQ(gTempPath, own + "/");
    EXPECT_EQ(log.all(), "Temporary files go to " + own + "/, because " + folder.file("game/tmp/") +
                             " is not a folder of this user alone.\n");
    deleteTempFiles();
  }
  // A "tmp" the player makes itself is closed to others, whatever the
  // umask, so that it is taken again next time.
  fs::remove_all(folder.file("game"));
  fs::create_directories(folder.file("game"));
  // A umask of 0 takes no bits away, so the missing write bits checked below come from the
  // player's own choice of mode. The umask belongs to the whole process and is put back before the
  // checks.
  const mode_t before = ::umask(0);
  resetFilePathGlobalsForTests();
  setDefaultTempPath(folder.file("game/tmp"));
  ::umask(before);
  EXPECT_EQ(gTempPath, folder.file("game/tmp/"));
  EXPECT_EQ(fs::status(folder.file("game/tmp")).permissions() & (fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
}

TEST_F(TempFilesTest, ADeletedStartFolderLeadsToThePrivateFolderNeverToTheSystemsOwn) {
  namespace fs = std::filesystem;
  fs::create_directories(folder.file("system"));
  fs::create_directories(folder.file("gone"));
  const EnvironmentSetting tmpdir("TMPDIR", folder.file("system/"));
  {
    const CurrentFolder inFolder(folder.file("gone"));
    // The folder is removed while it is the current one, and rememberStartDirectory() has to run
    // before the block ends, while the process still stands in a folder that has no path.
    fs::remove(folder.file("gone"));
    rememberStartDirectory();
  }
  LogCapture log;
  setDefaultTempPath(getStartDirectory() + "tmp");
  const std::string own = privateTempFolder();
  ASSERT_EQ(own.rfind(folder.file("system/quelp-"), 0), 0u) << own;
  EXPECT_EQ(gTempPath, own + "/");
  EXPECT_EQ(log.all(), "Temporary files go to " + own + "/, because the start folder cannot be read.\n");
  deleteTempFiles();
}
