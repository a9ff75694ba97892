#pragma once
#include <functional>
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// Writes the forge's pictures (its background, the brazier and the spark
// the particles are drawn with) into folder and appends their paths to
// written.  False, with the reason logged, when one cannot be written.
bool writeForgePictures(const std::string& folder, std::vector<std::string>& written);

// Makes a click on the object take the hero through to the entrance, an
// object of another screen, with the game's transition.
using TWayThrough =
    std::function<void(const TDataHandle& object, const std::string& name, const TDataHandle& entrance)>;

// The forge: a screen reached from the hall's right edge, with a brazier
// whose sparks fly up and fade, and its left edge leading back.
TDataHandle addForge(TGameBuilder& demo, const std::string& folder, const TDataHandle& hall,
                     const TDataHandle& language, const TWayThrough& goThroughOnClick);
