#include "player/game/conditions.h"

#include "player/data/game_element_ids.h"

// Until combined conditions are evaluated, every condition answers its
// stored value.
bool evaluateCondition(const TDataHandle& condition) {
  if (condition.isEmpty()) return true;
  return condition.getBool(kElemConditionInitialValue);
}

bool setConditionValue(const TDataHandle& condition, bool value) {
  if (condition.isEmpty() || !condition.getBool(kElemConditionIsVariable)) return false;
  return condition.setBool(kElemConditionInitialValue, value);
}
