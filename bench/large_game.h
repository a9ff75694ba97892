#pragma once
#include <string>

class TQuillardenAdventure;

// How much a generated game holds.  The defaults give about 20 MB of game
// data written with element names.
struct TLargeGameShape {
  int screens = 220;
  int objectsPerScreen = 8;
  int actionsPerObject = 2;
  int partsPerAction = 4;
  int pointsPerScreen = 4;
  int conditionsPerObject = 2;
  int languages = 2;
  unsigned seed = 20240601;
};

// Fills an empty document with a game of the given shape: screens owning
// their points, values and objects; objects owning names, sprites,
// conditions and actions; actions owning parts whose texts have one
// TextLanguage per language.  Plain links cross between screens, points
// and conditions, so loading has links to resolve.  The same shape and
// seed always give the same game.
void buildLargeGame(TQuillardenAdventure& game, const TLargeGameShape& shape);

// Builds the game in a fresh document and writes it with element names
// (tabs, CR LF) to path; false when writing fails.
bool writeLargeGame(const std::string& path, const TLargeGameShape& shape);
