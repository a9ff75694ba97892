#pragma once
#include <string>

#include "player/data/data_handle.h"

// The Button is its parent Bag's standard command.  A missing command (an
// empty handle) counts as the standard one: there is no other command.
bool isStandardCommandButton(const TDataHandle& button);

// The command's name and its joining word between item and object in the
// current language, for the action text line; "" for an empty handle.
std::string buttonNameText(const TDataHandle& button);
std::string buttonConjunctionText(const TDataHandle& button);

// The Button's condition, negated when it says so, holds: it is enabled.
bool buttonConditionHolds(const TDataHandle& button);
