#pragma once
#include "player/data/data_handle.h"

// The game's booleans: Condition objects.
bool evaluateCondition(const TDataHandle& condition);   // empty handle: true
// True when it changed the stored value.
bool setConditionValue(const TDataHandle& condition, bool value);
