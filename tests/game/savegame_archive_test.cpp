// Writing save-game archives: their content, and that a failed or killed
// write never destroys the archive that was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/file_stream.h"
#include "player/game/savegame_archive.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

const char* const kPassword = "KNORPELHAUS";

// The names of the files in the folder, the hidden ones too.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The body of the archive's entry of that name, read with the password.
std::string entryText(const std::string& archive, const std::string& name, const char* password) {
  TComposedDirectory directory;
  if (!directory.mount(TFilePath(archive), password, true)) return "<no archive>";
  for (const TComposedEntry& entry : directory.entries()) {
    if (entry.path.getFileName() != name) continue;
    std::string bytes = readWholeFile(entry.file).substr(static_cast<size_t>(entry.offset),
                                                         static_cast<size_t>(entry.size));
    return bytes;
  }
  return "<no entry>";
}

class SavegameArchiveTest : public ::testing::Test {
 protected:
  SavegameArchiveTest() {
    sources.write("qmp_savedata3.xml", "<SaveGame>three</SaveGame>");
    sources.write("qmp_savepic3.png", std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
  }
  std::vector<TFilePath> files() const {
    return {TFilePath(sources.file("qmp_savedata3.xml")), TFilePath(sources.file("qmp_savepic3.png"))};
  }
  TempFolder sources;
  TempFolder saves;
};

TEST_F(SavegameArchiveTest, HoldsTheFilesUnderThePasswordAndLeavesNoTemporaryFile) {
  const std::string target = saves.file("savegame03.dat");
  ASSERT_TRUE(writeSavegameArchive(target, files(), kPassword));
  EXPECT_EQ(namesIn(saves.path()), (std::vector<std::string>{"savegame03.dat"}));
  EXPECT_EQ(entryText(target, "qmp_savedata3.xml", kPassword), "<SaveGame>three</SaveGame>");
  EXPECT_EQ(entryText(target, "qmp_savepic3.png", kPassword).substr(8), "pixels");
  // The directory is keyed: neither without a password nor with another does it open.
  EXPECT_EQ(entryText(target, "qmp_savedata3.xml", ""), "<no archive>");
  EXPECT_EQ(entryText(target, "qmp_savedata3.xml", "OTHER"), "<no archive>");
}

TEST_F(SavegameArchiveTest, FailedWritesKeepTheEarlierArchive) {
  const std::string target = saves.file("savegame03.dat");
  ASSERT_TRUE(writeSavegameArchive(target, files(), kPassword));
  const std::string before = readWholeFile(target);
  // A file that vanished before it was packed.
  EXPECT_FALSE(writeSavegameArchive(target, {TFilePath(sources.file("missing.xml"))}, kPassword));
  // A folder that is gone.
  EXPECT_FALSE(writeSavegameArchive(saves.file("gone/savegame03.dat"), files(), kPassword));
  EXPECT_EQ(readWholeFile(target), before);
  EXPECT_EQ(namesIn(saves.path()), (std::vector<std::string>{"savegame03.dat"}));
}

// A process that saves over and over is killed at a random moment, many
// times: every time the archive there is a complete one.
TEST_F(SavegameArchiveTest, KilledInTheMiddleOfASaveTheEarlierSaveStillLoads) {
  const std::string target = saves.file("savegame03.dat");
  ASSERT_TRUE(writeSavegameArchive(target, files(), kPassword));
  sources.write("qmp_savedata3.xml", "<SaveGame>" + std::string(400000, 'n') + "</SaveGame>");
  std::mt19937 random(12345);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) writeSavegameArchive(target, files(), kPassword);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random));
    while (std::chrono::steady_clock::now() - start < delay) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string body = entryText(target, "qmp_savedata3.xml", kPassword);
    EXPECT_TRUE(body == "<SaveGame>three</SaveGame>" || body == sources.read("qmp_savedata3.xml"))
        << body.substr(0, 40);
  }
}

}  // namespace

