#include "player/game/savegame_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "player/data/data_handle.h"
#include "player/files/log.h"
#include "player/platform/native_files.h"
#include "player/platform/user_folders.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen_records.h"

namespace {

std::string gSavegameFolder;
// The folder beside the game when saves go elsewhere; else empty.
std::string gClosedSavegameFolder;

bool usableFolder(const std::string& folder) {
  // Asked without making it: the folder is made only when a save's name is
  // built, for a game that loaded.  A folder that exists may still be
  // closed to this user; a missing one needs a game folder open to writes.
  return platform::isWritable(folder);
}

std::string slotFileName(bool bookmark, int slot) {
  return std::string(bookmark ? "bookmark" : "savegame") + (slot >= 0 && slot < 10 ? "0" : "") +
         std::to_string(slot) + ".dat";
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void setSavegameFolder(const TFilePath& gameFile) {
  const std::string beside = gameFile.getDirectory() + "savegames/";
  gClosedSavegameFolder.clear();
  if (usableFolder(beside)) {
    gSavegameFolder = beside;
    return;
  }
  gSavegameFolder = platform::userDataFolder() + "/quelp/" + gameFile.getName() + "/savegames/";
  gClosedSavegameFolder = beside;
  logLine("Save games go to " + gSavegameFolder + ", because " + beside + " cannot be written.");
}

const std::string& getSavegameFolder() { return gSavegameFolder; }

std::vector<std::string> getSavegameFolders() {
  std::vector<std::string> folders{gSavegameFolder};
  if (!gClosedSavegameFolder.empty()) folders.push_back(gClosedSavegameFolder);
  return folders;
}

void resetSavegameFolderForTests() {
  gSavegameFolder.clear();
  gClosedSavegameFolder.clear();
}

std::string savegameFileName(bool bookmark, int slot) {
  if (!gSavegameFolder.empty()) makeDirectories(gSavegameFolder);
  return gSavegameFolder + slotFileName(bookmark, slot);
}

std::vector<std::string> savegameFilesOfSlot(bool bookmark, int slot) {
  std::vector<std::string> files{savegameFileName(bookmark, slot)};
  if (!gClosedSavegameFolder.empty()) files.push_back(gClosedSavegameFolder + slotFileName(bookmark, slot));
  return files;
}

std::string savegameFileToRead(bool bookmark, int slot) {
  // Once the game's folder is closed the player writes only to the first
  // folder, so a copy there is the slot's last save, whatever the files'
  // times say (a clock set wrong, a FAT disk's local times).
  const std::vector<std::string> files = savegameFilesOfSlot(bookmark, slot);
  for (const std::string& file : files) {
    if (platform::isReadableFile(file)) return file;
  }
  return files.front();
}

std::string savegameDataEntryName(int slot) { return "qmp_savedata" + std::to_string(slot) + ".xml"; }

std::string savegamePictureEntryName(int slot) { return "qmp_savepic" + std::to_string(slot) + ".png"; }

std::string makeSaveGameName(const TDataHandle& screen) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return formatSaveGameName(screenDisplayName(screen), local);
}

std::string formatSaveGameName(const std::string& screenName, const std::tm& localTime) {
  const std::string minute = (localTime.tm_min < 10 ? "0" : "") + std::to_string(localTime.tm_min);
  return screenName + " " + std::to_string(localTime.tm_mday) + "." + std::to_string(localTime.tm_mon + 1) + "." +
         std::to_string(localTime.tm_year + 1900) + ", " + std::to_string(localTime.tm_hour) + ":" + minute + "h";
}

bool parseSavegameSlot(const std::string& fileName, int& slot) {
  // Never destroyed, as the other statics the game's threads use.
  static const auto& kPrefix = *new std::string("savegame");
  if (!startsWithIgnoringCase(fileName, kPrefix)) return false;
  const size_t dot = fileName.find('.', kPrefix.size());
  if (dot == std::string::npos || dot == kPrefix.size()) return false;
  long long value = 0;
  for (size_t i = kPrefix.size(); i < dot; ++i) {
    const char c = fileName[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > kHighestSavegameSlot) return false;
  }
  slot = static_cast<int>(value);
  return true;
}

std::vector<int> savegameSlotsOf(const std::vector<std::string>& fileNames) {
  std::vector<int> slots;
  for (const std::string& name : fileNames) {
    int slot = 0;
    if (parseSavegameSlot(name, slot)) slots.push_back(slot);
  }
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return slots;
}

std::vector<std::string> filesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code error;
  std::filesystem::directory_iterator it(platform::nativePath(folder), error);
  if (error) return names;
  for (const auto& entry : it) {
    if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
  }
  return names;
}
