#include "player/scene/bag.h"

#include "player/data/game_element_ids.h"

void TBag::selectStandardCommand() { mActiveCommand = mRecord.getLink(kElemBagStandardCommand); }
