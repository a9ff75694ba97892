#include "tests/game/savegame_test_support.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> fileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
