/*
 * Reads a Button's record directly: a button is standard when its parent Bag's link points back at
 * it, and its texts go through getLanguageText on linked records.
 */
#include "player/scene/button_helpers.h"

#include "player/data/game_element_ids.h"
#include "player/game/languages.h"

bool isStandardCommandButton(const TDataHandle& button) {
  return button.getParent().getLink(kElemBagStandardCommand) == button;
}

std::string buttonNameText(const TDataHandle& button) {
  return button.isEmpty() ? std::string() : getLanguageText(button.getLink(kElemButtonName));
}

std::string buttonConjunctionText(const TDataHandle& button) {
  return button.isEmpty() ? std::string() : getLanguageText(button.getLink(kElemButtonConjunction));
}
