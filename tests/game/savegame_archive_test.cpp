// Writing save-game archives: their content, and that a failed or killed
// write never destroys the archive that was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/file_stream.h"
#include "player/game/savegame_archive.h"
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
