#pragma once
#include "player/data/data_handle.h"

// The game's booleans: variables that scripts set, or two other conditions
// combined.

// An empty handle is true.  Conditions that lead back to one of the
// conditions they are evaluated for form a cycle with no value: logged,
// and true.
bool evaluateCondition(const TDataHandle& condition);

// Sets a variable condition's value; true only when the value changed.
// Conditions that are not variables are left alone (false).
bool setConditionValue(const TDataHandle& condition, bool value);
