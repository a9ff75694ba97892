#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "tools/gamebuilder/picture_canvas.h"

class TGameBuilder;

// The crate that stands in the demo's room: an object of the room drawn in
// depth order with the hero by its foot line, with a walk border round its
// foot that the room's ways go round.

// The border round the crate's foot, on the room's floor.
const std::vector<TPoint>& crateBorder();

// Writes the crate's picture into folder and appends its path to written.
// False, with the reason logged, when it cannot be written.
bool writeCratePicture(const std::string& folder, std::vector<std::string>& written);

// The crate painted at its place into a picture of the whole room (the
// cut-scene's view of it).
void paintCrateIntoRoom(TPictureCanvas& room);

// The crate, made after every other object of the room: the room's objects
// are then ordered from the front backwards.
void addCrate(TGameBuilder& demo, const std::string& folder, const TDataHandle& room);
