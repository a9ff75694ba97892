#include "tools/gamebuilder/game_file_loader.h"

#include <cstdio>
#include <cstring>

#include "player/files/appended_archive.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/files/xml_file.h"
#include "player/game/game_document_loader.h"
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

// Mounts a save game's archive as the player does: with the save-game
// password, else (an archive written without one) with none; `password`
// is the one that mounted it.
bool mountSavegame(const TFilePath& save, std::string& password) {
  for (const std::string& candidate : {gKeySettings.savePassword, std::string()}) {
    if (addComposedFile(save, candidate.c_str())) {
      password = candidate;
      return true;
    }
  }
  return false;
}

// The mounted archive's save-game file: the entry "qmp_savedata" + its
// slot + ".xml"; empty when it holds none.
std::string savegameDataEntry(const TFilePath& save) {
  for (const TComposedEntry& entry : gComposedDirectory.entries()) {
    if (!(entry.container == save)) continue;
    const std::string name = entry.path.getFileName();
    const std::string prefix = "qmp_savedata";
    const std::string suffix = ".xml";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    const std::string slot = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (slot.find_first_not_of("0123456789") == std::string::npos) return entry.path.getFullText();
  }
  return std::string();
}

}  // namespace

TGameFileKind gameFileKind(const std::string& pathText) {
  const TFilePath path(pathText, kPathPlain);
  if (path.getExtension() == ".qar") return TGameFileKind::Archive;
  if (isArchiveGameFile(path)) return TGameFileKind::Program;
  return TGameFileKind::Project;
}

bool loadGameAsPlayer(TQuillardenAdventure& game, const std::string& pathText) {
  const TFilePath path(pathText, kPathPlain);
  if (!exists(path)) return false;
  const bool archive = gameFileKind(pathText) != TGameFileKind::Project;
  const bool loaded = (!archive || mountComposedFile(path, gKeySettings.archivePassword.c_str())) &&
                      loadGameDocument(game, path, archive);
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
  const TFilePath gamePath(gamePathText, kPathPlain);
  // The player's save games are archives holding the save-game file (and a
  // thumbnail); a bare save-game file is read as it is.
  std::string password;
  std::string dataFile = save.getFullText();
  const bool archive = mountSavegame(save, password);
  if (archive) {
    dataFile = savegameDataEntry(save);
  } else {
    password = gKeySettings.savePassword;
  }
  bool loaded = false;
  if (dataFile.empty()) {
    logLine("The save game " + save.getFullText() + " holds no save-game file (qmp_savedata*.xml).");
  } else {
    loaded = game.loadSavegame(dataFile, gamePath, nullptr, password, false);
  }
  if (archive) unmountComposedFile(save);
  setXMLWriteMode(true, true);
  if (!loaded) logLine("Error loading save game " + save.getFullText());
  return loaded;
}
