/*
 * Checks how a path text is split into drive, folder, relative part and file name, and how these
 * are joined again. A relative text is anchored at the global gStartDirectory, so that must be set
 * before a path is built. The stored text keeps the relative form, while the full text has it
 * resolved; comparison, scoring and rebasing are checked against full paths.
 */
#include "player/files/file_path.h"

#include <gtest/gtest.h>

namespace {
class FilePathTest : public ::testing::Test {
 protected:
  // The globals outlive a test, so they are reset on both sides of it, and then a start directory
  // with a drive is set.
  void SetUp() override {
    resetFilePathGlobalsForTests();
    gStartDirectory = "c:/game/";
  }
  void TearDown() override { resetFilePathGlobalsForTests(); }
};
}  // namespace

TEST_F(FilePathTest, TextsAreSplitAndAnchoredAtTheStartDirectory) {
  struct Case {
    const char* text;
    const char* drive;
    const char* directory;
    const char* relative;
    bool absolute;
    const char* full;
    const char* stored;
  };
  // Only absolute texts get their backslashes turned into slashes; a relative part keeps the
  // separators it came with. For ../music/a.wav the stored text keeps the step up, while the full
  // text takes it out of c:/game/ and gives c:/music/a.wav.
  const Case cases[] = {
      {"pics/room.png", "c:", "/game/", "pics/", false, "c:/game/pics/room.png", "pics/room.png"},
      {"pics\\room.png", "c:", "/game/", "pics\\", false, "c:/game/pics\\room.png", "pics\\room.png"},
      {"room.png", "c:", "/game/", "", false, "c:/game/room.png", "room.png"},
      {"d:\\Other\\Dir\\a.b.WAV", "d:", "/Other/Dir/", "", true, "d:/Other/Dir/a.b.WAV", "d:/Other/Dir/a.b.WAV"},
      {"../music/a.wav", "c:", "/game/", "../music/", false, "c:/music/a.wav", "../music/a.wav"},
      // A separator first roots the path in the file system's root.
      {"/usr/share/x.png", "", "/usr/share/", "", true, "/usr/share/x.png", "/usr/share/x.png"},
      {"\\data\\x.png", "", "/data/", "", true, "/data/x.png", "/data/x.png"},
      {"README", "c:", "/game/", "", false, "c:/game/README", "README"},
  };
  for (const Case& c : cases) {
    const TFilePath path(c.text, kPathPlain);
    EXPECT_EQ(path.drive(), c.drive) << c.text;
    EXPECT_EQ(path.directory(), c.directory) << c.text;
    EXPECT_EQ(path.relativeDirectory(), c.relative) << c.text;
    EXPECT_EQ(path.isAbsolute(), c.absolute) << c.text;
    EXPECT_EQ(path.getFullText(), c.full) << c.text;
    EXPECT_EQ(path.getText(), c.stored) << c.text;
  }
  EXPECT_TRUE(TFilePath("", kPathPlain).isEmpty());
  EXPECT_EQ(TFilePath("", kPathPlain).getFullText(), "");
}

TEST_F(FilePathTest, AStartDirectoryWithoutDriveAnchorsAsItIs) {
  gStartDirectory = "/home/player/game/";
  const TFilePath path("pics/room.png", kPathPlain);
  EXPECT_EQ(path.getFullText(), "/home/player/game/pics/room.png");
  gStartDirectory = "//server/share/";
  EXPECT_EQ(TFilePath("a.png", kPathPlain).getFullText(), "//server/share/a.png");
}

TEST_F(FilePathTest, OnlyDotDotStepsUpAFolder) {
  struct Case {
    const char* relative;
    const char* full;
  };
  // Dot folders count only at the front of the text: a/../x.png stays as written, and .hidden is
  // an ordinary name. Steps beyond the root are dropped, so three of them from c:/game/ still end
  // at c:/.
  for (const Case& c : {Case{"./x.png", "c:/game/x.png"}, Case{".\\pics\\x.png", "c:/game/pics\\x.png"},
                        Case{"..\\x.png", "c:/x.png"}, Case{"../../../x.png", "c:/x.png"},
                        Case{".hidden/x.png", "c:/game/.hidden/x.png"}, Case{"a/../x.png", "c:/game/a/../x.png"}}) {
    TFilePath path("c:/game/data.qar", kPathPlain);
    path.setRelative(c.relative);
    EXPECT_EQ(path.getFullText(), c.full) << c.relative;
  }
}

