#include "player/scene/button_helpers.h"

#include "player/data/game_element_ids.h"

bool isStandardCommandButton(const TDataHandle& button) {
  return button.getParent().getLink(kElemBagStandardCommand) == button;
}
