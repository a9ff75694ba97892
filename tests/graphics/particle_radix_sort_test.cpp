// The depth order of particles: a radix sort over float bit patterns that
// keeps its order between calls.
#include "player/graphics/particle_radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

// Keys laid out with a stride, as the z of particle vertices.
std::vector<float> stridedKeys(const std::vector<float>& keys, int stride) {
  std::vector<float> block(keys.size() * static_cast<size_t>(stride), 777.0f);
  for (size_t i = 0; i < keys.size(); ++i) block[i * static_cast<size_t>(stride)] = keys[i];
  return block;
}

std::vector<int> orderOf(const TRadixSort& sort, int n) { return {sort.getOrder(), sort.getOrder() + n}; }

// The order std::stable_sort gives, as float offsets.
std::vector<int> stableOrder(const std::vector<float>& keys, int stride) {
  std::vector<int> index(keys.size());
  std::iota(index.begin(), index.end(), 0);
  std::stable_sort(index.begin(), index.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  for (int& i : index) i *= stride;
  return index;
}

TEST(RadixSort, SortsMixedSignsAndReturnsFloatOffsets) {
  const int stride = 5;
  const std::vector<float> block = stridedKeys({3.0f, -1.0f, 2.0f, -5.0f}, stride);
  TRadixSort sort;
  ASSERT_TRUE(sort.prepare(4, 4, stride));
  EXPECT_TRUE(sort.sort(block.data(), 4));
  EXPECT_EQ(orderOf(sort, 4), (std::vector<int>{15, 5, 10, 0}));
}

TEST(RadixSort, AnOrderStillSortedEndsAfterOnePassAndStaysAsItIs) {
  const int stride = 3;
  // Ascending in memory: nothing to do.
  std::vector<float> block = stridedKeys({-2.0f, 0.5f, 1.0f, 9.0f}, stride);
  TRadixSort sort;
  sort.prepare(8, 4, stride);
  EXPECT_FALSE(sort.sort(block.data(), 4));
  EXPECT_EQ(orderOf(sort, 4), (std::vector<int>{0, 3, 6, 9}));

  // Descending in memory: sorted once, then the order left from that sort
  // still holds after the keys move a little.
  block = stridedKeys({4.0f, 3.0f, 2.0f, 1.0f}, stride);
  EXPECT_TRUE(sort.sort(block.data(), 4));
  EXPECT_EQ(orderOf(sort, 4), (std::vector<int>{9, 6, 3, 0}));
  block = stridedKeys({4.1f, 3.1f, 2.1f, 1.1f}, stride);
  EXPECT_FALSE(sort.sort(block.data(), 4));
  EXPECT_EQ(orderOf(sort, 4), (std::vector<int>{9, 6, 3, 0}));
}

TEST(RadixSort, NegativeKeysLeadWithTheMostNegative) {
  struct Case {
    const char* what;
    std::vector<float> keys;
  };
  const Case cases[] = {
      {"all negative, one sign byte", {-1.5f, -1.25f, -1.75f, -1.0f}},
      {"all negative, several exponents", {-0.001f, -300.0f, -2.0f, -70000.0f, -0.5f}},
      {"negative and positive zero", {0.0f, -0.0f, -1.0f, 1.0f}},
      {"mixed magnitudes", {1e-30f, -1e30f, 5.0f, -5.0f, 1e30f, -1e-30f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.keys.size());
    const std::vector<float> block = stridedKeys(c.keys, 1);
    TRadixSort sort;
    sort.prepare(n, n, 1);
    sort.sort(block.data(), n);
    const std::vector<int> order = orderOf(sort, n);
    std::vector<float> sorted;
    for (int offset : order) sorted.push_back(block[static_cast<size_t>(offset)]);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    std::vector<float> expected = c.keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
  }
}

TEST(RadixSort, EqualPositiveKeysKeepTheirOrder) {
  const std::vector<float> keys = {2.0f, 1.0f, 2.0f, 1.0f, 2.0f, 0.5f, 1.0f};
  const int n = static_cast<int>(keys.size());
  const int stride = 7;
  const std::vector<float> block = stridedKeys(keys, stride);
  TRadixSort sort;
  sort.prepare(n, n, stride);
  ASSERT_TRUE(sort.sort(block.data(), n));
  EXPECT_EQ(orderOf(sort, n), stableOrder(keys, stride));
}

TEST(RadixSort, RandomKeysSortAsStdStableSortDoes) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> depth(-50.0f, 50.0f);
  std::uniform_int_distribution<int> level(0, 40);
  for (int n : {2, 3, 17, 256, 1000, 5000}) {
    SCOPED_TRACE(n);
    // Half the sets hold many equal positive keys, as particles emitted at
    // one point do.
    for (bool repeated : {false, true}) {
      std::vector<float> keys(static_cast<size_t>(n));
      for (float& key : keys) key = repeated ? static_cast<float>(level(random)) * 0.25f : depth(random);
      const std::vector<float> block = stridedKeys(keys, 10);
      TRadixSort sort;
      sort.prepare(5000, n, 10);
      sort.sort(block.data(), n);
      std::vector<int> order = orderOf(sort, n);
      const std::vector<int> expected = stableOrder(keys, 10);
      if (repeated) {
        EXPECT_EQ(order, expected);
      } else {
        std::vector<float> got, want;
        for (int offset : order) got.push_back(block[static_cast<size_t>(offset)]);
        for (int offset : expected) want.push_back(block[static_cast<size_t>(offset)]);
        EXPECT_EQ(got, want);
      }
      // Sorted once, the same keys end after the check.
      EXPECT_FALSE(sort.sort(block.data(), n));
    }
  }
}

TEST(RadixSort, PrepareResetsTheOrderOnlyWhenCountCapacityOrStrideChange) {
  LogCapture log;
  TRadixSort sort;
  EXPECT_FALSE(sort.prepare(0, 0, 5));
  EXPECT_TRUE(sort.prepare(10, 3, 5));
  EXPECT_EQ(log.all(), "Resize 10\n");
  EXPECT_EQ(orderOf(sort, 3), (std::vector<int>{0, 5, 10}));

  const std::vector<float> block = stridedKeys({3.0f, 2.0f, 1.0f}, 5);
  sort.sort(block.data(), 3);
  // The same capacity, count and stride keep the sorted order.
  EXPECT_FALSE(sort.prepare(10, 3, 5));
  EXPECT_EQ(orderOf(sort, 3), (std::vector<int>{10, 5, 0}));
  // A smaller capacity fits in the arrays; another count resets the order.
  EXPECT_TRUE(sort.prepare(4, 4, 5));
  EXPECT_EQ(orderOf(sort, 4), (std::vector<int>{0, 5, 10, 15}));
  EXPECT_EQ(sort.getCapacity(), 10);
  EXPECT_EQ(log.messages().size(), 1u);

  // Another stride makes new arrays, at least as large as the old ones.
  EXPECT_TRUE(sort.prepare(6, 2, 7));
  EXPECT_EQ(sort.getCapacity(), 10);
  EXPECT_EQ(sort.getStride(), 7);
  EXPECT_EQ(orderOf(sort, 2), (std::vector<int>{0, 7}));
  EXPECT_TRUE(log.contains("Resize 10\n"));
  EXPECT_EQ(log.messages().size(), 2u);
  // A larger capacity grows them.
  EXPECT_TRUE(sort.prepare(20, 2, 7));
  EXPECT_EQ(sort.getCapacity(), 20);
  EXPECT_TRUE(log.contains("Resize 20\n"));
}

}  // namespace
