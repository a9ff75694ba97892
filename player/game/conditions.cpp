#include "player/game/conditions.h"

#include <string>

#include "player/data/game_element_ids.h"
#include "player/files/log.h"

namespace {

// Deeper than any combination a game builds by hand; only a cycle gets
// there.
constexpr int kMaxConditionDepth = 256;

struct TEvaluation {
  bool cut = false;
};

bool evaluate(const TDataHandle& condition, int depth, TEvaluation& evaluation) {
  if (condition.isEmpty()) return true;
  if (depth > kMaxConditionDepth) {
    evaluation.cut = true;
    return true;
  }
  if (condition.getBool(kElemConditionIsVariable)) return condition.getBool(kElemConditionInitialValue);

  const TDataHandle& first = condition.getLink(kElemConditionCondition1);
  const TDataHandle& second = condition.getLink(kElemConditionCondition2);
  bool a = evaluate(first, depth + 1, evaluation);
  // Once cut, the answer is fixed: the rest of the tree is not walked.
  if (evaluation.cut) return true;
  bool b = evaluate(second, depth + 1, evaluation);
  if (evaluation.cut) return true;
  if (condition.getBool(kElemConditionFalseCondition1)) a = !a;
  if (condition.getBool(kElemConditionFalseCondition2)) b = !b;

  const int op = condition.getInt(kElemConditionOperator);
  bool result = op == 0 ? (a && b) : op == 1 ? (a || b) : a;
  // A missing operand leaves the other one alone.
  if (first.isEmpty()) result = b;
  if (second.isEmpty()) result = a;
  return condition.getBool(kElemConditionConditionReturn) ? !result : result;
}

}  // namespace

bool evaluateCondition(const TDataHandle& condition) {
  TEvaluation evaluation;
  const bool result = evaluate(condition, 1, evaluation);
  if (evaluation.cut) {
    logLine("Condition " + condition.getName() + " refers to itself through more than " +
            std::to_string(kMaxConditionDepth) + " conditions; it counts as true.");
    return true;
  }
  return result;
}

bool setConditionValue(const TDataHandle& condition, bool value) {
  if (condition.isEmpty() || !condition.getBool(kElemConditionIsVariable)) return false;
  if (condition.getBool(kElemConditionInitialValue) == value) return false;
  condition.setBool(kElemConditionInitialValue, value);
  return true;
}
