// Border polygons of elements: how point lists become borders, and the hit
// test inside, outside, on edges and through vertices.
#include <gtest/gtest.h>

#include <vector>

#include "player/scene/element.h"
#include "player/scene/savegame_area.h"
#include "player/scene/way_geometry.h"

namespace {

const TPoint kSeparator(kPolygonSeparator, kPolygonSeparator);

std::vector<TPoint> points(std::initializer_list<TPoint> list) { return list; }

TEST(WayGeometry, OrientationAndOnlyProperCrossings) {
  EXPECT_EQ(orientation(0, 0, 10, 0, 5, 5), 1);
  EXPECT_EQ(orientation(0, 0, 10, 0, 5, -5), -1);
  EXPECT_EQ(orientation(0, 0, 10, 0, 20, 0), 0);
  // Far apart coordinates do not overflow into the wrong sign.
  EXPECT_EQ(orientation(-100000, -100000, 100000, -100000, 100000, 100000), 1);

  EXPECT_TRUE(segmentsIntersect(0, 0, 10, 10, 0, 10, 10, 0));
  EXPECT_FALSE(segmentsIntersect(0, 0, 10, 10, 10, 10, 20, 0));  // touching an end point
  EXPECT_FALSE(segmentsIntersect(0, 0, 10, 0, 5, 0, 20, 0));    // along each other
  EXPECT_FALSE(segmentsIntersect(0, 0, 10, 10, 5, 5, 5, 5));    // zero length
  EXPECT_FALSE(segmentsIntersect(0, 0, 10, 10, 20, 0, 30, -10));
}

TEST(ElementPolygon, EachPolygonStartsFlaggedAndIsClosedByItsFirstVertex) {
  TElement element;
  element.setPolygon(points({{0, 0}, {10, 0}, {10, 10}, kSeparator, {20, 0}, {30, 0}, {30, 10}}));
  const std::vector<TPolygonEdge>& border = element.getBorder();
  ASSERT_EQ(border.size(), 8u);
  const struct {
    int x, y;
    bool starts;
  } expected[] = {{0, 0, true},   {10, 0, false}, {10, 10, false}, {0, 0, false},
                  {20, 0, true}, {30, 0, false}, {30, 10, false}, {20, 0, false}};
  for (size_t i = 0; i < border.size(); ++i) {
    EXPECT_EQ(border[i].x, expected[i].x) << i;
    EXPECT_EQ(border[i].y, expected[i].y) << i;
    EXPECT_EQ(border[i].startsPolygon, expected[i].starts) << i;
  }
  EXPECT_EQ(element.getRect(), TRect(0, 0, 30, 10));
}

TEST(ElementPolygon, ALeadingSeparatorIsNoCornerOfTheRectangle) {
  TElement element;
  element.setPolygon(points({kSeparator, {10, 10}, {20, 10}, {20, 20}}));
  EXPECT_EQ(element.getRect(), TRect(10, 10, 20, 20));
  EXPECT_TRUE(element.containsPoint(TPoint(19, 11)));
  EXPECT_FALSE(element.containsPoint(TPoint(-5000, -5000)));
}

TEST(ElementPolygon, FewerThanThreePointsAreNoBorderAndTheRectangleIsInclusive) {
  TElement element;
  element.setPolygon(points({{10, 10}, {20, 20}}));
  EXPECT_TRUE(element.getBorder().empty());
  EXPECT_EQ(element.getRect(), TRect(-1, -1, -1, -1));
  EXPECT_FALSE(element.containsPoint(TPoint(15, 15)));

  // An element with a rectangle and no border is hit on the whole
  // rectangle, its right and bottom edges included.
  TMSavegameAreaRect area(TRect(10, 20, 109, 59));
  EXPECT_TRUE(area.containsPoint(TPoint(109, 59)));
  EXPECT_TRUE(area.containsPoint(TPoint(10, 20)));
  EXPECT_FALSE(area.containsPoint(TPoint(110, 59)));
  EXPECT_FALSE(area.containsPoint(TPoint(109, 60)));
}

// Two polygons of one element: a square with a V notch cut from below up
// to (230, 30), and a diamond.
class TwoPolygons : public testing::Test {
 protected:
  void SetUp() override {
    element.setPolygon(points({{200, 0}, {260, 0}, {260, 60}, {230, 30}, {200, 60}, kSeparator,
                               {350, 0}, {400, 50}, {350, 100}, {300, 50}}));
  }
  TElement element;
};

TEST_F(TwoPolygons, InsideOutsideEdgesAndVertices) {
  EXPECT_EQ(element.getRect(), TRect(200, 0, 400, 100));
  EXPECT_EQ(element.getInnerPoint(), TPoint(257, 1));
  const struct {
    TPoint p;
    bool inside;
  } cases[] = {
      {{210, 10}, true},    {{255, 50}, true},   {{230, 20}, true},  // the notched square
      {{230, 50}, false},   {{231, 59}, false},                      // inside its notch
      {{280, 30}, false},                                            // between the polygons
      {{350, 50}, true},    {{390, 50}, true},   {{310, 50}, true},  // the diamond
      {{310, 10}, false},   {{390, 90}, false},                      // beside the diamond
      {{230, 0}, true},     {{260, 30}, true},   {{215, 45}, true},  // on edges
      {{325, 25}, true},    {{375, 75}, true},
      {{230, 30}, true},    {{260, 60}, true},   {{200, 0}, true},   // on vertices
      {{300, 50}, true},    {{350, 100}, true},
      {{201, 1}, true},     {{399, 50}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(element.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
}

TEST_F(TwoPolygons, ASegmentThroughAVertexCountsOnceWhenItCrossesAndNotWhenItTouches) {
  // From (203, 59) in the notch the way to the inner point runs exactly
  // through the notch's apex, where the border passes from one side of
  // the way to the other: one crossing, the point is outside.
  EXPECT_EQ(element.crossingCount(TPoint(203, 59), element.getInnerPoint()), 1);
  EXPECT_FALSE(element.containsPoint(TPoint(203, 59)));
  // A horizontal way through the diamond's left and right vertices touches
  // the border there without passing it.
  EXPECT_EQ(element.crossingCount(TPoint(290, 50), TPoint(410, 50)), 2);
  EXPECT_EQ(element.crossingCount(TPoint(250, 100), TPoint(250, -10)), 2);
  // Along the top edge the way leaves the square where it came in.
  EXPECT_EQ(element.crossingCount(TPoint(190, 0), TPoint(270, 0)) % 2, 0);
}

TEST(ElementPolygon, WithoutAnInnerPointTheTestCountsTowardsTheOutside) {
  // A sliver so thin near its second corner that no point there lies
  // inside off its edges' lines.
  TElement element;
  element.setPolygon(points({{0, 0}, {100, 0}, {0, 3}}));
  EXPECT_EQ(element.getInnerPoint(), TPoint(-1, -1));
  EXPECT_TRUE(element.containsPoint(TPoint(10, 1)));
  EXPECT_TRUE(element.containsPoint(TPoint(60, 1)));
  EXPECT_FALSE(element.containsPoint(TPoint(60, 2)));
  EXPECT_FALSE(element.containsPoint(TPoint(99, 3)));
  EXPECT_TRUE(element.containsPoint(TPoint(95, 0)));  // on the border
}

TEST(ElementPolygon, AnInactiveElementIsNeverHit) {
  TElement element;
  element.setPolygon(points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_TRUE(element.containsPoint(TPoint(5, 5)));
  element.setActive(false);
  EXPECT_FALSE(element.containsPoint(TPoint(5, 5)));
}

}  // namespace