TEST_F(FilePathTest, SetRelativeReadsBackAgainstABase) {
  TFilePath path("c:/game/data.qar", kPathPlain);
  path.setRelative("../music/a.wav");
  EXPECT_EQ(path.getFullText(), "c:/music/a.wav");
  // Folds the relative part into the folder, which makes the path absolute without changing its
  // full text.
  path.normalize();
  EXPECT_TRUE(path.isAbsolute());
  EXPECT_EQ(path.getText(), "c:/music/a.wav");
  path.setRelative("e:/x/y.png");
  EXPECT_EQ(path.getFullText(), "e:/x/y.png");
  // Only the part after the last separator is taken, so sub does not become a folder.
  path.setFileName("sub\\z.jpg");
  EXPECT_EQ(path.getFullText(), "e:/x/z.jpg");
}

TEST_F(FilePathTest, MakeRelativeTo) {
  struct Case {
    const char* path;
    const char* base;
    const char* stored;
  };
  // These strings must outlive the cases, which hold bare pointers into them.
  const std::string longFolder = "c:/" + std::string(200, 'f') + "/";
  const std::string longPath = longFolder + "save/x.dat";
  const std::string longBase = longFolder + "pics/a.png";
  // What follows the base's last slash is a file name and is ignored, so from c:/game/pics/a.png
  // one step up reaches the common c:/game/. Folders are compared by whole names, which keeps
  // savex apart from save. Another drive leaves the path absolute.
  const Case cases[] = {
      {"c:/game/save/x.dat", "c:/game/pics/a.png", "../save/x.dat"},
      {"c:/game/save/x.dat", "d:/other/", "c:/game/save/x.dat"},
      {"c:/game/save/x.dat", "C:/GAME/", "save/x.dat"},
      {"c:/game/save/x.dat", "c:/game/save/", "x.dat"},
      {"c:/game/x.dat", "c:/game/save/deep/", "../../x.dat"},
      {"c:/game/savex/x.dat", "c:/game/save/", "../savex/x.dat"},
      {"c:/tmp/a.xml", "c:/save/s.dat", "../tmp/a.xml"},
      {"/home/u/g/pics/a.png", "/home/u/g/demo.qar", "pics/a.png"},
      {"/opt/a.png", "/home/u/", "../../opt/a.png"},
      {longPath.c_str(), longBase.c_str(), "../save/x.dat"},
  };
  for (const Case& c : cases) {
    TFilePath path(c.path, kPathPlain);
    const std::string full = path.getFullText();
    path.makeRelativeTo(std::string(c.base));
    EXPECT_EQ(path.getText(), c.stored) << c.path << " to " << c.base;
    // The common part may now carry the base's spelling, as with C:/GAME/, so case is ignored.
    EXPECT_TRUE(equalsIgnoringAsciiCase(path.getFullText(), full)) << path.getFullText();
  }
}

TEST_F(FilePathTest, EqualityIgnoresCase) {
  EXPECT_TRUE(TFilePath("C:/Game/Pics/A.PNG", kPathPlain) == TFilePath("pics/a.png", kPathPlain));
  EXPECT_FALSE(TFilePath("c:/game/pics/a.png", kPathPlain) == TFilePath("c:/game/pic/a.png", kPathPlain));
}

TEST_F(FilePathTest, MatchScoreCountsTheAgreeingTail) {
  gStartDirectory = "c:/g/";
  const TFilePath pics("pics/a.png", kPathPlain);
  const TFilePath other("other/a.png", kPathPlain);
  // Both full texts are the 16 characters c:/g/other/a.png, so even equal paths score one less
  // than their length.
  EXPECT_EQ(TFilePath::matchScore(other, TFilePath("c:/g/other/a.png", kPathPlain)), 15);  // all but the first
  EXPECT_EQ(TFilePath::matchScore(pics, TFilePath("c:/x/a.png", kPathPlain)), 6);           // "/a.png"
  EXPECT_EQ(TFilePath::matchScore(pics, TFilePath("c:/g/pics/A.png", kPathPlain)), 0);      // names differ in case
}

TEST_F(FilePathTest, PathFromCommandLine) {
  TFilePath path;
  // Quotes bound the path and cut off the options. Without them the whole line is taken, and a
  // missing end quote reads to the end.
  pathFromCommandLine(path, "\"c:/x y/quelp.exe\" -w");
  EXPECT_EQ(path.getFullText(), "c:/x y/quelp.exe");
  pathFromCommandLine(path, "c:/x.exe -w");
  EXPECT_EQ(path.getFullText(), "c:/x.exe -w");
  pathFromCommandLine(path, "\"c:/open/quelp");
  EXPECT_EQ(path.getFullText(), "c:/open/quelp");
}
