// Loads arbitrary bytes as a bookmark of the demo game in a running game
// controller: the archive is mounted, its save-game file read over the
// loaded game and the run-time state restored from it.  With the first
// byte even, the rest is the bookmark's archive as it lies in the
// savegames/ folder; with it odd, the rest is the save-game file, packed
// into an archive without password (as an unkeyed bookmark) by the target.
// After each input the state saved at start is loaded back, so every input
// meets the same game.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/demo_session.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/game/savegame_files.h"

namespace {

constexpr int kSlot = 7;
constexpr int kStartSlot = 98;

bool writeBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

bool packUnkeyed(const std::string& xmlFile, const std::string& archive) {
  TComposedDirectory directory;
  return directory.addFile(TFilePath(xmlFile, kPathPlain)) && directory.write(TFilePath(archive, kPathPlain), "");
}

// Made on the first input and kept to the end of the process, which only
// removes its folder (the controller's globals are gone by then).
TDemoSession* openSession() {
  static const std::string folder = "/tmp/quelp-fuzz-save-" + std::to_string(getpid()) + "/";
  static TDemoSession* session = [] {
    auto* made = new TDemoSession(DEMO_GAME_DIR, folder);
    if (!made->open() || !made->game().saveGame(kStartSlot)) std::abort();
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(folder, error);
    });
    return made;
  }();
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TDemoSession& session = *openSession();
  const std::string archive = TDemoSession::bookmarkFile(kSlot);
  if (data[0] & 1) {
    const std::string xmlFile = getSavegameFolder() + savegameDataEntryName(kSlot);
    if (!writeBytes(xmlFile, data + 1, size - 1)) return 0;
    const bool packed = packUnkeyed(xmlFile, archive);
    std::remove(xmlFile.c_str());
    if (!packed) return 0;
  } else if (!writeBytes(archive, data + 1, size - 1)) {
    return 0;
  }

  session.game().loadGame(kSlot);
  std::remove(archive.c_str());
  // Back to the state of the start; a game the input left unable to load
  // it is made afresh.
  if (!session.game().loadGame(kStartSlot) && !session.open()) std::abort();
  return 0;
}
