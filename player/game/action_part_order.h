#pragma once
#include <memory>
#include <vector>

#include "player/data/data_handle.h"

// The parts of an Action in the order they run.
using TActionParts = std::vector<TDataHandle>;

// The parts of the action sorted by their orders, as its part list gives
// them.  The sorted list is kept per action between calls: a call checks
// that the list holds the same parts with the same orders and sorts again
// only after a change.  The answer is shared, so a walk keeps the list it
// began with when one of its parts changes the action.  Never null.
std::shared_ptr<const TActionParts> actionPartsInOrder(const TDataHandle& action);

// Drops every kept order.
void forgetActionPartOrders();
