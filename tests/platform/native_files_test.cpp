/*
 * Checks, on a real temporary folder, how names written for Windows are matched to files that
 * exist on disk. Case and backslashes are ignored, and a last part that matches nothing is kept as
 * written. Each test creates its own folder and files first, since the answers depend on what is
 * there.
 */
#include "player/platform/native_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_folder.h"

TEST(NativeFiles, NamesThatDoNotExistAsWrittenAreFoundIgnoringCase) {
  TempFolder folder;
  folder.write("Pics/Room.PNG", "png");
  // Windows-made data: other case, backslashes, both at once.
  EXPECT_EQ(platform::nativePath(folder.file("pics/room.png")), folder.file("Pics/Room.PNG"));
  EXPECT_EQ(platform::nativePath(folder.file("PICS\\ROOM.png")), folder.file("Pics/Room.PNG"));
  FILE* file = platform::openFile(folder.file("pics\\room.png"), "rb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(platform::isReadableFile(folder.file("PICS/room.png")));
}

TEST(NativeFiles, MissingFilesKeepTheirNameInsideFoldersFoundIgnoringCase) {
  TempFolder folder;
  folder.write("Save/keep", "");
  // The folder part is still matched, so a new file lands in the existing Save instead of needing
  // a second folder named save.
  EXPECT_EQ(platform::nativePath(folder.file("save/new.dat")), folder.file("Save/new.dat"));
  EXPECT_FALSE(platform::isReadableFile(folder.file("save/new.dat")));
  EXPECT_EQ(platform::fileModificationTime(folder.file("save/new.dat")), 0);
}

TEST(NativeFiles, Latin1NamesReachTheSystemAsUtf8) {
  TempFolder folder;
  folder.write("K\xC3\xA4se.txt", "x");  // the UTF-8 name on disk
  EXPECT_TRUE(platform::isReadableFile(folder.file("K\xE4se.txt")));
  // In Latin-1, 0xC4 is the capital of 0xE4, so case is ignored beyond ASCII too.
  EXPECT_TRUE(platform::isReadableFile(folder.file("K\xC4SE.TXT")));
}

TEST(NativeFiles, ProgramFilesAreThoseWithAnExecuteBit) {
  TempFolder folder;
  folder.write("data", "x");
  folder.write("program", "x");
  chmod(folder.file("program").c_str(), 0755);
  EXPECT_FALSE(platform::isProgramFile(folder.file("data")));
  EXPECT_TRUE(platform::isProgramFile(folder.file("program")));
  EXPECT_FALSE(platform::isProgramFile(folder.file("missing")));
}
