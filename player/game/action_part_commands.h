#pragma once
#include "player/data/data_handle.h"

// Helpers of the control-flow and value commands that stand on their own.

// Comparison operators of the value test: 0 ==, 1 !=, 2 <=, 3 <, 4 >=,
// 5 >; any other operator passes.
bool compareValues(int a, int op, int b);

// The hover test of a block opener on the hovered object (empty when
// nothing is hovered): hoverTest 1 needs something hovered, 2 nothing;
// kindTest 1 needs an object that is not a fixture, 2 a fixture, 3 a
// person, anything else nothing more.
bool hoverTestPasses(const TDataHandle& hovered, int hoverTest, int kindTest);

// Both name the same object, or neither names one.
bool sameTarget(const TDataHandle& a, const TDataHandle& b);
