// gameinfo: loads a game as the player opens it and lists its tables.
//
//   gameinfo GAME [--objects]
//   gameinfo GAME --save SAVEFILE [--objects]
//
// GAME is a project file, a game archive (".qar") or a program file with an
// appended archive.  One line per table of the adventure document, in the
// document's order: TABLENAME<TAB>COUNT; with --objects each table's line is
// followed by one line per object, in id order:
// TABLENAME<TAB>ID<TAB>ORDER<TAB>NAME (names as their Latin-1 bytes).  With
// --save the save game (an archive as the player writes it, or a bare
// save-game file) is read over the game first.  Exits 0; 1 with
// the logged reason when the game or the save game does not load.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/data/data_store.h"
#include "player/data/data_table.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"
#include "player/files/file_stream.h"
#include "player/files/log.h"
#include "player/files/xml_names.h"
#include "player/game/adventure_table_definitions.h"
#include "player/platform/large_page_heap.h"
#include "player/platform/text_encoding.h"
#include "player/platform/user_folders.h"
#include "tools/gamebuilder/game_file_loader.h"

namespace {

std::string gLogged;

void collectLog(const std::string& message) { gLogged += message; }

int usage() {
  std::fputs(
      "usage: gameinfo GAME [--objects]\n"
      "       gameinfo GAME --save SAVEFILE [--objects]\n",
      stderr);
  return 2;
}

// Beyond this the heap grows as it comes.
constexpr int64_t kMostHeap = int64_t{1} << 30;

int64_t fileSize(const std::string& pathText) {
  TFile file;
  return file.openRead(TFilePath(pathText, kPathPlain), nullptr, false) ? file.size() : 0;
}

void writeBytes(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void listTables(const TQuillardenAdventure& game, bool withObjects) {
  for (const auto& table : game.store().tables()) {
    const std::string name = GetXMLName(table->getTableElementId());
    writeBytes(name + "\t" + std::to_string(table->getObjectCount()) + "\n");
    if (!withObjects) continue;
    for (const TDataHandle& object : table->handles()) {
      writeBytes(name + "\t" + std::to_string(object.getKey().objectId) + "\t" + std::to_string(object.getOrder()) +
                 "\t" + object.getName() + "\n");
    }
  }
}

}  // namespace

// The game lives until the process ends: the system takes its memory back
// at once, where freeing its objects one by one would only delay the exit.
// Outside the anonymous namespace, so that the pointer is kept and a leak
// checker sees the game as still reachable.
TQuillardenAdventure* gGameinfoGame = nullptr;

int main(int argc, char** argv) {
  rememberStartDirectory();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::utf8ToLatin1(argv[i]));
  std::string gamePath;
  std::string savePath;
  bool withObjects = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--objects") {
      withObjects = true;
    } else if (args[i] == "--save" && i + 1 < args.size() && savePath.empty()) {
      savePath = args[++i];
    } else if (gamePath.empty() && !args[i].starts_with("--")) {
      gamePath = args[i];
    } else {
      return usage();
    }
  }
  if (gamePath.empty()) return usage();

  // The document takes about four times the bytes of its file, in many
  // small blocks.
  platform::growHeapInLargePages(static_cast<size_t>(std::min<int64_t>(fileSize(gamePath), kMostHeap / 4) * 4));
  setLogObserver(collectLog);
  registerAdventureTableData();
  gGameinfoGame = new TQuillardenAdventure;
  TQuillardenAdventure& game = *gGameinfoGame;
  bool loaded = false;
  if (savePath.empty()) {
    loaded = loadGameAsPlayer(game, gamePath);
  } else {
    // A save game is read over the game as the player reads it, which
    // keeps the game's own save part in a temporary file meanwhile: in a
    // folder of this run's own, gone when it ends.
    const std::string temporary = platform::makePrivateTempFolder();
    if (!temporary.empty()) setTempPath(temporary);
    loaded = loadSavegameOverGame(game, gamePath, savePath);
    deleteTempFiles();
    if (!temporary.empty()) platform::removeFolderTree(temporary);
  }
  setLogObserver(nullptr);
  if (!loaded) {
    std::fputs(platform::latin1ToUtf8(gLogged).c_str(), stderr);
    return 1;
  }
  listTables(game, withObjects);
  return 0;
}
