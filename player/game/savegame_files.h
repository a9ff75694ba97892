#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "player/files/file_path.h"

class TDataHandle;

// Where save games and bookmarks live and how they are named.

// The folder "savegames/" beside the game file; where that cannot be made
// or written (a game installed read-only), the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share) + "quelp/" + the game's name +
// "/savegames/", which is logged.
void setSavegameFolder(const TFilePath& gameFile);
// With "/" at the end; empty before a game was opened.
const std::string& getSavegameFolder();
// Back to no folder.
void resetSavegameFolderForTests();

// The archive of a slot: "savegame" or "bookmark", the slot with at least
// two digits, ".dat".  Makes the folder, with missing parents.
std::string savegameFileName(bool bookmark, int slot);
// The archive's entries: the save-game file and the thumbnail.
std::string savegameDataEntryName(int slot);
std::string savegamePictureEntryName(int slot);

// The caption of a save game made at the local time: the screen's name, a
// blank, then day.month.year, hour:minute with two minute digits and "h".
std::string makeSaveGameName(const TDataHandle& screen);
std::string formatSaveGameName(const std::string& screenName, const std::tm& localTime);

// The slot of a save game's file name: "savegame" in any case, a run of
// digits that fits an int, then "." and anything; false for every other
// name.
bool parseSavegameSlot(const std::string& fileName, int& slot);
// The slots of the file names, ascending, each once.
std::vector<int> savegameSlotsOf(const std::vector<std::string>& fileNames);
// The names of the regular files in the folder (for the listing).
std::vector<std::string> filesInFolder(const std::string& folder);
