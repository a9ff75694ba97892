#include "tools/gamebuilder/game_file_loader.h"

#include <cstdio>
#include <cstring>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/files/xml_file.h"
#include "player/platform/native_files.h"

namespace {

bool exists(const TFilePath& path) {
  if (platform::isReadableFile(path.getFullText())) return true;
  logLine("The file " + path.getFullText() + " cannot be opened.");
  return false;
}

// Mounts the archive and reads one of its keyed entries, with the writer
// switched to bare ids meanwhile as the player's loader does.
bool loadEntry(TQuillardenAdventure& document, const TFilePath& archive, const std::string& entry) {
  if (!mountComposedFile(archive, gKeySettings.archivePassword.c_str())) return false;
  setXMLWriteMode(false, true);
  const bool loaded = document.load(archive.getDirectory() + entry, gKeySettings.gameDataPassword);
  setXMLWriteMode(true, true);
  return loaded;
}

}  // namespace

TGameFileKind gameFileKind(const std::string& pathText) {
  const TFilePath path(pathText, kPathPlain);
  if (path.getExtension() == ".qar") return TGameFileKind::Archive;
  if (path.getExtension() == ".exe" || carriesAppendedArchive(path)) return TGameFileKind::Program;
  return TGameFileKind::Project;
}

bool loadGameAsPlayer(TQuillardenAdventure& game, const std::string& pathText) {
  const TFilePath path(pathText, kPathPlain);
  if (!exists(path)) return false;
  bool loaded = false;
  if (gameFileKind(pathText) != TGameFileKind::Project) {
    loaded = loadEntry(game, path, "game.dat");
  } else {
    loaded = game.load(path.getFullText(), "");
    setXMLWriteMode(true, true);
  }
  // A file that ends early fails without a line of its own.
  if (!loaded) logLine("Error loading game " + path.getFullText());
  return loaded;
}

bool loadLoadDataAsPlayer(TQuillardenAdventure& loadData, const std::string& pathText) {
  const TFilePath path(pathText, kPathPlain);
  if (!exists(path)) return false;
  if (gameFileKind(pathText) == TGameFileKind::Project) {
    logLine("The file " + path.getFullText() + " is a project file and has no load.dat.");
    return false;
  }
  return loadEntry(loadData, path, "load.dat");
}

bool loadSavegameOverGame(TQuillardenAdventure& game, const std::string& gamePathText,
                          const std::string& savePathText) {
  if (!loadGameAsPlayer(game, gamePathText)) return false;
  const TFilePath save(savePathText, kPathPlain);
  if (!exists(save)) return false;
  const bool loaded =
      game.loadSavegame(save.getFullText(), TFilePath(gamePathText, kPathPlain), nullptr, gKeySettings.savePassword, false);
  setXMLWriteMode(true, true);
  if (!loaded) logLine("Error loading save game " + save.getFullText());
  return loaded;
}
