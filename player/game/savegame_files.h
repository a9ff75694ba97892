#pragma once
#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "player/files/file_path.h"

class TDataHandle;

// Where save games and bookmarks live and how they are named.

// The folder "savegames/" beside the game file; where that cannot be made
// or written (a game installed read-only), the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share) + "quelp/" + the game's name +
// "/savegames/", which is logged; the save games beside the game are then
// still listed and read.  Nothing is made here: a game that then fails to
// load leaves no folder behind.
void setSavegameFolder(const TFilePath& gameFile);
// The folder new saves go to, with "/" at the end; empty before a game was
// opened.
const std::string& getSavegameFolder();
// The folders save games are listed and read from: the one above, then the
// one beside the game when saves go elsewhere.
std::vector<std::string> getSavegameFolders();
// Back to no folder.
void resetSavegameFolderForTests();

// The archive a save of the slot writes: "savegame" or "bookmark", the slot
// with at least two digits, ".dat".  Makes the folder, with missing parents.
std::string savegameFileName(bool bookmark, int slot);
// The slot's archive in each of the folders, in their order.
std::vector<std::string> savegameFilesOfSlot(bool bookmark, int slot);
// The archive the slot is read from: the first of them that exists (the
// one a save writes before the one beside a closed game); the one a save
// writes when none exists.
std::string savegameFileToRead(bool bookmark, int slot);
// The archive's entries: the save-game file and the thumbnail.
std::string savegameDataEntryName(int slot);
std::string savegamePictureEntryName(int slot);

// The caption of a save game made at the local time: the screen's name, a
// blank, then day.month.year, hour:minute with two minute digits and "h".
std::string makeSaveGameName(const TDataHandle& screen);
std::string formatSaveGameName(const std::string& screenName, const std::tm& localTime);

// The highest slot a file name may give: a new save game takes the slot
// after the last one, and that must still be an int.
constexpr int kHighestSavegameSlot = INT_MAX - 1;

// The slot of a save game's file name: "savegame" in any case, a run of
// digits up to kHighestSavegameSlot, then "." and anything; false for
// every other name.
bool parseSavegameSlot(const std::string& fileName, int& slot);
// The slots of the file names, ascending, each once.
std::vector<int> savegameSlotsOf(const std::vector<std::string>& fileNames);
// The names of the regular files in the folder (for the listing).
std::vector<std::string> filesInFolder(const std::string& folder);
