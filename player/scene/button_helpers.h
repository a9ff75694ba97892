#pragma once
#include "player/data/data_handle.h"

// The Button is its parent Bag's standard command.  A missing command (an
// empty handle) counts as the standard one: there is no other command.
bool isStandardCommandButton(const TDataHandle& button);
