/*
 * Locates the demo game and copies a fixed list of its files and folders, so anything else in its
 * folder stays behind.
 */
#include "tests/support/demo_game_copy.h"

#include <cstdlib>
#include <filesystem>

namespace {

// What tools/make_demo writes into the demo's folder.
const char* const kShippedNames[] = {"demo.qdt", "demo.qar", "licenza.rtf", "start.jpg",
                                     "pictures", "sounds",   "videos"};

}  // namespace

std::string demoGameFolder() {
  const char* given = std::getenv("QUELP_DEMO_GAME_DIR");
  // A variable set to an empty string counts as unset.
  std::string folder = given && *given ? given : DEMO_GAME_DIR;
  if (folder.back() != '/') folder += '/';
  return folder;
}

void copyDemoGame(const std::string& to) {
  namespace fs = std::filesystem;
  const std::string from = demoGameFolder();
  fs::create_directories(to);
  // Without an overwrite option, a file already present in the target makes the copy throw.
  for (const char* name : kShippedNames) fs::copy(from + name, fs::path(to) / name, fs::copy_options::recursive);
}
