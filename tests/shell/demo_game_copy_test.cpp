// The demo as the tests copy it: what the game ships, never what playing it
// from the clone (scripts/play) left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/demo_game_copy.h"
#include "tests/support/environment_setting.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The files under the folder by their paths inside it, with their bytes.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = readWholeFile(entry.path());
  }
  return files;
}

std::vector<std::string> pathsOf(const std::map<std::string, std::string>& files) {
  std::vector<std::string> paths;
  for (const auto& file : files) paths.push_back(file.first);
  return paths;
}

// What the player writes beside a game it plays.
bool leftByThePlayer(const std::string& path) {
  return path == "messages.log" || path.rfind("savegames/", 0) == 0 || path.rfind("tmp/", 0) == 0;
}

TEST(DemoGameCopyTest, TakesEverythingTheDemoShipsAndNothingAPlayerLeftBesideIt) {
  std::map<std::string, std::string> shipped = filesUnder(DEMO_GAME_DIR);
  std::erase_if(shipped, [](const auto& file) { return leftByThePlayer(file.first); });
  ASSERT_TRUE(shipped.count("demo.qar"));
  ASSERT_TRUE(shipped.count("demo.qdt"));

  // The demo as a user leaves it after playing and saving.
  TempFolder played;
  for (const auto& [path, bytes] : shipped) played.write("demo/" + path, bytes);
  for (const char* path : {"savegames/savegame00.dat", "savegames/bookmark01.dat", "tmp/qmp_savedata0.xml",
                           "messages.log"}) {
    played.write(std::string("demo/") + path, "left by the player");
  }
  const EnvironmentSetting demo("QUELP_DEMO_GAME_DIR", played.file("demo"));

  TempFolder test;
  copyDemoGame(test.file("game"));
  const std::map<std::string, std::string> copied = filesUnder(test.file("game"));
  EXPECT_EQ(pathsOf(copied), pathsOf(shipped));
  for (const auto& [path, bytes] : shipped) {
    EXPECT_TRUE(copied.count(path) && copied.at(path) == bytes) << path << " is not copied as it is";
  }
}

}  // namespace
