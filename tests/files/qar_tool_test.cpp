// Runs the archive tool as a user does and checks what it prints and writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Run in `where`, its output kept beside it.
ToolRun qarIn(const TempFolder& where, const std::string& arguments) {
  TempFolder output;
  const std::string command = "cd " + where.path() + " && " + QAR_TOOL + " " + arguments + " >" +
                              output.file("stdout") + " 2>" + output.file("stderr");
  const int raw = std::system(command.c_str());
  return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output.read("stdout"), output.read("stderr")};
}

std::string int32Bytes(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

bool isExecutable(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

bool isFolder(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A sparse file of `size` bytes: large files cost no disk.
void writeSparse(const std::string& path, off_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(ftruncate(fd, size), 0) << path;
  close(fd);
}

class QarToolTest : public ::testing::Test {
 protected:
  ToolRun qar(const std::string& arguments) { return qarIn(folder, arguments); }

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

// A program, an archive or a folder where the tool reads or writes: an
// input is read whole before an output of the same name replaces it, a
// folder is no file, and a failure leaves no ".part" behind.
TEST_F(QarToolTest, AProgramAnArchiveOrAFolderGivenAsInputOrOutput) {
  const std::string program = "#!/bin/sh\nexit 0\n";
  struct Row {
    const char* what;
    const char* arguments;
    int status;
    const char* error;  // a part of standard error, its one line ("" for none at all)
    std::function<void(const TempFolder& f, const std::string& archive)> check;
  };
  const auto unchanged = [](const TempFolder& f, const std::string& archive) {
    EXPECT_EQ(f.read("game.qar"), archive);
    EXPECT_EQ(f.read("player"), "#!/bin/sh\nexit 0\n");
  };
  const auto carrying = [&](const std::string& name) {
    return [&, name](const TempFolder& f, const std::string& archive) {
      EXPECT_EQ(f.read(name), program + archive + int32Bytes(static_cast<uint32_t>(program.size())) + "COM");
      EXPECT_TRUE(isExecutable(f.file(name)));
      EXPECT_EQ(qarIn(f, "list " + name).out, "a.txt\t6\n");
    };
  };
  const Row rows[] = {
      {"append: the program as output", "append player game.qar player", 0, "", carrying("player")},
      {"append: the archive as output", "append player game.qar game.qar", 0, "", carrying("game.qar")},
      {"append: a folder as program", "append dir game.qar out", 1, "The file dir cannot be opened.\n", unchanged},
      {"append: a folder as archive", "append player dir out", 1, "The file dir cannot be opened.\n", unchanged},
      {"append: a folder as output", "append player game.qar dir", 1, "dir", unchanged},
      {"pack: a folder among the files", "pack game.qar a.txt dir", 1, "The file dir cannot be packed", unchanged},
      {"pack: a folder as output", "pack dir a.txt", 1, "The archive dir could not be written.\n", unchanged},
      {"pack: the archive among its files", "pack game.qar game.qar a.txt", 0, "",
       [](const TempFolder& f, const std::string& archive) {
         EXPECT_EQ(qarIn(f, "list game.qar").out, "game.qar\t" + std::to_string(archive.size()) + "\na.txt\t6\n");
         ASSERT_EQ(qarIn(f, "extract game.qar game.qar old.qar").status, 0);
         EXPECT_EQ(f.read("old.qar"), archive);
       }},
      {"extract: the archive as output", "extract game.qar a.txt game.qar", 0, "",
       [](const TempFolder& f, const std::string&) { EXPECT_EQ(f.read("game.qar"), "hello\n"); }},
      {"extract: a folder as output", "extract game.qar a.txt dir", 1, "could not be written to dir", unchanged},
      {"extract: a folder as archive", "extract dir a.txt out", 1, " cannot be opened.\n", unchanged},
      {"list: a folder", "list dir", 1, " cannot be opened.\n", unchanged},
      {"list: a folder named as an archive", "list dir.qar", 1, " cannot be opened.\n", unchanged},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder f;
    f.write("player", program);
    chmod(f.file("player").c_str(), 0755);
    f.write("a.txt", "hello\n");
    f.write("dir/inside.txt", "x");
    f.write("dir.qar/inside.txt", "x");
    ASSERT_EQ(qarIn(f, "pack game.qar a.txt").status, 0);
    const std::string archive = f.read("game.qar");

    const ToolRun run = qarIn(f, row.arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.out, "");
    // Extract tells first what it mounted.
    const bool mounts = std::string(row.arguments).starts_with("extract game.qar");
    const std::string mounted = mounts ? "The composed file " + f.file("game.qar") + " contains 1 files.\n" : "";
    if (*row.error == '\0') {
      EXPECT_EQ(run.err, mounted);
    } else {
      EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
      // One message: the one reason, not a guess after it.
      EXPECT_EQ(run.err.substr(0, mounted.size()), mounted);
      EXPECT_EQ(std::count(run.err.begin() + static_cast<long>(mounted.size()), run.err.end(), '\n'), 1) << run.err;
    }
    if (row.status != 0) {
      EXPECT_FALSE(f.exists("out"));
    }
    for (const char* name : {"out.part", "player.part", "game.qar.part", "dir.part"}) {
      EXPECT_FALSE(f.exists(name)) << name;
    }
    EXPECT_TRUE(isFolder(f.file("dir")));
    row.check(f, archive);
  }
}

// The directory keeps offsets and sizes in 32-bit fields: files that would
// not fit them are refused before anything is written.
TEST_F(QarToolTest, FilesWhoseOffsetOrSizeDoesNotFitThirtyTwoBitsAreRefused) {
  constexpr off_t kFits = 0x7FFFFFFF;
  writeSparse(folder.file("big.bin"), kFits + 1);
  writeSparse(folder.file("largest.bin"), kFits);
  folder.write("one.txt", "1");
  folder.write("two.txt", "2");
  ASSERT_EQ(qar("pack out.qar one.txt").status, 0);
  const std::string before = folder.read("out.qar");
  const struct {
    const char* files;
    std::string message;
  } cases[] = {
      {"one.txt big.bin", folder.file("big.bin") + ": its size of 2147483648 bytes does not fit"},
      {"largest.bin one.txt two.txt", folder.file("two.txt") + ": it would begin 2147483648 bytes after the directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    const ToolRun run = qar(std::string("pack out.qar ") + c.files);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(folder.read("out.qar"), before);
    EXPECT_FALSE(folder.exists("out.qar.part"));
  }
}
