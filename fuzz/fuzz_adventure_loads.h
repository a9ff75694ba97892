#pragma once
#include <string>

#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"

// The input file read as game data, and as a save game over the given
// loaded game, each into a document of its own.
inline void loadAsGameAndAsSavegame(const std::string& input, const std::string& game) {
  {
    TQuillardenAdventure document;
    document.load(input, "");
  }
  TQuillardenAdventure document;
  if (document.load(game, "")) document.loadSavegame(input, TFilePath(game), nullptr, "", false);
}
