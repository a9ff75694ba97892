/*
 * Turns a game file into the text lines that describe it. The lines start with a fixed heading,
 * then the "About" text is read from the archive's "load.dat" and cut at its breaks; a failure on
 * the way comes back as false and ends as a single fallback line.
 */
#include "player/shell/game_description.h"

#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"

bool readLoadData(const std::string& gameFile, TQuillardenAdventure& loadData) {
  const TFilePath archive(gameFile, kPathPlain);
  // The mount comes first, because the load below names its entry by the archive's own directory.
  if (!mountComposedFile(archive, gKeySettings.archivePassword.c_str())) return false;
  return loadData.load(archive.getDirectory() + "load.dat", gKeySettings.gameDataPassword) &&
         !loadData.getRoot().isEmpty();
}

bool readGameAbout(const std::string& gameFile, std::string& text) {
  if (TFilePath(gameFile, kPathPlain).getExtension() != ".qar") return false;
  TQuillardenAdventure loadData;
  if (!readLoadData(gameFile, loadData)) return false;
  text = loadData.getRoot().getString(kElemAbout);
  return true;
}

std::vector<std::string> gameDescriptionLines(const std::string& gameFile) {
  std::vector<std::string> lines = {"Quillarden Game Description:", std::string(56, '-'),
                                    "File: " + TFilePath(gameFile, kPathPlain).getFullText(), ""};
  std::string about;
  if (!readGameAbout(gameFile, about)) {
    lines.push_back("No further information available.");
    return lines;
  }
  for (std::string& line : cutDescription(about)) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> cutDescription(const std::string& about) {
  std::vector<std::string> lines;
  size_t at = 0;
  // "a<br>b\nc<br>d\ne" gives "a", "b\nc", "d" and "e": a line feed before the last "<br>" stays
  // inside its line.
  for (size_t br; (br = about.find("<br>", at)) != std::string::npos; at = br + 4) {
    lines.push_back(about.substr(at, br - at));
  }
  for (size_t feed; (feed = about.find('\n', at)) != std::string::npos; at = feed + 1) {
    lines.push_back(about.substr(at, feed - at));
  }
  // The rest is added even when empty, so an empty text still gives one line.
  lines.push_back(about.substr(at));
  return lines;
}
