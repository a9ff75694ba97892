#include "player/game/conditions.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/log.h"

namespace {

// Walks a condition and its operands with a stack of its own, so that a
// chain of any length evaluates without deep recursion.  Conditions are
// looked at once: a value met again comes from the ones already known.
class TConditionWalk {
 public:
  // False when a condition on the path is met again (a cycle).
  bool run(const TDataHandle& root, bool& value) {
    Step step = open(root, value);
    while (step != Step::Cycle && !mPath.empty()) {
      TFrame& top = mPath.back();
      if (step == Step::Known) {
        (top.asked == 1 ? top.a : top.b) = value;
      }
      if (top.asked == 0) {
        top.asked = 1;
        step = open(*top.first, value);
      } else if (top.asked == 1) {
        top.asked = 2;
        step = open(*top.second, value);
      } else {
        value = combine(top);
        mKnown[top.condition->getEntry()] = value;
        mOnPath.erase(top.condition->getEntry());
        mPath.pop_back();
        step = Step::Known;
      }
    }
    return step != Step::Cycle;
  }

  const TDataHandle* repeated() const { return mRepeated; }

 private:
  enum class Step { Known, Opened, Cycle };

  // One combined condition whose operands are being evaluated.
  struct TFrame {
    const TDataHandle* condition;
    const TDataHandle* first;
    const TDataHandle* second;
    int asked = 0;  // operands asked for so far
    bool a = true;
    bool b = true;
  };

  // The value when it is known at once, else the condition joins the path.
  Step open(const TDataHandle& condition, bool& value) {
    if (condition.isEmpty()) {
      value = true;
      return Step::Known;
    }
    if (condition.getBool(kElemConditionIsVariable)) {
      value = condition.getBool(kElemConditionInitialValue);
      return Step::Known;
    }
    const auto known = mKnown.find(condition.getEntry());
    if (known != mKnown.end()) {
      value = known->second;
      return Step::Known;
    }
    if (!mOnPath.insert(condition.getEntry()).second) {
      mRepeated = &condition;
      return Step::Cycle;
    }
    mPath.push_back({&condition, &condition.getLink(kElemConditionCondition1),
                     &condition.getLink(kElemConditionCondition2)});
    return Step::Opened;
  }

  static bool combine(const TFrame& frame) {
    const TDataHandle& condition = *frame.condition;
    const bool a = condition.getBool(kElemConditionFalseCondition1) ? !frame.a : frame.a;
    const bool b = condition.getBool(kElemConditionFalseCondition2) ? !frame.b : frame.b;
    const int op = condition.getInt(kElemConditionOperator);
    bool result = op == 0 ? (a && b) : op == 1 ? (a || b) : a;
    // A missing operand leaves the other one alone.
    if (frame.first->isEmpty()) result = b;
    if (frame.second->isEmpty()) result = a;
    return condition.getBool(kElemConditionConditionReturn) ? !result : result;
  }

  std::vector<TFrame> mPath;
  std::unordered_set<const TDataEntry*> mOnPath;
  std::unordered_map<const TDataEntry*, bool> mKnown;
  const TDataHandle* mRepeated = nullptr;
};

}  // namespace

bool evaluateCondition(const TDataHandle& condition) {
  TConditionWalk walk;
  bool value = true;
  if (walk.run(condition, value)) return value;
  logLine("Condition " + condition.getName() + " leads back to condition " + walk.repeated()->getName() +
          "; it counts as true.");
  return true;
}

bool setConditionValue(const TDataHandle& condition, bool value) {
  if (condition.isEmpty() || !condition.getBool(kElemConditionIsVariable)) return false;
  if (condition.getBool(kElemConditionInitialValue) == value) return false;
  condition.setBool(kElemConditionInitialValue, value);
  return true;
}
