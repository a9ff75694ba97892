// Runs the archive tool as a user does and checks what it prints and writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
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

// The names in the folder that begin with "." (a temporary file left
// behind would).
std::vector<std::string> hiddenNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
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
// folder is no file, and a failure leaves no temporary file behind.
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
      {"pack: a folder as output", "pack dir a.txt", 1, "The archive dir could not be written: ", unchanged},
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
    EXPECT_EQ(hiddenNamesIn(f.path()), std::vector<std::string>{});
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
    EXPECT_EQ(hiddenNamesIn(folder.path()), std::vector<std::string>{});
  }
}

namespace {

// Every name under the folder with what it holds: a file's bytes, a
// link's "-> " and its text.
std::map<std::string, std::string> contentsOf(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().string().substr(folder.size());
    if (entry.is_symlink()) {
      contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      contents[name] = readWholeFile(entry.path().string());
    }
  }
  return contents;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Closed to writing for the test's time (for everyone but root).
class ClosedFolder {
 public:
  explicit ClosedFolder(std::string path) : mPath(std::move(path)) { chmod(mPath.c_str(), 0555); }
  ~ClosedFolder() { chmod(mPath.c_str(), 0755); }
  ClosedFolder(const ClosedFolder&) = delete;
  ClosedFolder& operator=(const ClosedFolder&) = delete;

 private:
  std::string mPath;
};

// Standard error without the lines that tell what was mounted.
std::string reasonsIn(const std::string& err) {
  std::istringstream in(err);
  std::string reasons;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("The composed file ") && line.find(" contains ") != std::string::npos) continue;
    reasons += line + "\n";
  }
  return reasons;
}

ChildRun qarChild(const TempFolder& where, const std::string& arguments, const ChildLimits& limits = {}) {
  std::vector<std::string> argv{QAR_TOOL};
  for (const std::string& word : words(arguments)) argv.push_back(word);
  return runChild(where.path(), argv, limits);
}

}  // namespace

