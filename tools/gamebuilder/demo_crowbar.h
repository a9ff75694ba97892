#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// The crowbar of the demo's room: it lies on the floor until the hero,
// told to use it, walks there and takes it; used with the door, it opens
// the door.
struct TDemoCrowbar {
  // The crowbar lying on the floor, an object of the room.
  TDataHandle onFloor;
  // The crowbar the hero carries, an item of the game.
  TDataHandle item;
  // Set once the hero has taken it: the floor no longer shows it.
  TDataHandle taken;
};

// Where the crowbar is and who takes it: the room it lies in, the hero who
// takes it, the command that takes it, and the language of its name.
struct TCrowbarPlace {
  TDataHandle room;
  TDataHandle hero;
  TDataHandle use;
  TDataHandle language;
};

// Writes the crowbar's picture into folder and appends its path to
// written.  False, with the reason logged, when it cannot be written.
bool writeCrowbarPicture(const std::string& folder, std::vector<std::string>& written);

// The crowbar, lying on the room's floor in front of the objects made
// before it: the room draws its objects, last made first, in that order.
TDemoCrowbar addCrowbar(TGameBuilder& demo, const std::string& folder, const TCrowbarPlace& place);

// The crowbar used on the closed door with the command sets doorOpen.
void pryOpenWithCrowbar(TGameBuilder& demo, const TDemoCrowbar& crowbar, const TDataHandle& use,
                        const TDataHandle& door, const TDataHandle& doorOpen);
