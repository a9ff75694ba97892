/*
 * Writes the game's two data files beside the archive, collects them and the given files in a
 * directory, and writes that directory out as the archive. A failure at one step keeps the archive
 * from being written.
 */
#include "tools/gamebuilder/game_archive.h"

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/platform/native_files.h"
#include "tools/gamebuilder/game_builder.h"

bool writeGameArchive(TGameBuilder& game, const std::string& archivePath, const std::vector<std::string>& files) {
  const TFilePath archive(archivePath, kPathPlain);
  const std::string gameData = archive.getDirectory() + "game.dat";
  const std::string loadData = archive.getDirectory() + "load.dat";
  const std::string& key = gKeySettings.gameDataPassword;
  bool ok = game.writeGameData(gameData, key) && game.writeLoadData(loadData, key);
  if (ok) {
    TComposedDirectory directory;
    for (const std::string& file : {gameData, loadData}) ok = ok && directory.addFile(TFilePath(file, kPathPlain));
    for (const std::string& file : files) {
      // The loop goes on after a failure, so that each file that cannot be packed is logged in one
      // run.
      if (!directory.addFile(TFilePath(file, kPathPlain))) {
        logLine("The file " + file + " cannot be packed (missing, unreadable or listed twice).");
        ok = false;
      }
    }
    if (ok && !directory.write(archive, gKeySettings.archivePassword.c_str())) {
      logLine("The archive " + archive.getFullText() + " could not be written.");
      ok = false;
    }
  }
  // The data files are removed on failure as well, so a half-finished run leaves neither behind.
  platform::removeFile(gameData);
  platform::removeFile(loadData);
  return ok;
}
