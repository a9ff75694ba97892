#pragma once
#include <string>

#include "player/data/data_document.h"

// The document of an adventure game: the element names of its schema, its
// 29 tables and the Game root.  The definitions come through
// adventure_tables.h; a document made while one is missing logs which and
// refuses to load.
class TQuillardenAdventure : public TDataDocument {
 public:
  static constexpr int kDataVersion = 57;

  TQuillardenAdventure();

  // Registers the names 50 to 532 once per process; a failure ends the
  // process with exit code -1.
  static void createXMLNames();
  // What createXMLNames registers, letting a failure (out of memory) pass
  // to the caller instead of ending the process: for a tool that reports
  // it in its own way before it makes a document.
  static void registerXMLNames();

  // An empty game with the Game's default settings.
  void reset();
  // Whether every definition was there when the document was made.
  bool isComplete() const { return mComplete; }

  bool load(const std::string& pathText, const std::string& key);
  // A save game read over the loaded game.  A file that cannot be opened
  // or is no save game changes nothing; when the read fails after the save
  // data was emptied, the save-game part kept before the read is read
  // back, so the running game goes on as it was, on the same objects.
  bool loadSavegame(const std::string& pathText, const TFilePath& projectPath, int* versionOut,
                    const std::string& key, bool rootOnly);

 protected:
  // Brings older data up to the current version through the steps the
  // game layer registered; without them older data is only logged.
  virtual bool upgrade(int version);
  virtual bool upgradeSavegame(int version);

 private:
  bool mComplete = true;
};
