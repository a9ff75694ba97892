#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// The hall's colonnade: a row of posts across its floor between the door
// and the way to the forge.  Each post is an object of the hall, drawn in
// depth order with the hero by its foot line; its foot is a walk border,
// and way points lead round it above and below.

// Writes the post's picture into folder and appends its path to written.
// False, with the reason logged, when it cannot be written.
bool writeColonnadePictures(const std::string& folder, std::vector<std::string>& written);

// The hall's floor: its border and the posts' feet, and the way points of
// the colonnade.
void layOutHallFloor(TGameBuilder& demo, const TDataHandle& hall);

// The posts, made after every other object of the hall: the hall's objects
// are then ordered from the front backwards, so that each is drawn over
// those behind it and a person among them by depth.
void addColonnade(TGameBuilder& demo, const std::string& folder, const TDataHandle& hall);
