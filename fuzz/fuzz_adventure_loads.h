#pragma once
#include <cstdlib>
#include <string>

#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"

// A game read once per process, with the upgrade and the repairs of every
// load, over which each input is read as a save game.  It does not remember
// its file, so a save game that fails after the save data was emptied is
// not answered by reading the whole game again: the state of the start (a
// save game written once from the game as read) is read back after every
// input that changed anything, which puts every save-game field and table
// back.
class TReusedGame : public TQuillardenAdventure {
 public:
  TReusedGame(const std::string& game, const std::string& startSave) : mGame(game), mStartSave(startSave) {
    int version = -1;
    if (!loadFile(game, version, "", false) || !upgrade(version) ||
        !saveSavegameFile(startSave, TFilePath(game), "")) {
      std::abort();
    }
  }

  void loadSavegameOver(const std::string& input) {
    loadSavegame(input, TFilePath(mGame), nullptr, "", false);
    if (getLoadOutcome() == TLoadOutcome::FailedUntouched) return;
    if (!loadSavegame(mStartSave, TFilePath(mGame), nullptr, "", false)) std::abort();
  }

 private:
  std::string mGame;
  std::string mStartSave;
};

// The input file read as game data into a document of its own (made once,
// and emptied again at once, so that what an input allocates is freed
// within it and the fuzzer sees no leak to look for), and as a save game
// over the game, read once; the state of its start is kept in the input's
// folder.
inline void loadAsGameAndAsSavegame(const std::string& input, const std::string& game) {
  static TQuillardenAdventure document;
  document.load(input, "");
  document.clear();
  static TReusedGame reused(game, TFilePath(input, kPathPlain).getDirectory() + "start.xml");
  reused.loadSavegameOver(input);
}
