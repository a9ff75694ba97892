#pragma once
// Calls the controller makes into the bags, the cursor layer and the
// interaction state.  Each uses the class's own operation where the class
// has it, and otherwise does what the class can do so far, so that the
// controller's input and services work with either.
#include <string>

#include "player/files/geometry.h"

namespace controller_calls {

// The bag is shown and the window point lies on it.
template <typename Bag>
bool bagContainsPoint(const Bag& bag, const TPoint& point) {
  if constexpr (requires { bag.containsPoint(point); }) {
    return bag.containsPoint(point);
  } else {
    if (!bag.isVisible()) return false;
    const TPoint& origin = bag.getOrigin();
    return point.x >= origin.x && point.y >= origin.y && point.x < origin.x + bag.getViewWidth() &&
           point.y < origin.y + bag.getViewHeight();
  }
}

// The bag's buttons and items let their pictures go.
template <typename Bag>
void unloadBag(Bag& bag) {
  if constexpr (requires { bag.unload(); }) bag.unload();
}

template <typename Bag>
void selectNextBagCommand(Bag& bag) {
  if constexpr (requires { bag.selectNextCommand(); }) bag.selectNextCommand();
}

template <typename Cursor>
bool cursorDragsItem(const Cursor& cursor) {
  if constexpr (requires { cursor.hasDraggedItem(); }) {
    return cursor.hasDraggedItem();
  } else {
    return !cursor.getDraggedItem().isEmpty();
  }
}

// The line shown beside the mouse.
template <typename Interaction>
std::string actionTextOf(const Interaction& interaction) {
  if constexpr (requires { interaction.getActionText(); }) {
    return interaction.getActionText();
  } else {
    return std::string();
  }
}

}  // namespace controller_calls
