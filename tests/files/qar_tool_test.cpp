// Runs the archive tool as a user does and checks what it prints and writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class QarToolTest : public ::testing::Test {
 protected:
  ToolRun qar(const std::string& arguments) {
    const std::string command = "cd " + folder.path() + " && " + QAR_TOOL + " " + arguments + " >" +
                                folder.file("stdout") + " 2>" + folder.file("stderr");
    const int raw = std::system(command.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, folder.read("stdout"), folder.read("stderr")};
  }

  TempFolder folder;
};

}  // namespace

TEST_F(QarToolTest, PacksListsExtractsAndAppends) {
  folder.write("game/game.dat", "keyed game data");
  folder.write("game/pics/room.png", std::string(300, 'p'));
  folder.write("game/K\xC3\xA4se.wav", "w");  // a UTF-8 name on disk
  ASSERT_EQ(qar("pack game/game.qar game/game.dat game/pics/room.png 'game/K\xC3\xA4se.wav'").status, 0);

  ToolRun listing = qar("list game/game.qar");
  EXPECT_EQ(listing.status, 0) << listing.err;
  // Names as the directory stores them: relative, Latin-1.
  EXPECT_EQ(listing.out, "game.dat\t15\npics/room.png\t300\nK\xE4se.wav\t1\n");
  EXPECT_EQ(qar("list game/game.qar GLIMTO").out, listing.out);

  ASSERT_EQ(qar("extract game/game.qar pics/room.png out.png").status, 0);
  EXPECT_EQ(folder.read("out.png"), std::string(300, 'p'));
  EXPECT_EQ(qar("extract game/game.qar pics/none.png out2.png").status, 1);

  // A program carrying the archive lists the same entries.
  folder.write("player", "#!/bin/sh\nexit 0\n");
  chmod(folder.file("player").c_str(), 0755);
  ASSERT_EQ(qar("append player game/game.qar quelp").status, 0);
  struct stat st{};
  ASSERT_EQ(stat(folder.file("quelp").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  const std::string appended = folder.read("quelp");
  EXPECT_EQ(appended.substr(appended.size() - 3), "COM");
  EXPECT_EQ(qar("list quelp").out, listing.out);
}

TEST_F(QarToolTest, ExtractUnkeysWithTheEntryPassword) {
  // "abc" stored with the key of "A": each byte plus 0x9B.
  folder.write("keyed.dat", "\xFC\xFD\xFE");
  ASSERT_EQ(qar("pack a.qar keyed.dat").status, 0);
  ASSERT_EQ(qar("extract a.qar keyed.dat raw.bin").status, 0);
  EXPECT_EQ(folder.read("raw.bin"), "\xFC\xFD\xFE");
  ASSERT_EQ(qar("extract a.qar keyed.dat plain.bin A").status, 0);
  EXPECT_EQ(folder.read("plain.bin"), "abc");
}

TEST_F(QarToolTest, ArchivesThatDoNotMountExitWithTheLogLine) {
  folder.write("plain.dat", "not an archive at all");
  ToolRun run = qar("list plain.dat");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "The file " + folder.file("plain.dat") + " is not a composed file.\n");
  EXPECT_EQ(run.out, "");

  folder.write("bad.dat", std::string("QAR\x05\x00\x00\x00", 7));
  run = qar("list bad.dat");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;

  EXPECT_EQ(qar("list missing.qar").status, 1);
  EXPECT_EQ(qar("pack out.qar missing.txt").status, 1);
  EXPECT_EQ(qar("frobnicate").status, 2);
}
