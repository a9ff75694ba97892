#pragma once
#include <string>
#include <vector>

class TQuillardenAdventure;

// Mounts the game archive (replacing what was mounted) and reads its
// "load.dat" into `loadData`; false when either fails or the entry has no
// Game object.
bool readLoadData(const std::string& gameFile, TQuillardenAdventure& loadData);

// The Game's "About" text of a ".qar" game; false for every other game and
// for an archive whose "load.dat" cannot be read.
bool readGameAbout(const std::string& gameFile, std::string& text);

// A description as lines: every "<br>" ends one; after the last, line
// feeds do.
std::vector<std::string> cutDescription(const std::string& about);

// The lines of the game-description dialog's list.
std::vector<std::string> gameDescriptionLines(const std::string& gameFile);
