#pragma once
#include <string>

#include "player/files/geometry.h"
#include "player/files/picture_reference.h"

class TDataHandle;

// What other modules read from Screen records: the name shown for a saved
// game, and the loading screen of older game files that the upgrade turns
// into a Loading object.

// The screen's ScreenName in the current language; empty for an empty
// handle or a name without a text in that language.
std::string screenDisplayName(const TDataHandle& screen);

// (first x, first y, second x, second y) of the positions of the first two
// ScreenPoints by order; -1 where a point is missing.
TRect screenRectFromPoints(const TDataHandle& screen);

// The picture of the first object (by order) of the Game's LoadingScreen;
// an empty sprite for any other screen.
TNamedSprite loadingScreenSprite(const TDataHandle& screen);
