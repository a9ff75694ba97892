#pragma once
#include <string>
#include <vector>

class TGameBuilder;

// Packs a game archive as the player mounts it: the entries "game.dat" and
// "load.dat", keyed with the game-data password, then the given files (the
// game's pictures and sounds), under the archive password.  The entries are
// written beside the archive first, so that the file paths inside them
// resolve to the files packed with them, and removed once packed.  Entry
// names are relative to the archive.
bool writeGameArchive(TGameBuilder& game, const std::string& archivePath, const std::vector<std::string>& files);
