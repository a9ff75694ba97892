/*
 * Builds small graphs of condition records in a test document and checks what evaluateCondition
 * makes of them and what setConditionValue changes. A condition is either a variable, whose value
 * is its stored initial value, or a combination of up to two others with an operator and three
 * negation flags. Evaluation follows the links down to the variables; a link that leads back to a
 * condition still being evaluated ends it with a log line and true. The log is captured where
 * cycles matter, so a false alarm fails as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/conditions.h"
#include "player/game/table_ids.h"
#include "tests/game/game_document.h"
#include "tests/support/log_capture.h"

namespace {

class ConditionsTest : public ::testing::Test {
 protected:
  TDataHandle variable(bool value) {
    // Nothing marks the record as a variable, because a new condition already is one;
    // NewConditionIsAFalseVariable checks that default.
    TDataHandle c = document.create(table::kConditions, TDataHandle(), -1);
    c.setBool(kElemConditionInitialValue, value);
    return c;
  }
  // A combination of two conditions (either may be empty).
  TDataHandle combined(const TDataHandle& first, const TDataHandle& second, int op, bool negateFirst = false,
                       bool negateSecond = false, bool negateResult = false) {
    TDataHandle c = document.create(table::kConditions, TDataHandle(), -1);
    // Without this the record would stay a variable, and the links, operator and flags set below
    // would be ignored.
    c.setBool(kElemConditionIsVariable, false);
    c.setLink(kElemConditionCondition1, first);
    c.setLink(kElemConditionCondition2, second);
    c.setInt(kElemConditionOperator, op);
    c.setBool(kElemConditionFalseCondition1, negateFirst);
    c.setBool(kElemConditionFalseCondition2, negateSecond);
    c.setBool(kElemConditionConditionReturn, negateResult);
    return c;
  }
  TGameTestDocument document;
};

TEST_F(ConditionsTest, NewConditionIsAFalseVariable) {
  const TDataHandle c = document.create(table::kConditions, TDataHandle(), -1);
  EXPECT_TRUE(c.getBool(kElemConditionIsVariable));
  EXPECT_EQ(c.getInt(kElemConditionOperator), 0);
  EXPECT_FALSE(evaluateCondition(c));
}

// A missing operand drops out instead of counting as true or false. With only a negated true as
// the second operand, OR gives false; a missing first that counted as true would give true. With
// neither operand the result starts as true, and negating the first turns it into false.
TEST_F(ConditionsTest, CombinationsFollowOperatorNegationsAndMissingOperands) {
  const TDataHandle yes = variable(true);
  const TDataHandle no = variable(false);
  const TDataHandle none;
  // A variable ignores the negation flags.
  const TDataHandle negatedVariable = variable(true);
  negatedVariable.setBool(kElemConditionConditionReturn, true);
  negatedVariable.setBool(kElemConditionFalseCondition1, true);

  const struct {
    const char* name;
    TDataHandle condition;
    bool value;
  } cases[] = {
      {"empty handle", none, true},
      {"variable with negation flags", negatedVariable, true},
      {"AND", combined(yes, no, 0), false},
      {"AND of trues", combined(yes, yes, 0), true},
      {"OR", combined(yes, no, 1), true},
      {"OR of falses", combined(no, no, 1), false},
      {"first negated", combined(no, yes, 0, true), true},
      {"second negated", combined(yes, no, 0, false, true), true},
      {"result negated", combined(yes, yes, 0, false, false, true), false},
      {"operator 2 takes the first", combined(no, yes, 2), false},
      {"operator 2 takes the negated first", combined(no, yes, 2, true), true},
      {"only the second, negated, any operator", combined(none, yes, 1, false, true), false},
      {"only the first", combined(no, none, 0), false},
      {"neither", combined(none, none, 0), true},
      {"neither, first negated", combined(none, none, 1, true), false},
      {"nested", combined(combined(yes, no, 1), combined(no, none, 0, true), 0), true},
  };
  for (const auto& c : cases) EXPECT_EQ(evaluateCondition(c.condition), c.value) << c.name;
}

TEST_F(ConditionsTest, ACycleIsLoggedAndTrue) {
  // Both operands of Loop lead back to it.
  const TDataHandle no = variable(false);
  // The second operand stays empty until Loop exists; the link set below closes the circle.
  const TDataHandle a = combined(no, TDataHandle(), 0, false, false, true);
  a.setName("Back");
  const TDataHandle b = combined(a, a, 0);
  b.setName("Loop");
  a.setLink(kElemConditionCondition2, b);
  LogCapture log;
  EXPECT_TRUE(evaluateCondition(b));
  // Back is used as both operands, but the cycle is logged once. The first name is the condition
  // the evaluation began with, the second the one it came back to, which are the same here.
  EXPECT_EQ(log.all(), "Condition Loop leads back to condition Loop; it counts as true.\n");

  // A cycle further down makes the whole condition true, however the rest
  // would combine.
  const TDataHandle top = combined(variable(false), b, 0);
  top.setName("Top");
  log.clear();
  EXPECT_TRUE(evaluateCondition(top));
  EXPECT_EQ(log.all(), "Condition Top leads back to condition Loop; it counts as true.\n");
}

TEST_F(ConditionsTest, DeepAndSharedConditionsWithoutACycleEvaluateInFull) {
  LogCapture log;
  // A long chain, each link negating the one below: its value alternates
  // with the length.
  TDataHandle chain = variable(false);
  // 10000 negations are an even number, so false stays false, and one more gives true. The depth
  // also means that a limit on the nesting would show here.
  for (int i = 0; i < 10000; ++i) chain = combined(chain, TDataHandle(), 0, false, false, true);
  EXPECT_FALSE(evaluateCondition(chain));
  EXPECT_TRUE(evaluateCondition(combined(chain, TDataHandle(), 0, false, false, true)));

  // A condition used as both operands is no cycle; sixty such levels,
  // every other one negating, would be walked 2^60 times if every use
  // were walked anew.
  TDataHandle shared = variable(true);
  // AND or OR of a value with itself is that value, so only the negations at even i count: 30 of
  // them, which leaves true.
  for (int i = 0; i < 60; ++i) shared = combined(shared, shared, i % 2, false, false, i % 2 == 0);
  EXPECT_TRUE(evaluateCondition(shared));
  EXPECT_FALSE(evaluateCondition(combined(shared, shared, 1, true, true)));
  EXPECT_EQ(log.all(), "");
}

// The answer is true only if the stored value became a different one, so setting true twice
// answers true and then false.
TEST_F(ConditionsTest, SettingAnswersWhetherAVariableChanged) {
  const TDataHandle v = variable(false);
  EXPECT_TRUE(setConditionValue(v, true));
  EXPECT_TRUE(evaluateCondition(v));
  EXPECT_FALSE(setConditionValue(v, true));
  EXPECT_TRUE(setConditionValue(v, false));
  EXPECT_FALSE(evaluateCondition(v));

  const TDataHandle c = combined(v, TDataHandle(), 0);
  // A combination has no value of its own to set: the call answers false and leaves its stored
  // initial value untouched. An empty handle answers false too.
  EXPECT_FALSE(setConditionValue(c, true));
  EXPECT_FALSE(c.getBool(kElemConditionInitialValue));
  EXPECT_FALSE(setConditionValue(TDataHandle(), true));
}

}  // namespace
