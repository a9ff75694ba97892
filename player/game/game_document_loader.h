#pragma once
#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"

// Reads a game's document as the player opens it: from an archive (mounted
// before) its entry "game.dat" with the game-data password, the XML writer
// set to numeric element ids meanwhile; else the project file itself
// without password.  The heap is readied for the document while it is
// built (platform::LargePageHeap) and left as it was afterwards.  Leaves
// the writer at names.  The result of TQuillardenAdventure::load.
bool loadGameDocument(TQuillardenAdventure& game, const TFilePath& gameFile, bool archive);
