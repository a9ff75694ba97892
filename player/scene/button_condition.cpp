// Apart from the other button helpers: the condition runs the game's
// interpreter, which the data side of the game does without.
#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/conditions.h"
#include "player/scene/button_helpers.h"

bool buttonConditionHolds(const TDataHandle& button) {
  return evaluateCondition(button.getLink(kElemButtonCondition)) != button.getBool(kElemButtonConditionNegate);
}
