// Saving and loading the game: save games in the savegame areas of a menu
// screen (slot -1) and numbered bookmarks that scripts save and load.
#include <memory>

#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/files/xml_file.h"
#include "player/game/game_controller.h"
#include "player/game/savegame_archive.h"
#include "player/game/savegame_files.h"
#include "player/game/savegame_steps.h"
#include "player/scene/savegame_area.h"

namespace {

// The selected area of the screen (slot -1), else a bookmark area of the
// slot owned by `temporary`.
TMSavegameArea* areaFor(TScreen& screen, int slot, bool create, std::unique_ptr<TMSavegameArea>& temporary) {
  TMSavegameArea* area = nullptr;
  if (slot == -1) {
    area = screen.getSavegameArea(create);
  } else {
    // Every slot other than -1 gets a fresh area here. The caller's `temporary` owns it and the
    // returned pointer only borrows it, so the pointer dangles once `temporary` is reset.
    temporary = std::make_unique<TMSavegameArea>(true, slot, 0, 0, nullptr);
    area = temporary.get();
  }
  noteSavegameStep("area", area ? TFilePath(area->getFileName(), kPathPlain).getFileName() : "none");
  return area;
}

// A save or load of the screen's own area leaves `temporary` empty, so no deletion is noted among
// the steps for it.
void dropTemporaryArea(std::unique_ptr<TMSavegameArea>& temporary) {
  if (!temporary) return;
  temporary.reset();
  noteSavegameStep("temporary area deleted");
}

}  // namespace

bool TGameController::saveGame(int slot) {
  std::unique_ptr<TMSavegameArea> temporary;
  TMSavegameArea* area = areaFor(mScreen, slot, true, temporary);
  if (!area) return false;
  // This must come before the file is written: it puts the run-time state into the Game object and
  // the save tables that the save-game file is made from.
  saveState();
  setXMLWriteMode(true, true);
  noteSavegameStep("names mode");
  // The area's slot names the entry, not the argument, which may be -1: a selected area of slot 3
  // gives "qmp_savedata3.xml". loadGame builds the same name from its own area, so the two must
  // stay in step.
  const TFilePath dataFile(savegameDataEntryName(area->getSlot()), kPathTempNamed);
  const bool written = mAdventure.saveSavegameFile(dataFile.getFullText(), mGameFile, gKeySettings.savePassword);
  noteSavegameStep("save-game file written", dataFile.getFileName());
  // The tables are emptied whether or not the file was written, so a failed save leaves no rows
  // behind for the next one.
  mAdventure.clearSavegameData();
  noteSavegameStep("save tables emptied");
  bool saved = false;
  if (written) {
    saved = area->SaveGame(dataFile);
  } else {
    logLine("SaveGame: " + dataFile.getFullText() + " could not be written");
    deleteTempFile(dataFile);
  }
  // Later reads find the new archive, not the one mounted before.
  const TFilePath archive(area->getFileName(), kPathPlain);
  // The path was copied out of the area above, because a bookmark's area is deleted two steps
  // further on.
  unmountComposedFile(archive);
  noteSavegameStep("unmounted", archive.getFileName());
  dropTemporaryArea(temporary);
  mScreen.draw();
  noteSavegameStep("screen drawn");
  return saved;
}

bool TGameController::loadGame(int slot) {
  std::unique_ptr<TMSavegameArea> temporary;
  TMSavegameArea* area = areaFor(mScreen, slot, false, temporary);
  if (!area) return false;
  const TFilePath archive(area->getFileName(), kPathPlain);
  std::string password;
  bool read = false;
  if (mountSavegameArchive(archive, password)) {
    const std::string entry = savegameDataEntryName(area->getSlot());
    // The password is the one that mounted the archive, which is empty for an archive written
    // without one.
    read = mAdventure.loadSavegame(entry, mGameFile, nullptr, password, false);
    noteSavegameStep("save-game file read", entry + (read ? "" : " failed"));
    // Only a successful read replaces the state of the running game; after a failed one
    // restoreState is not called.
    if (read) {
      restoreState();
      endCutsceneOfReplacedGame();
    } else {
      logLine("LoadGame: " + archive.getFullText() + " holds no save game of this game");
    }
    mAdventure.clearSavegameData();
    noteSavegameStep("save tables emptied");
  } else {
    logLine("LoadGame: " + archive.getFullText() + " cannot be opened");
  }
  unmountComposedFile(archive);
  noteSavegameStep("unmounted", archive.getFileName());
  dropTemporaryArea(temporary);
  return read;
}

bool TGameController::savegameExists(int slot) {
  std::unique_ptr<TMSavegameArea> temporary;
  const TMSavegameArea* area = areaFor(mScreen, slot, false, temporary);
  return area && area->exists();
}

bool TGameController::deleteSavegame(int slot) {
  std::unique_ptr<TMSavegameArea> temporary;
  const TMSavegameArea* area = areaFor(mScreen, slot, false, temporary);
  if (!area || !area->deleteFile()) return false;
  // `area` points into `temporary` for a bookmark and must not be used from here on; the screen
  // then builds its areas anew, without the deleted file.
  temporary.reset();
  mScreen.buildSavegameAreas();
  return true;
}
