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
// save-game file) is read over the game first.  Exits 0; 1 with the
// reason on standard error when the game or the save game does not load
// (out of memory included) or the listing cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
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

namespace {

void fail(const std::string& reason) { std::fputs(platform::latin1ToUtf8(reason).c_str(), stderr); }

int listGame(const std::string& gamePath, const std::string& savePath, bool withObjects);

}  // namespace

int main(int argc, char** argv) {
  rememberStartDirectory();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::utf8ToLatin1(argv[i]));
  std::string gamePath;
  const char* gameArgument = "";
  std::string savePath;
  bool withObjects = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--objects") {
      withObjects = true;
    } else if (args[i] == "--save" && i + 1 < args.size() && savePath.empty()) {
      savePath = args[++i];
    } else if (gamePath.empty() && !args[i].starts_with("--")) {
      gamePath = args[i];
      gameArgument = argv[i + 1];
    } else {
      return usage();
    }
  }
  if (gamePath.empty()) return usage();
  try {
    return listGame(gamePath, savePath, withObjects);
  } catch (const std::exception& problem) {
    // Told piece by piece: out of memory, a text made for it might fail too.
    setLogObserver(nullptr);
    std::fputs(gLogged.c_str(), stderr);
    std::fputs("The game ", stderr);
    std::fputs(gameArgument, stderr);
    std::fputs(" could not be loaded: ", stderr);
    std::fputs(dynamic_cast<const std::bad_alloc*>(&problem) ? "out of memory" : problem.what(), stderr);
    std::fputs(".\n", stderr);
  }
  return 1;
}

namespace {

int listGame(const std::string& gamePath, const std::string& savePath, bool withObjects) {
  setLogObserver(collectLog);
  // Registered here, where a failure is reported as any other.
  TQuillardenAdventure::registerXMLNames();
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
    fail(gLogged);
    return 1;
  }
  listTables(game, withObjects);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    fail("The listing of " + gamePath + " could not be written: " + std::strerror(errno) + ".\n");
    return 1;
  }
  return 0;
}

}  // namespace
