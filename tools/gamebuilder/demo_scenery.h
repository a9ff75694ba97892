#pragma once
#include <string>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "tools/gamebuilder/keyed_picture.h"

class TGameBuilder;

// Scenery of the demo's screens: pictures that stand on the floor, drawn
// in depth order with the hero by their foot line.

// A new object of the screen showing the keyed picture at position.  It has
// no border, so the pointer passes through it to the floor, and no name.
// Its depth is its foot line, the picture's bottom row: a person behind the
// foot is drawn behind it, one in front of it over it.
TDataHandle addScenery(TGameBuilder& demo, const std::string& folder, const TDataHandle& screen,
                       const std::string& name, const TKeyedPicture& picture, const TPoint& position);

// The screen's objects ordered from the front backwards (the screen walks
// them from the last in order to the first, so the deepest is drawn last),
// those of equal depth keeping their order.
void orderFrontFirst(const TDataHandle& screen);