namespace {

// The permission bits of the file a name leads to.
unsigned modeOf(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs the save in a child process with the limits only it gets; its exit
// code is 0 when the save reported success, 1 when it reported failure.
int saveInChild(const std::string& target, const std::vector<TFilePath>& files, long long fileSizeBytes,
                bool unprivileged) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (fileSizeBytes >= 0) {
      const rlimit limit{static_cast<rlim_t>(fileSizeBytes), static_cast<rlim_t>(fileSizeBytes)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
      ::signal(SIGXFSZ, SIG_IGN);
    }
    if (unprivileged && ::geteuid() == 0 && (::setgid(kNobodyId) != 0 || ::setuid(kNobodyId) != 0)) ::_exit(3);
    ::_exit(writeSavegameArchive(target, files, kPassword) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A save game's archive replaces the earlier one the way every archive
// written does: a link at its name is written through and kept (relative,
// absolute, dangling), the earlier file keeps its permission bits and a new
// one gets those of the umask, and a folder closed to writing or a disk that
// fills up leaves the earlier save as it was, with nothing beside it.
TEST_F(SavegameArchiveTest, ASaveIsWrittenThroughLinksAndFailsWholeOrNotAtAll) {
  struct Row {
    const char* what;
    const char* target;       // in the saves folder
    const char* writtenFile;  // where the archive lands; "" when the save must fail
    long long fileSizeBytes;
    bool closedFolder;
  };
  const Row rows[] = {
      {"a relative link", "relative.dat", "elsewhere/savegame03.dat", -1, false},
      {"an absolute link", "absolute.dat", "elsewhere/savegame03.dat", -1, false},
      {"a link to a link", "chain.dat", "elsewhere/savegame03.dat", -1, false},
      {"a dangling link", "dangling.dat", "elsewhere/new.dat", -1, false},
      {"a plain file", "savegame03.dat", "savegame03.dat", -1, false},
      {"a new file", "savegame04.dat", "savegame04.dat", -1, false},
      {"a full disk", "savegame03.dat", "", 200000, false},
      {"a folder closed to writing", "closed/savegame03.dat", "", -1, true},
  };
  sources.write("qmp_savedata3.xml", "<SaveGame>" + std::string(300000, 'n') + "</SaveGame>");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder f;
    ::chmod(f.path().c_str(), 0755);
    f.write("savegame03.dat", "the earlier save\n");
    ::chmod(f.file("savegame03.dat").c_str(), 0640);
    f.write("elsewhere/savegame03.dat", "the earlier save elsewhere\n");
    ::chmod(f.file("elsewhere/savegame03.dat").c_str(), 0604);
    f.write("closed/savegame03.dat", "the earlier save in a closed folder\n");
    ::chmod(f.file("closed/savegame03.dat").c_str(), 0666);
    ASSERT_EQ(::symlink("elsewhere/savegame03.dat", f.file("relative.dat").c_str()), 0);
    ASSERT_EQ(::symlink(f.file("elsewhere/savegame03.dat").c_str(), f.file("absolute.dat").c_str()), 0);
    ASSERT_EQ(::symlink("relative.dat", f.file("chain.dat").c_str()), 0);
    ASSERT_EQ(::symlink("elsewhere/new.dat", f.file("dangling.dat").c_str()), 0);
    ::chmod(f.file("elsewhere").c_str(), 0755);
    ::chmod(f.file("closed").c_str(), row.closedFolder ? 0555 : 0755);
    ::chmod(sources.path().c_str(), 0755);
    const std::vector<std::string> before = namesIn(f.path());
    const std::string earlier = f.read("savegame03.dat");

    const int status = saveInChild(f.file(row.target), files(), row.fileSizeBytes, row.closedFolder);
    ::chmod(f.file("closed").c_str(), 0755);
    const bool succeeds = *row.writtenFile != '\0';
    EXPECT_EQ(status, succeeds ? 0 : 1);
    // The links are still links, and no temporary file is left.
    std::vector<std::string> expected = before;
    if (std::string(row.target) == "savegame04.dat") {
      expected.push_back("savegame04.dat");
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(namesIn(f.path()), expected);
    EXPECT_EQ(namesIn(f.file("elsewhere")),
              std::string(row.writtenFile) == "elsewhere/new.dat"
                  ? (std::vector<std::string>{"new.dat", "savegame03.dat"})
                  : (std::vector<std::string>{"savegame03.dat"}));
    EXPECT_EQ(namesIn(f.file("closed")), (std::vector<std::string>{"savegame03.dat"}));
    for (const char* link : {"relative.dat", "absolute.dat", "chain.dat", "dangling.dat"}) {
      EXPECT_TRUE(std::filesystem::is_symlink(f.file(link))) << link;
    }
    if (succeeds) {
      EXPECT_TRUE(entryText(f.file(row.writtenFile), "qmp_savedata3.xml", kPassword) == sources.read("qmp_savedata3.xml"))
          << row.writtenFile << " holds " << entryText(f.file(row.writtenFile), "qmp_savedata3.xml", kPassword).substr(0, 40);
      // Through the link the save reads back as well.
      EXPECT_EQ(entryText(f.file(row.target), "qmp_savepic3.png", kPassword).substr(8), "pixels");
      const std::string written = row.writtenFile;
      const unsigned mode = written == "elsewhere/savegame03.dat" ? 0604u : written == "savegame03.dat" ? 0640u : 0u;
      if (mode != 0) {
        EXPECT_EQ(modeOf(f.file(written)), mode) << written;
      } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(modeOf(f.file(written)), 0666u & ~static_cast<unsigned>(mask)) << written;
      }
    } else {
      EXPECT_EQ(f.read("savegame03.dat"), earlier);
      EXPECT_EQ(f.read("closed/savegame03.dat"), "the earlier save in a closed folder\n");
    }
  }
}
