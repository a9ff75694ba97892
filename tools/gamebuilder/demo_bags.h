#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// The things the demo's hero carries: three items, objects of the game
// outside every screen, and the two bags it shows them and its commands in;
// and the command that uses an item with something.
struct TDemoItems {
  TDataHandle key;
  TDataHandle apple;
  TDataHandle gem;
  TDataHandle use;
};

// Writes the pictures of the bags, their buttons, their commands' cursors
// and the items into folder
// and appends their paths to written.  False, with the reason logged, when
// one cannot be written.
bool writeBagPictures(const std::string& folder, std::vector<std::string>& written);

// The hero's interface bag, with the commands "Look" (its standard command)
// and "Use", and its inventory bag of four item slots between a scroll back
// and a scroll forward button; both float at the top of the window, above
// the floor the hero walks on.  Returns the items, which the hero is given
// by the game's actions.
TDemoItems addHeroBags(TGameBuilder& demo, const std::string& folder, const TDataHandle& hero,
                       const TDataHandle& language);
