/*
 * Pins down the value rules of the geometry types: points on a rectangle's edges lie inside it, a
 * float point loses its fraction when assigned to an integer one, and text without a usable number
 * reads as 0.
 */
#include "player/files/geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, RectanglesAreInclusiveOnAllFourSides) {
  const TRect rect(10, 20, 30, 40);
  EXPECT_TRUE(rect.contains(TPoint(10, 20)));
  EXPECT_TRUE(rect.contains(TPoint(30, 40)));
  EXPECT_FALSE(rect.contains(TPoint(31, 40)));
  EXPECT_FALSE(rect.contains(TPoint(10, 19)));
  TRect moved = rect;
  moved.offset(TPoint(-10, 5));
  EXPECT_EQ(moved, TRect(0, 25, 20, 45));
}

TEST(Geometry, FloatPointsTruncateTowardZero) {
  TPoint p;
  // Rounding down would give -1 for -0.5 and -3 for -2.9.
  p = TPointF(-0.5f, 1.99f);
  EXPECT_EQ(p, TPoint(0, 1));
  p = TPointF(2.9f, -2.9f);
  EXPECT_EQ(p, TPoint(2, -2));
  TPointF f;
  f = TPoint(3, -4);
  EXPECT_TRUE(f == TPoint(3, -4));
  EXPECT_FALSE(TPointF(3.5f, -4.0f) == TPoint(3, -4));
}

TEST(Geometry, StringToIntReadsOneLeadingInteger) {
  struct Case {
    const char* text;
    int value;
  };
  // One past the largest int gives 0, not a clamped value, so 0 may also mean a failed read.
  for (const Case& c : {Case{"12abc", 12}, Case{" -7", -7}, Case{"abc", 0}, Case{"99999999999", 0}, Case{"", 0},
                        Case{"+5", 5}, Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1},
                        Case{"2147483648", 0}, Case{"\t42 7", 42}}) {
    EXPECT_EQ(stringToInt(c.text), c.value) << c.text;
  }
}
