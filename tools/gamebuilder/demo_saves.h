#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// Writes the pictures of the menu's Save and Load buttons into folder and
// appends their paths to written.  False, with the reason logged, when one
// cannot be written.
bool writeSaveButtonPictures(const std::string& folder, std::vector<std::string>& written);

// A Save and a Load button on the menu, under its savegame areas: a click
// saves into, or loads from, the area the player chose; the captions are
// drawn in the font, and the menu shows the Look cursor.
void addSaveButtons(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu, const TDataHandle& font,
                    const TDataHandle& language);
