/*
 * Checks that a seed gives a fixed, known sequence, that randomNumber and a separate
 * TRandomGenerator agree on it, and that numbers stay between 0 and kRandomMax.
 */
#include "player/files/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> draw(int count) {
  std::vector<int> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(randomNumber());
  return numbers;
}

TEST(Random, RepeatsTheCRuntimeSequence) {
  // What rand() of the original runtime gives after srand(1) and srand(12345).
  resetRandomForTests();
  EXPECT_EQ(draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  seedRandom(12345);
  TRandomGenerator own(12345);
  const std::vector<int> shared = draw(3);
  // A braced list is evaluated from left to right, so the three next() calls keep the order of the
  // sequence.
  EXPECT_EQ(shared, (std::vector<int>{own.next(), own.next(), own.next()}));
  EXPECT_EQ(shared.front(), 7584);
  resetRandomForTests();
}

TEST(Random, NumbersStayWithinFifteenBitsAcrossTheWholeState) {
  TRandomGenerator generator(0xFFFFFFFFu);
  for (int i = 0; i < 10000; ++i) {
    const int number = generator.next();
    ASSERT_GE(number, 0);
    ASSERT_LE(number, kRandomMax);
  }
}

}  // namespace
