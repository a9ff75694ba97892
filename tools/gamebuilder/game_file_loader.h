#pragma once
#include <string>

#include "player/data/quillarden_adventure.h"

// Reads a game the way the player opens it: a game archive (".qar") or a
// program file carrying an appended archive is mounted with the archive
// password and its entry "game.dat" read with the game-data password; any
// other file is a project file read without password.
enum class TGameFileKind { Project, Archive, Program };

// A ".qar" is an archive; a ".exe", or a file of any name that carries an
// appended archive, a program file; anything else a project file.
TGameFileKind gameFileKind(const std::string& pathText);

// False, with the reason logged and then "Error loading game " + the path,
// when the file is missing, its archive does not mount or its game data
// does not load.  Leaves the writer mode at
// names, as the player does after loading.
bool loadGameAsPlayer(TQuillardenAdventure& game, const std::string& pathText);
// The archive's "load.dat" into a document of its own (archives and
// program files only).
bool loadLoadDataAsPlayer(TQuillardenAdventure& loadData, const std::string& pathText);
// A save-game file (keyed with the save-game password, or plain) read over
// the game loaded from gamePathText; a save game that does not load logs
// "Error loading save game " + its path last.
bool loadSavegameOverGame(TQuillardenAdventure& game, const std::string& gamePathText, const std::string& savePathText);