// The tool writes its output under a fresh name beside the file it
// replaces, never over an existing file: inputs named like a temporary
// file stay as they were; an output that is a symbolic link is written
// through it, the link kept; an output that cannot be written whole (a
// folder closed to writing, a full disk) fails with its reason and leaves
// everything as it was.
TEST_F(QarToolTest, OutputsNeverMeetAnInputAndAreWrittenThroughLinks) {
  const std::string program = "#!/bin/sh\nexit 0\n";
  struct Row {
    const char* what;
    const char* arguments;
    ChildLimits limits;
    int status;
    const char* error;                   // a part of standard error's one line; "" for none
    std::vector<std::string> changed;    // names whose contents may change (or appear)
    std::function<void(const TempFolder& f)> check;
  };
  const auto lists = [](const std::string& archive, const std::string& listing) {
    return [=](const TempFolder& f) {
      const ChildRun run = qarChild(f, "list " + archive);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, listing);
    };
  };
  const auto holds = [](const std::string& name, const std::string& bytes) {
    return [=](const TempFolder& f) { EXPECT_EQ(f.read(name), bytes); };
  };
  const ChildLimits none;
  ChildLimits closed;
  closed.unprivileged = true;
  ChildLimits smallDisk;
  smallDisk.fileSizeBytes = 60000;
  const std::string big(100000, 'B');
  const Row rows[] = {
      // Inputs named like the temporary file of the output.
      {"append: the archive named as the output's .part", "append player out.qar.part out.qar", none, 0, "",
       {"out.qar"}, lists("out.qar", "a.txt\t6\n")},
      {"pack: a file named as the output's .part", "pack x.qar x.qar.part b.txt", none, 0, "", {"x.qar"},
       lists("x.qar", "x.qar.part\t5\nb.txt\t4\n")},
      {"extract: the archive named as the output's .part", "extract out.qar.part a.txt out.qar", none, 0, "",
       {"out.qar"}, holds("out.qar", "hello\n")},
      // Outputs that are symbolic links.
      {"pack: a relative link", "pack rel.qar b.txt", none, 0, "", {"sub/real.qar"},
       [&](const TempFolder& f) {
         lists("rel.qar", "b.txt\t4\n")(f);
         lists("sub/real.qar", "b.txt\t4\n")(f);
       }},
      {"pack: an absolute link", "pack abs.qar b.txt", none, 0, "", {"sub/real.qar"},
       lists("sub/real.qar", "b.txt\t4\n")},
      {"pack: a link to a link", "pack chain.qar b.txt", none, 0, "", {"sub/real.qar"},
       lists("sub/real.qar", "b.txt\t4\n")},
      {"pack: a dangling link", "pack dangling.qar b.txt", none, 0, "", {"sub/new.qar"},
       lists("sub/new.qar", "b.txt\t4\n")},
      {"append: a link", "append player game.qar rel.qar", none, 0, "", {"sub/real.qar"},
       [&](const TempFolder& f) {
         lists("sub/real.qar", "a.txt\t6\n")(f);
         EXPECT_TRUE(isExecutable(f.file("sub/real.qar")));
       }},
      {"extract: a link", "extract game.qar a.txt rel.qar", none, 0, "", {"sub/real.qar"},
       holds("sub/real.qar", "hello\n")},
      {"pack: a link to a folder", "pack dirlink b.txt", none, 1, "The archive dirlink could not be written", {},
       nullptr},
      // A folder closed to writing (for root: run as nobody).
      {"pack: into a closed folder", "pack ro/out.qar b.txt", closed, 1, "The archive ro/out.qar could not be written",
       {}, nullptr},
      {"append: into a closed folder", "append player game.qar ro/out.qar", closed, 1, "ro/out.qar", {}, nullptr},
      {"extract: into a closed folder", "extract game.qar a.txt ro/out.qar", closed, 1, "ro/out.qar", {}, nullptr},
      // A disk that fills up in the middle of the write.
      {"pack: a full disk", "pack out.qar big.txt", smallDisk, 1, "The archive out.qar could not be written", {},
       nullptr},
      {"append: a full disk", "append player big.qar out.qar", smallDisk, 1, "out.qar", {}, nullptr},
      {"extract: a full disk", "extract big.qar big.txt out.qar", smallDisk, 1, "out.qar", {}, nullptr},
      // A file that holds other bytes than its size said.
      {"pack: a file whose size is not what it holds", "pack out.qar /proc/self/stat", none, 1,
       "The archive out.qar could not be written", {}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder f;
    chmod(f.path().c_str(), 0755);
    f.write("player", program);
    chmod(f.file("player").c_str(), 0755);
    f.write("a.txt", "hello\n");
    f.write("b.txt", "bee\n");
    f.write("big.txt", big);
    f.write("x.qar.part", "part\n");
    f.write("dir/inside.txt", "x");
    ASSERT_EQ(qarIn(f, "pack game.qar a.txt").status, 0);
    ASSERT_EQ(qarIn(f, "pack big.qar big.txt").status, 0);
    f.write("out.qar.part", f.read("game.qar"));
    f.write("out.qar", "the old output\n");
    f.write("sub/real.qar", "the old target\n");
    f.write("ro/out.qar", "the old output in a closed folder\n");
    chmod(f.file("ro/out.qar").c_str(), 0666);
    ASSERT_EQ(symlink("sub/real.qar", f.file("rel.qar").c_str()), 0);
    ASSERT_EQ(symlink(f.file("sub/real.qar").c_str(), f.file("abs.qar").c_str()), 0);
    ASSERT_EQ(symlink("rel.qar", f.file("chain.qar").c_str()), 0);
    ASSERT_EQ(symlink("sub/new.qar", f.file("dangling.qar").c_str()), 0);
    ASSERT_EQ(symlink("dir", f.file("dirlink").c_str()), 0);
    // Everything readable by nobody; the folder "ro" closed to writing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(f.path())) {
      if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0755);
    }
    const ClosedFolder closedFolder(f.file("ro"));
    const std::map<std::string, std::string> before = contentsOf(f.path());

    const ChildRun run = qarChild(f, row.arguments, row.limits);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string reasons = reasonsIn(run.err);
    if (*row.error == '\0') {
      EXPECT_EQ(reasons, "");
    } else {
      EXPECT_NE(reasons.find(row.error), std::string::npos) << run.err;
      EXPECT_EQ(std::count(reasons.begin(), reasons.end(), '\n'), 1) << run.err;
    }
    // Nothing else changed, nothing new beside the output.
    const std::map<std::string, std::string> after = contentsOf(f.path());
    const std::set<std::string> changed(row.changed.begin(), row.changed.end());
    for (const auto& [name, contents] : before) {
      if (changed.count(name)) continue;
      if (!after.count(name)) {
        ADD_FAILURE() << name << " is gone";
        continue;
      }
      EXPECT_EQ(after.at(name).substr(0, 200), contents.substr(0, 200)) << name;
    }
    for (const auto& [name, contents] : after) {
      EXPECT_TRUE(before.count(name) || changed.count(name)) << name << " is new";
    }
    if (row.check) row.check(f);
  }
  // A system name leads to what the process holds open: it is written as it is.
  TempFolder g;
  g.write("a.txt", "hello\n");
  ASSERT_EQ(qarIn(g, "pack game.qar a.txt").status, 0);
  const ChildRun toStandardOutput = qarChild(g, "extract game.qar a.txt /dev/stdout");
  EXPECT_EQ(toStandardOutput.status, 0) << toStandardOutput.err;
  EXPECT_EQ(toStandardOutput.out, "hello\n");
}
