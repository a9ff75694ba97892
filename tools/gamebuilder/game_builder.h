#pragma once
#include <string>

#include "player/data/data_handle.h"
#include "player/data/quillarden_adventure.h"

// Builds a game through the player's own object database: objects made by
// their tables' on-create rules, fields set and links made through handles,
// then written as game data (a project file, or the entries of a game
// archive) through the player's XML stream with element and object names.
// Hands the adventure table definitions in before the document is made.
struct TAdventureDefinitionsRegistered {
  TAdventureDefinitionsRegistered();
};

class TGameBuilder : private TAdventureDefinitionsRegistered {
 public:
  // An empty game with the Game's default settings.
  TGameBuilder();

  TQuillardenAdventure& document() { return mDocument; }
  const TDataHandle& game() const { return mDocument.getRoot(); }

  // A new object of the table owned by holder through field (a link or a
  // link list); named when name is not empty.
  TDataHandle create(int tableId, const TDataHandle& holder, int field, const std::string& name = "");
  // A plain (not owning) link; a link list gets the target appended.
  bool link(const TDataHandle& holder, int field, const TDataHandle& target);
  // The Text object's wording in language: a TextLanguage owned by the
  // text, named as the language.
  TDataHandle setText(const TDataHandle& text, const TDataHandle& language, const std::string& wording);

  // The game data, plain, as a project file (".qdt") or, with the key, as
  // an archive entry.  File paths are written relative to the file.
  bool writeGameData(const std::string& path, const std::string& key = "");
  // The small "load.dat" document that the player reads before the game:
  // the window resolution and the loading screen of this game.
  bool writeLoadData(const std::string& path, const std::string& key);

 private:
  TQuillardenAdventure mDocument;
};
