// The way system: crossings and angles, borders, the perspective scale per
// row, planning ways through way points and walking them, and rebuilding
// outlines from rings of Point records.
#include "player/scene/way_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/float_steps.h"
#include "tests/scene/floor_walk.h"
#include "tests/scene/random_way_graph.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/way_points.h"

// Tests the geometry helpers, TWaySystem, accumulateSteps and buildPolygonFromPoints on small
// screens that the tests build themselves. WaySystemTest owns a game, one screen and a way system;
// a test adds way points and borders, calls place to have them read, and then asks for crossings,
// scales or ways, or walks with advance. Borders changed after place take effect through
// buildBorders. The scale table and the float steps are checked against plain loops, and the
// planned ways against Dijkstra's distances.
static void PrintTo(const TPoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace {

// As a destination this asks for a way to the target point itself, with no position beyond it. It
// is also what getDestination gives when nothing has been planned.
const TPoint kNone(-1, -1);

std::vector<TPoint> positionsOf(const std::vector<TDataHandle>& points) {
  std::vector<TPoint> positions;
  for (const TDataHandle& point : points) positions.push_back(point.getPoint(kElemPointPosition));
  return positions;
}

TEST(WayGeometry, OnlyProperCrossingsCount) {
  const struct {
    const char* what;
    int ax, ay, bx, by, cx, cy, dx, dy;
    bool crosses;
  } cases[] = {
      {"proper crossing", 0, 0, 10, 10, 0, 10, 10, 0, true},
      {"touching a vertex of the other", 0, 0, 10, 10, 10, 10, 20, 0, false},
      {"ending on the other's middle", 0, 0, 5, 5, 0, 10, 10, 0, false},
      {"through the other's end point", -5, 5, 5, 5, 0, 0, 0, 5, false},
      {"along an edge, overlapping", 0, 0, 10, 0, 5, 0, 20, 0, false},
      {"along an edge, the same", 0, 0, 10, 0, 0, 0, 10, 0, false},
      {"zero length", 0, 0, 10, 10, 5, 5, 5, 5, false},
      {"parallel", 0, 0, 10, 0, 0, 1, 10, 1, false},
      {"apart", 0, 0, 10, 10, 20, 0, 30, -10, false},
      {"far apart coordinates", -60000, -60000, 60000, 60000, -60000, 60000, 60000, -60000, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(segmentsIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy), c.crosses) << c.what;
    // Swapping the two segments must not change the answer, so a check that looks at just one
    // segment's end points would fail here.
    EXPECT_EQ(segmentsIntersect(c.cx, c.cy, c.dx, c.dy, c.ax, c.ay, c.bx, c.by), c.crosses) << c.what << ", swapped";
  }
  // Beyond about 23,000 a 32-bit cross product would wrap.
  EXPECT_EQ(orientation(0, 0, 50000, 0, 50000, 50000), 1);
  // The product 50000 * 50000 is 2,500,000,000, above the 32-bit limit of 2,147,483,647. A wrapped
  // product would turn the sign and with it the side reported.
  EXPECT_EQ(orientation(0, 0, 50000, 0, -50000, -50000), -1);
  // All three points lie on one diagonal, so the two products, 60000 * 90000 each, must cancel to
  // exactly 0.
  EXPECT_EQ(orientation(-30000, -30000, 30000, 30000, 60000, 60000), 0);
}

TEST(WayGeometry, AnglesAreDegreesCounterclockwiseOnTheScreen) {
  const struct {
    float dx, dy;
    int angle;
  } cases[] = {
      {1, 0, 360},  {10, 0, 360},    {1, 0.01f, 360}, {1, -0.01f, 0}, {0, -1, 90},    {0, 1, 270},
      {0, 0, 270},  {-1, 0, 180},    {3, -4, 53},     {-0.5f, 4, 262}, {100, 1, 360},  {100, -1, 0},
      {-100, 1, 180}, {-100, -1, 180},
      // The degree factor is a little below 180 / pi: diagonals fall just
      // short of 45 and are truncated towards zero.
      {1, -1, 44},  {-1, -1, 136},   {-1, 1, 224},    {1, 1, 316},
  };
  // The truncation applies to the angle off the horizontal, before the quadrant is added. (100, 1)
  // is 0.57 degrees below the right, which truncates to 0 and gives 360, not 359; (-100, -1) gives
  // 180 in the same way. (-0.5, 4) is 82.87 degrees off the left, so 180 + 82 = 262. No direction
  // at all counts as 270.
  for (const auto& c : cases) EXPECT_EQ(angleOf(c.dx, c.dy), c.angle) << c.dx << ", " << c.dy;
}

// A game with one screen whose way points and borders a test makes.
class WaySystemTest : public testing::Test {
 protected:
  TDataHandle newScreen() { return game.create(table::kScreens, game.game(), kElemScreenLinks); }
  // Reads the screen's points and borders as they are now, so call it after making them. The
  // result tells whether the screen has a border. With 0 rows there is no scale table, and the
  // scale is 100 wherever it is asked.
  bool place(const TPoint& position, int rows = 0) { return way.placeOnScreen(screen, position, rows); }

  // The order of these members matters: screen is created in game by newScreen, and points takes
  // both, so each must be constructed before the ones that use it.
  TGameBuilder game;
  TDataHandle screen = newScreen();
  TWayPointBuilder points{game, screen};
  TWaySystem way;
};

TEST_F(WaySystemTest, BordersArePolygonsClosedByTheirFirstVertex) {
  // Any point with the separator's x divides polygons.
  screen.setPointList(kElemScreenBorderPoints, {{0, 0}, {10, 0}, {10, 10}, {kPolygonSeparator, 7}, {20, 0},
                                                {30, 0}, {30, 10}, {kPolygonSeparator, kPolygonSeparator}, {50, 50}});
  EXPECT_TRUE(place(TPoint(0, 0)));
  const struct {
    int x, y;
    bool starts;
  } expected[] = {{0, 0, true},  {10, 0, false}, {10, 10, false}, {0, 0, false}, {20, 0, true},
                  {30, 0, false}, {30, 10, false}, {20, 0, false},  {50, 50, true}};
  // Each triangle gives four entries, its three vertices and the first one again. The single
  // vertex (50, 50) has nothing to close and stays one entry, which makes nine. startsPolygon
  // marks a vertex to which no edge leads from the entry before it.
  const std::vector<TPolygonEdge>& borders = way.getBorders();
  ASSERT_EQ(borders.size(), std::size(expected));
  for (size_t i = 0; i < borders.size(); ++i) {
    EXPECT_EQ(borders[i].x, expected[i].x) << i;
    EXPECT_EQ(borders[i].y, expected[i].y) << i;
    EXPECT_EQ(borders[i].startsPolygon, expected[i].starts) << i;
  }
  // No edge joins two polygons: the gap between (10, 10) and (20, 0) is open.
  EXPECT_FALSE(way.crossesBorder(TPoint(15, -5), TPoint(15, 20)));
  EXPECT_TRUE(way.crossesBorder(TPoint(5, -5), TPoint(5, 20)));
  // Starting at y 2, below the top edge, this segment can meet just the closing edge from (30, 10)
  // to (20, 0), at y 5. It shows that the polygon is really closed.
  EXPECT_TRUE(way.crossesBorder(TPoint(25, 2), TPoint(25, 20)));
}

TEST_F(WaySystemTest, FewerThanThreeBorderPointsAreNoBorder) {
  screen.setPointList(kElemScreenBorderPoints, {{0, 0}, {100, 0}});
  EXPECT_FALSE(place(TPoint(0, 0)));
  EXPECT_TRUE(way.getBorders().empty());
  // This segment would cut the line between the two points at (50, 0) if they were taken as an
  // edge.
  EXPECT_FALSE(way.crossesBorder(TPoint(50, -50), TPoint(50, 50)));
}

TEST_F(WaySystemTest, SegmentsOnlyTouchingTheBorderAreFree) {
  points.setBorders({{{100, 100}, {200, 100}, {200, 200}, {100, 200}}});
  place(TPoint(0, 0));
  EXPECT_TRUE(way.crossesBorder(TPoint(50, 150), TPoint(150, 150)));
  EXPECT_FALSE(way.crossesBorder(TPoint(50, 150), TPoint(100, 150)));  // ends on an edge
  EXPECT_FALSE(way.crossesBorder(TPoint(0, 0), TPoint(100, 100)));     // ends on a vertex
  EXPECT_FALSE(way.crossesBorder(TPoint(50, 100), TPoint(250, 100)));  // along an edge
  EXPECT_FALSE(way.crossesBorder(TPoint(80, 120), TPoint(120, 80)));   // touches a corner from outside
  // Through two corners the segment runs through the inside.
  EXPECT_TRUE(way.crossesBorder(TPoint(0, 0), TPoint(300, 300)));
  // The diagonal passes exactly through the vertices (100, 100) and (200, 200) and properly
  // crosses no edge. Counting proper crossings alone would call it free, so the inside has to be
  // judged as well, in either direction.
  EXPECT_TRUE(way.crossesBorder(TPoint(300, 300), TPoint(0, 0)));
}

// The demo's room: a floor border from row 330 to 475 and a crate's border
// in it, and way points round the crate, linked as a ring.
class FloorAndCrateTest : public WaySystemTest {
 protected:
  void SetUp() override {
    points.setBorders(
        {{{20, 330}, {1260, 330}, {1260, 475}, {20, 475}}, {{250, 370}, {390, 370}, {390, 430}, {250, 430}}});
    for (const TPoint& p : {TPoint(100, 400), TPoint(150, 460), TPoint(490, 460), TPoint(540, 400), TPoint(490, 335),
                            TPoint(150, 335)}) {
      ring.push_back(points.add(p));
    }
    // The remainder closes the ring: for the last of the six points, (5 + 1) % 6 links it to the
    // first.
    for (size_t i = 0; i < ring.size(); ++i) points.connect(ring[i], ring[(i + 1) % ring.size()]);
    // Placed last, so that the way system reads the finished borders and the complete ring.
    place(TPoint(100, 400));
  }
  std::vector<TDataHandle> ring;
};

TEST_F(FloorAndCrateTest, AWalkMayEndOnABorderLineAndGoOnOnlyToTheFloorsSide) {
  const struct {
    const char* what;
    TPoint from, to;
    bool crosses;
  } cases[] = {
      {"onto the floor's back edge", {540, 400}, {624, 330}, false},
      {"from the back edge up the wall", {624, 330}, {624, 250}, true},
      {"from the back edge back to the floor", {624, 330}, {624, 420}, false},
      {"from the wall to the floor", {624, 250}, {624, 420}, true},
      {"along the back edge", {100, 330}, {600, 330}, false},
      {"from a corner of the floor into the room", {20, 330}, {100, 400}, false},
      {"from a corner of the floor out", {20, 330}, {0, 300}, true},
      {"onto the crate's back edge", {320, 340}, {320, 370}, false},
      {"from the crate's back edge into the crate", {320, 370}, {320, 400}, true},
      {"from the crate's back edge back to the floor", {320, 370}, {320, 340}, false},
      {"through the crate's corners", {180, 340}, {460, 460}, true},
      {"onto a corner of the crate and on through it", {250, 370}, {390, 430}, true},
      {"touching the crate's corner from outside", {230, 390}, {270, 350}, false},
      {"along the crate's back edge", {200, 370}, {450, 370}, false},
      {"along the crate's left side", {250, 350}, {250, 450}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(way.crossesBorder(c.from, c.to), c.crosses) << c.what;
    // A segment is free or blocked as a whole, so walking it the other way must give the same
    // answer even where one end lies on a border line.
    EXPECT_EQ(way.crossesBorder(c.to, c.from), c.crosses) << c.what << ", backwards";
  }
  // The ways round the crate and every point's sight of the others stay.
  for (size_t i = 0; i < ring.size(); ++i) {
    const TPoint at = ring[i].getPoint(kElemPointPosition);
    // The legs pass close to the borders: the one from (490, 335) to (150, 335) runs between the
    // floor's back edge at 330 and the crate's at 370.
    EXPECT_FALSE(way.crossesBorder(at, ring[(i + 1) % ring.size()].getPoint(kElemPointPosition))) << i;
  }
}

TEST_F(FloorAndCrateTest, AWayPlannedFromTheFloorsEdgeTowardsTheWallEndsOnTheFloor) {
  const TPoint edge(624, 330);
  const TPoint wall(624, 250);
  place(edge);
  ASSERT_TRUE(way.crossesBorder(edge, wall));
  // Seen from the wall position, (490, 335) is about 159 pixels away and (540, 400) about 172, so
  // the first is the target point.
  ASSERT_TRUE(way.findWay(way.nearestPoint(wall), edge, wall));
  // The way point nearest to the wall is in sight of the edge and does not
  // see the wall: the way ends there.
  EXPECT_EQ(positionsOf(way.getWay()), (std::vector<TPoint>{{490, 335}}));
  EXPECT_TRUE(way.endsAtPoint());
  // Walked step by step, not jumped to its end, it stays on the floor.
  const TFloorShape floor({{{20, 330}, {1260, 330}, {1260, 475}, {20, 475}},
                           {{250, 370}, {390, 370}, {390, 430}, {250, 430}}});
  TPointF at(static_cast<float>(edge.x), static_cast<float>(edge.y));
  int angle = -1;
  int steps = 0;
  // The leg is about 134 pixels long, some 20 steps of 7. The limit makes a walk that does not
  // arrive fail on the final position instead of looping forever.
  for (bool arrived = false; !arrived && steps < 1000; ++steps) {
    arrived = way.advance(at, angle, 7.0f);
    EXPECT_TRUE(floor.onFloor(at.x, at.y)) << at.x << ", " << at.y;
  }
  EXPECT_EQ(at, TPoint(490, 335));
}

// Walking positions beside the slanted side of a floor drawn in
// perspective, a hundredth of a pixel on either side of it: the whole
// pixels below them all lie off the floor.
TEST_F(WaySystemTest, WalkingPositionsBesideASlantedSideAreJudgedWhereTheyLie) {
  points.setBorders({{{200, 300}, {440, 300}, {600, 470}, {40, 470}}});
  points.add(TPoint(320, 400));
  place(TPoint(320, 400));
  const TPoint click(330, 420);
  for (const int row : {350, 380, 411, 452}) {
    const double y = row + 0.25;
    // The left side runs from (200, 300) to (40, 470). At y 350.25 it stands at about x 152.71,
    // and both positions a hundredth beside it truncate to the pixel (152, 350), which is off the
    // floor because the side is at 152.94 on that row. Judging by whole pixels would therefore get
    // the inner position wrong.
    const float side = static_cast<float>(200.0 - 160.0 * (y - 300.0) / 170.0);
    const struct {
      float x;
      bool off;
    } cases[] = {{side + 0.01f, false}, {side - 0.01f, true}};
    for (const auto& c : cases) {
      const TPointF at(c.x, static_cast<float>(y));
      SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
      EXPECT_TRUE(way.isOffTheFloor(TPoint(static_cast<int>(at.x), static_cast<int>(at.y))));
      EXPECT_EQ(way.isOffTheFloor(at), c.off);
      EXPECT_EQ(way.crossesBorder(at, click), c.off);
      std::vector<TDataHandle> inSight;
      // The one way point lies on the floor, so it is reachable from the inner position and not
      // from the outer one, which the border cuts off.
      EXPECT_EQ(way.nearestReachablePoint(at, inSight).isEmpty(), c.off);
      // From beside the floor the way back is a step of a pixel or two.
      TPoint entry;
      ASSERT_EQ(way.findWayBack(at, entry), c.off);
      // An entry is given just for a position off the floor, so there is nothing more to check on
      // the inner side.
      if (!c.off) continue;
      EXPECT_FALSE(way.isOffTheFloor(entry));
      EXPECT_LT(std::hypot(entry.x - at.x, entry.y - at.y), 2.0);
      // The position found must be of use for walking on: from it the click is in sight, which it
      // was not from beside the floor.
      EXPECT_FALSE(way.crossesBorder(entry, click));
    }
  }
}

TEST_F(WaySystemTest, APersonPlacedExactlyOnAWayPointStandsOnIt) {
  points.add(TPoint(10, 10));
  const TDataHandle second = points.add(TPoint(20, 20));
  points.add(TPoint(20, 20));
  place(TPoint(20, 20));
  EXPECT_TRUE(way.isOnPoint());
  ASSERT_EQ(way.getWay().size(), 1u);
  // Two way points share this spot, and the one made first is taken. The way then holds just that
  // point.
  EXPECT_TRUE(way.getWay()[0] == second);

  place(TPoint(20, 21));
  EXPECT_FALSE(way.isOnPoint());
  // One pixel off is already not on the point, and placing again has dropped the way of the
  // earlier placement.
  EXPECT_TRUE(way.getWay().empty());
}

TEST_F(WaySystemTest, TheNearestPointIsTheFirstOfEquallyNearOnes) {
  place(TPoint(0, 0));
  // Without way points the answer is an empty handle, so a caller has to check it before use.
  EXPECT_TRUE(way.nearestPoint(TPoint(5, 5)).isEmpty());

  points.add(TPoint(100, 0));
  const TDataHandle left = points.add(TPoint(0, 10));
  points.add(TPoint(10, 0));
  place(TPoint(-1, -1));
  // (0, 10) and (10, 0) are both 10 away. The earlier one is kept, so a later point must be
  // strictly nearer to replace it.
  EXPECT_TRUE(way.nearestPoint(TPoint(0, 0)) == left);
  EXPECT_EQ(way.nearestPoint(TPoint(90, 0)).getPoint(kElemPointPosition), TPoint(100, 0));
}

// The perspective scale per row.
class ScaleTableTest : public WaySystemTest {
 protected:
  // The column is fixed at 0 because the scale depends on the row alone.
  int16_t at(int row) const { return way.getScaleAt(TPoint(0, row)); }
};

TEST_F(ScaleTableTest, TwoPointsGiveTheLineThroughThemClampedToOneAndTwoHundred) {
  points.add(TPoint(50, 100), 50);
  points.add(TPoint(70, 300), 100);
  place(TPoint(0, 0), 800);
  ASSERT_EQ(way.getScaleRows(), 800);
  // The step is (100 - 50 + 1) / (300 - 100 + 1) = 51 / 201, about 0.254, so row 0 gets 50 - 25.37
  // = 24.63, cut to 24. Row 694 reaches 199.97 and row 695 is clamped to 200. Rows -1 and 800 lie
  // outside the table and give 100.
  const struct {
    int row;
    int16_t scale;
  } rows[] = {{0, 24},    {99, 49},   {100, 50},  {200, 75},  {299, 100}, {300, 100},
              {301, 100}, {694, 199}, {695, 200}, {799, 200}, {-1, 100},  {800, 100}};
  for (const auto& r : rows) EXPECT_EQ(at(r.row), r.scale) << "row " << r.row;
}

TEST_F(ScaleTableTest, AThirdPointKeepsTheFirstStretchAccumulatedFromRowZero) {
  points.add(TPoint(50, 100), 50);
  points.add(TPoint(70, 300), 100);
  points.add(TPoint(10, 400), 120);
  place(TPoint(0, 0), 800);
  EXPECT_EQ(at(0), 24);
  // Added up from row 0, the float sum ends just short of 50 and is cut to 49. With two points
  // this row reads 50, because there the last stretch is filled again from its own first point
  // with the exact size.
  EXPECT_EQ(at(100), 49);
  EXPECT_EQ(at(300), 100);
  EXPECT_EQ(at(400), 120);
  // The step after the last point is 21 / 101, about 0.21, so row 401 has 120.21 and is still 120.
  EXPECT_EQ(at(401), 120);
}

TEST_F(ScaleTableTest, PointsWithoutSizeAndSecondPointsOnARowGiveNoScale) {
  points.add(TPoint(0, 100), -1);
  place(TPoint(0, 0), 480);
  // A size of -1 means the point has no size; with no sized point the whole table stays at 100.
  EXPECT_EQ(at(0), 100);
  EXPECT_EQ(at(479), 100);

  // One size: every row, unclamped; the second point on its row is ignored.
  points.add(TPoint(0, 200), 250);
  points.add(TPoint(5, 200), 30);
  place(TPoint(0, 0), 480);
  // A single size is used as it is, even above the limit of 200 that applies to stretches between
  // two points.
  EXPECT_EQ(at(0), 250);
  EXPECT_EQ(at(479), 250);

  const TDataHandle tiny = game.create(table::kPoints, screen, kElemScreenPoints);
  tiny.setPoint(kElemPointPosition, TPoint(0, 300));
  tiny.setInt(kElemPointSize, 0);
  place(TPoint(0, 0), 480);
  // Now rows 200 and 300 carry 250 and 0, so clamping sets in: row 200 is cut from 250 to 200. The
  // step is -249 / 101, about -2.47, and below row 300 the values are negative and become 1.
  EXPECT_EQ(at(200), 200);
  EXPECT_EQ(at(300), 1);  // values below 1 are 1
  EXPECT_EQ(at(479), 1);
}

TEST_F(ScaleTableTest, PointsOutsideTheRowsWriteOnlyTheRowsInside) {
  // From row -100 to row 1000 the step is 111 / 1101, about 0.101. After 100 rows above the table
  // the size of 10 has grown to 20.08, which is the 20 expected on row 0.
  points.add(TPoint(0, -100), 10);
  points.add(TPoint(0, 1000), 120);
  place(TPoint(0, 0), 300);
  // The first stretch starts at row 0 from the line through both points.
  EXPECT_EQ(at(0), 20);
  EXPECT_GT(at(299), at(0));
  EXPECT_EQ(way.getScaleRows(), 300);

  place(TPoint(0, 0), 0);
  EXPECT_EQ(way.getScaleRows(), 0);
  // An empty table must not be read; the scale falls back to 100.
  EXPECT_EQ(at(0), 100);
}

// count additions of step, one by one; a step that changes nothing ends
// them.
float stepByStep(float value, float step, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    const float next = value + step;
    // Once an addition leaves the value as it is, repeating it can change nothing, so stopping
    // gives the same float. This lets the case with 4,000,000,000 steps of 0 end at once, and also
    // stops a value that has overflowed to infinity.
    if (next == value) break;
    value = next;
  }
  return value;
}

TEST(FloatSteps, ARunOfStepsTakenAtOnceEndsOnTheFloatOfTheLoop) {
  // Many of these sit where rounding decides. 16777216 + 1 lies halfway between two floats and
  // rounds back to 16777216, so the value stands still. From 1, a step of 0.75 of the float
  // spacing moves by a whole spacing, so multiplying step by count would miss the loop's result.
  const struct {
    float value, step;
    uint64_t count;
  } cases[] = {
      {0.0f, 0.1f, 1000000},           {-749900.0f, 0.75f, 1000000},  {100.0f, -0.37f, 5000},
      {1.0f, 0x1.8p-24f, 100000},      {1.0f, 0x1.8p-23f, 100000},   {1.5f, 0x1p-24f, 1000},
      {-1.0f, 0x1.8p-24f, 30000000},   {50.0f, 2.5e-8f, 2000000000},  {16777216.0f, 1.0f, 10},
      {-3.0f, 0.001f, 20000},          {1e30f, 1e25f, 1000},          {3e38f, 1e37f, 100},
      {-1e-40f, 1e-41f, 100},          {0.0f, 0.0f, 4000000000ull},  {2.0f, -0x1p-22f, 12000000},
  };
  for (const auto& c : cases) {
    const float expected = stepByStep(c.value, c.step, c.count);
    const float got = accumulateSteps(c.value, c.step, c.count);
    // Compared by bytes, not by value, so that even 0 and -0 count as different.
    EXPECT_TRUE(std::memcmp(&expected, &got, sizeof got) == 0)
        << c.value << " + " << c.step << " x " << c.count << ": " << got << ", not " << expected;
  }
  // Values and steps of every size, ties to even among them.
  std::mt19937_64 random(20261218u);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int differing = 0;
  for (int i = 0; i < 20000; ++i) {
    float value = static_cast<float>(unit(random) * std::pow(10.0, static_cast<int>(random() % 12) - 3));
    float step = static_cast<float>(unit(random) * std::pow(10.0, static_cast<int>(random() % 10) - 6));
    // In every third round the value is a power of two and the step a small whole number times
    // one, so sums often fall exactly between two floats. Random fractions would seldom hit such
    // ties.
    if (i % 3 == 1) {
      value = std::ldexp(1.0f, static_cast<int>(random() % 20));
      step = std::ldexp(static_cast<float>(random() % 7 + 1), static_cast<int>(random() % 20) - 25);
      if (random() % 2) step = -step;
    }
    const uint64_t count = random() % 100000;
    const float expected = stepByStep(value, step, count);
    const float got = accumulateSteps(value, step, count);
    // Stops reporting after five differences but goes on counting them for the final check.
    if (std::memcmp(&expected, &got, sizeof got) != 0 && differing++ < 5) {
      ADD_FAILURE() << value << " + " << step << " x " << count << ": " << got << ", not " << expected;
    }
  }
  EXPECT_EQ(differing, 0);
}

// The scale table as a row-by-row loop over every stretch builds it: each
// stretch accumulated from its first row, however far above the table.  A
// step that no longer changes the value ends the loop above the table, as
// every later step would leave it too.
std::vector<int16_t> scalesRowByRow(const std::vector<std::pair<int, int>>& sizesByRow, int rows) {
  std::vector<int16_t> scales(static_cast<size_t>(std::max(rows, 0)), 100);
  // Writes the rows from first to last, as far as they lie in the table, and adds the step after
  // each row. A later call overwrites rows of an earlier one, so the order of the calls below is
  // part of the result.
  const auto fill = [&](int first, int last, float value, float step) {
    // A 64-bit row, because last may be the largest int, and counting past that in int would
    // overflow.
    for (int64_t row = first; row <= last && row < rows; ++row) {
      // Set to -1, the row passes the check below without a write and the loop goes on at row 0
      // with the same value. With the whole int range the step is 160001 / 4294967296, about
      // 0.00004, far too small to change -70000, so two billion rows are skipped.
      if (row < 0 && value + step == value) row = -1;
      if (row >= 0) {
        scales[static_cast<size_t>(row)] =
            value < 1.0f ? 1 : (value > 200.0f ? 200 : static_cast<int16_t>(value));
      }
      value = value + step;
    }
  };
  const auto stepOf = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    // Both differences count their ends, hence the + 1: sizes 50 and 100 on rows 100 and 300 give
    // 51 / 201. They are taken in 64 bits, as two rows at opposite ends of the int range are
    // further apart than int can hold.
    return static_cast<float>(int64_t{b.second} - a.second + 1) / static_cast<float>(int64_t{b.first} - a.first + 1);
  };
  const std::vector<std::pair<int, int>>& p = sizesByRow;
  const size_t n = p.size();
  // Needs at least two sizes, ordered by ascending row.
  const float firstStep = stepOf(p[0], p[1]);
  // The first stretch always begins at row 0, with the value the line through the first two points
  // has there, even when the first point lies elsewhere.
  fill(0, p[1].first, static_cast<float>(static_cast<double>(p[0].second) - static_cast<double>(p[0].first) * firstStep),
       firstStep);
  for (size_t k = 2; k < n; ++k) fill(p[k - 1].first, p[k].first, static_cast<float>(p[k - 1].second), stepOf(p[k - 1], p[k]));
  const float lastStep = stepOf(p[n - 2], p[n - 1]);
  // Fills the last stretch once more, from its first point's exact size. For three or more points
  // this repeats the loop's last round; for two it replaces the sums started at row 0.
  fill(p[n - 2].first, p[n - 1].first, static_cast<float>(p[n - 2].second), lastStep);
  fill(p[n - 1].first, rows - 1, static_cast<float>(p[n - 1].second), lastStep);
  return scales;
}

TEST_F(ScaleTableTest, WayPointsFarOffTheTableGiveTheRowsOfTheRowByRowLoop) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> sizesByRow;
    int rows;
  } cases[] = {
      {"one far above, one on the screen", {{-2000000000, 50}, {100, 100}}, 480},
      {"one far above growing fast", {{-2000000000, 1}, {100, 2000000000}}, 480},
      {"far above, shrinking", {{-1500000000, 200}, {300, 10}}, 480},
      {"both above the table", {{-2000000000, 30}, {-1000, 150}}, 480},
      {"three, two above", {{-2000000000, 10}, {-300, 120}, {200, 60}}, 480},
      {"a stretch above that changes all the way to row 0", {{-1000000, -749900}, {100, 175}}, 480},
      {"two such stretches", {{-3000000, -2000000}, {-1000000, -749900}, {100, 175}}, 480},
      {"near the table", {{-50, 20}, {60, 90}, {900, 150}}, 480},
      {"far below the table", {{100, 50}, {2000000000, 150}}, 480},
      {"one above, one far below", {{-2000000000, 50}, {2000000000, 150}}, 600},
      {"the whole int range", {{std::numeric_limits<int>::min(), -70000}, {std::numeric_limits<int>::max(), 90000}}, 480},
      {"a huge table", {{-1000000, 5}, {-999000, 199}, {700000, 50}}, 1000000},
  };
  for (const auto& c : cases) {
    TGameBuilder builder;
    const TDataHandle made = builder.create(table::kScreens, builder.game(), kElemScreenLinks);
    TWayPointBuilder madePoints(builder, made);
    // The case's pairs are row and size, and the column plays no part.
    for (const auto& [row, size] : c.sizesByRow) madePoints.add(TPoint(0, row), size);
    TWaySystem placed;
    placed.placeOnScreen(made, TPoint(0, 0), c.rows);
    const std::vector<int16_t> expected = scalesRowByRow(c.sizesByRow, c.rows);
    ASSERT_EQ(placed.getScaleTable().size(), expected.size()) << c.what;
    size_t differing = 0;
    size_t first = 0;
    for (size_t row = 0; row < expected.size(); ++row) {
      if (placed.getScaleTable()[row] == expected[row]) continue;
      // Remembers just the first differing row, which is enough to find the stretch that went
      // wrong.
      if (differing++ == 0) first = row;
    }
    EXPECT_EQ(differing, 0u) << c.what << ", first at row " << first;
  }
}

// Planning ways.  Way points P0 (100, 100) - P1 (200, 100) - P2 (300, 100)
// - P3 (300, 200) in a chain; a thin wall at x 250 from y 50 to 300
// stands between P1 and P2.
class FindWayTest : public WaySystemTest {
 protected:
  void SetUp() override {
    for (const TPoint& p : {TPoint(100, 100), TPoint(200, 100), TPoint(300, 100), TPoint(300, 200)}) {
      chain.push_back(points.add(p));
    }
    for (size_t i = 1; i < chain.size(); ++i) points.connect(chain[i - 1], chain[i]);
    // The relation from P1 to P2 leads straight through this wall. Planning follows relations
    // without testing them against the borders, so the wall limits just what can be seen from the
    // start and from the way points.
    walls.push_back({{250, 50}, {251, 50}, {251, 300}, {250, 300}});
  }
  // Writes the walls to the screen. A test may add more walls before it; after place, buildBorders
  // is needed as well.
  void build() { points.setBorders(walls); }
  std::vector<TPoint> wayPositions() const { return positionsOf(way.getWay()); }

  std::vector<TDataHandle> chain;
  std::vector<std::vector<TPoint>> walls;
};

TEST_F(FindWayTest, AnOffPointStartBeginsAtTheFarthestWayPointInSight) {
  build();
  const TPoint from(90, 150);
  place(from);
  ASSERT_FALSE(way.isOnPoint());
  ASSERT_TRUE(way.crossesBorder(from, TPoint(300, 100)));
  EXPECT_TRUE(way.findWay(chain[3], from, kNone));
  // From (90, 150) both P0 and P1 are in sight and P2 is hidden by the wall. P1 is further along
  // the way to P3, so P0 is left out.
  EXPECT_EQ(wayPositions(), (std::vector<TPoint>{{200, 100}, {300, 100}, {300, 200}}));
  EXPECT_TRUE(way.endsAtPoint());
  EXPECT_FALSE(way.isDirect());
  EXPECT_EQ(way.getIndex(), 0);
  EXPECT_EQ(way.getDestination(), TPoint(300, 200));
}

TEST_F(FindWayTest, AStartOnTheFirstWayPointDropsIt) {
  // This wall stands between P0 and P1, so P0 is the one way point in sight of the start. The
  // walker is already on it, so the way goes on with P1.
  walls.push_back({{150, 50}, {151, 50}, {151, 300}, {150, 300}});
  build();
  place(TPoint(0, 0));
  EXPECT_TRUE(way.findWay(chain[3], TPoint(100, 100), kNone));
  EXPECT_EQ(wayPositions(), (std::vector<TPoint>{{200, 100}, {300, 100}, {300, 200}}));
}

TEST_F(FindWayTest, TheFirstWayPointThatSeesTheDestinationEndsTheWay) {
  build();
  place(TPoint(90, 150));
  const struct {
    const char* what;
    TPoint destination;
    std::vector<TPoint> way;
  } cases[] = {
      {"beyond the wall", TPoint(320, 120), {{200, 100}, {300, 100}}},
      {"on the wall's line", TPoint(250, 120), {{200, 100}}},
      {"on the wall's far side line", TPoint(251, 120), {{200, 100}, {300, 100}}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(way.findWay(chain[3], TPoint(90, 150), c.destination)) << c.what;
    EXPECT_EQ(wayPositions(), c.way) << c.what;
    EXPECT_FALSE(way.endsAtPoint()) << c.what;
    EXPECT_EQ(way.getDestination(), c.destination) << c.what;
  }

  // No way point sees it: the way ends at the target point.
  walls.push_back({{310, 0}, {311, 0}, {311, 400}, {310, 400}});
  build();
  // The way system was placed before this wall was added and would otherwise still plan with the
  // old borders.
  way.buildBorders();
  EXPECT_TRUE(way.findWay(chain[3], TPoint(90, 150), TPoint(320, 150)));
  EXPECT_EQ(wayPositions(), (std::vector<TPoint>{{200, 100}, {300, 100}, {300, 200}}));
  EXPECT_TRUE(way.endsAtPoint());
  // As the wall at x 310 hides (320, 150) from every point of the way, the wish is replaced by the
  // target point's own position.
  EXPECT_EQ(way.getDestination(), TPoint(300, 200));
}

TEST_F(FindWayTest, WithoutAWayPointInSightTheOldWayStays) {
  build();
  place(TPoint(90, 150));
  ASSERT_TRUE(way.findWay(chain[3], TPoint(90, 150), kNone));
  const std::vector<TPoint> before = wayPositions();

  // A box around the start position.
  walls.push_back({{400, 400}, {500, 400}, {500, 500}, {400, 500}});
  build();
  way.buildBorders();
  EXPECT_FALSE(way.findWay(chain[0], TPoint(450, 450), kNone));
  // A refusal for want of a way point in sight comes before the old way is touched, so a walker
  // can go on with it.
  EXPECT_EQ(wayPositions(), before);
}

TEST_F(FindWayTest, AnUnreachableTargetLeavesNoWay) {
  const TDataHandle alone = points.add(TPoint(400, 400));
  build();
  place(TPoint(90, 150));
  // The lone point is hidden too: the line to it meets the wall at about y 279, above its end at
  // 300. Here way points are in sight but none leads to the target, so the old way is cleared,
  // unlike when no point is in sight.
  EXPECT_FALSE(way.findWay(alone, TPoint(90, 150), kNone));
  EXPECT_TRUE(way.getWay().empty());
  EXPECT_FALSE(way.findWay(alone, TPoint(90, 150), TPoint(95, 150)));
  EXPECT_FALSE(way.endsAtPoint());
}

TEST_F(FindWayTest, HeadingBackToThePointJustLeftTurnsStraightBack) {
  build();
  place(TPoint(100, 100));
  ASSERT_TRUE(way.isOnPoint());
  ASSERT_TRUE(way.findWay(chain[3], TPoint(100, 100), kNone));
  // A start on a way point keeps that point as the first of the way, which makes all four.
  EXPECT_EQ(way.getWay().size(), 4u);

  // Walk past P1 and on towards P2.
  TPointF position(100, 100);
  int angle = -1;
  // The step of 1000 is much longer than the leg of 100. The walk stops on P1 and the rest of the
  // step is lost, so no turn is skipped.
  EXPECT_FALSE(way.advance(position, angle, 1000));
  EXPECT_EQ(position, TPoint(200, 100));
  EXPECT_FALSE(way.advance(position, angle, 10));
  EXPECT_EQ(position, TPointF(210, 100));
  EXPECT_EQ(way.getIndex(), 2);

  EXPECT_TRUE(way.findWay(chain[0], TPoint(210, 100), kNone));
  // P0 is in sight along the row as well, yet the way leads through P1, the point just left, and
  // begins again at index 0.
  EXPECT_EQ(wayPositions(), (std::vector<TPoint>{{200, 100}, {100, 100}}));
  EXPECT_EQ(way.getIndex(), 0);
}

TEST_F(FindWayTest, StandingOnTheTargetIsNoWay) {
  build();
  place(TPoint(300, 200));
  EXPECT_FALSE(way.findWay(chain[3], TPoint(300, 200), kNone));
  // A further destination changes nothing: on the target point there is no way to plan.
  EXPECT_FALSE(way.findWay(chain[3], TPoint(300, 200), TPoint(250, 120)));
}

TEST_F(FindWayTest, AFailedPlanFromAWayPointLeavesAWaySystemThatPlansAgain) {
  const TDataHandle alone = points.add(TPoint(400, 400));
  build();
  place(TPoint(200, 100));
  ASSERT_TRUE(way.isOnPoint());
  EXPECT_FALSE(way.findWay(alone, TPoint(200, 100), kNone));
  ASSERT_TRUE(way.getWay().empty());
  ASSERT_TRUE(way.isOnPoint());
  // On a way point with no way: planned from the position instead.
  EXPECT_TRUE(way.findWay(chain[3], TPoint(200, 100), kNone));
  // P1 is left out because the walker stands on it.
  EXPECT_EQ(wayPositions(), (std::vector<TPoint>{{300, 100}, {300, 200}}));

  // A way system that was never placed has no points to plan with. It must refuse and give no
  // destination.
  TWaySystem fresh;
  EXPECT_FALSE(fresh.findWay(chain[3], TPoint(200, 100), kNone));
  EXPECT_EQ(fresh.getDestination(), kNone);
}

TEST_F(WaySystemTest, TheWayOfTheShortestTruncatedTotalWins) {
  // Target (8, 0).  Over (4, -3): two legs of 5, true length 10, found
  // first (its point is nearer the target).  The zigzag: eight legs of
  // 1.41, each counting 1, true length 11.3.
  const TDataHandle start = points.add(TPoint(0, 0));
  const TDataHandle target = points.add(TPoint(8, 0));
  const TDataHandle over = points.add(TPoint(4, -3));
  points.connect(start, over);
  points.connect(over, target);
  TDataHandle last = start;
  for (int i = 1; i < 8; ++i) {
    const TDataHandle step = points.add(TPoint(i, i % 2));
    points.connect(last, step);
    last = step;
  }
  // This last leg, from (7, 1) to (8, 0), counts 1 like the seven before it. The zigzag totals 8
  // and beats the 10 of the way over (4, -3), although it is longer in truth.
  points.connect(last, target);
  place(TPoint(0, 0));
  ASSERT_TRUE(way.findWay(target, TPoint(0, 0), kNone));
  const std::vector<TPoint> found = positionsOf(way.getWay());
  ASSERT_EQ(found.size(), 9u);
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(found[static_cast<size_t>(i)], TPoint(i, i % 2));
}

TEST_F(WaySystemTest, WaysOfEqualLengthKeepTheNeighboursObjectOrder) {
  // Two ways of equal length through points equally near the target: the
  // one through the neighbour made first is found first and kept.
  const TDataHandle start = points.add(TPoint(0, 0));
  const TDataHandle target = points.add(TPoint(20, 0));
  const TDataHandle up = points.add(TPoint(10, -10));
  const TDataHandle down = points.add(TPoint(10, 10));
  points.connect(start, up);
  points.connect(start, down);
  points.connect(up, target);
  points.connect(down, target);
  place(TPoint(0, 0));
  ASSERT_TRUE(way.findWay(target, TPoint(0, 0), kNone));
  // Each of the four legs is 14.14 long and counts 14, so both ways total 28. The second does not
  // replace the first, because it would have to be strictly shorter.
  EXPECT_EQ(positionsOf(way.getWay()), (std::vector<TPoint>{{0, 0}, {10, -10}, {20, 0}}));
}

TEST_F(WaySystemTest, ManyNeighboursEquallyNearKeepTheirObjectOrder) {
  // Forty way points on one spot between start and target: every way is
  // as long, so the first neighbour tried is walked, the first one made.
  const TDataHandle start = points.add(TPoint(0, 0));
  const TDataHandle target = points.add(TPoint(200, 0));
  std::vector<TDataHandle> between;
  // Forty, because common sorts use insertion for short ranges and keep ties in order there by
  // chance; with this many, an unstable sort would be likely to show.
  for (int i = 0; i < 40; ++i) {
    between.push_back(points.add(TPoint(100, 50)));
    points.connect(start, between.back());
    points.connect(between.back(), target);
  }
  place(TPoint(0, 0));
  ASSERT_TRUE(way.findWay(target, TPoint(0, 0), kNone));
  ASSERT_EQ(way.getWay().size(), 3u);
  EXPECT_TRUE(way.getWay()[1] == between.front());
}

// Walking.
TEST_F(WaySystemTest, ADirectWalkTurnsOnceAndSnapsToTheDestination) {
  place(TPoint(0, 0));
  way.setDestination(TPoint(10, 0));
  EXPECT_TRUE(way.isDirect());
  EXPECT_FALSE(way.endsAtPoint());
  EXPECT_EQ(way.getDestination(), TPoint(10, 0));
  TPointF position(0, 0);
  int angle = -1;
  EXPECT_FALSE(way.advance(position, angle, 4));
  EXPECT_EQ(angle, 360);
  EXPECT_EQ(position, TPointF(4, 0));
  // Reset to a value advance does not give, to see whether it writes the angle. It does so at the
  // start of a leg and leaves it alone while the leg goes on.
  angle = -1;
  EXPECT_FALSE(way.advance(position, angle, 4));
  EXPECT_EQ(angle, -1);  // the leg goes on
  // At x 8 just 2 pixels are left for a step of 4, so the position is set to the destination and
  // does not overshoot.
  EXPECT_TRUE(way.advance(position, angle, 4));
  EXPECT_EQ(position, TPointF(10, 0));

  way.setDestination(TPoint(13, 4));
  EXPECT_FALSE(way.advance(position, angle, 1));
  // The leg goes 3 right and 4 down, 53 degrees below the right, and 360 - 53 = 307. One pixel
  // along this leg of length 5 moves by (0.6, 0.8).
  EXPECT_EQ(angle, 307);
  EXPECT_FLOAT_EQ(position.x, 10.6f);
  EXPECT_FLOAT_EQ(position.y, 0.8f);
  // Five steps cover the leg. The bound below leaves room for one more, in case rounding keeps the
  // position just short of the end.
  int frames = 1;
  while (!way.advance(position, angle, 1)) ASSERT_LT(++frames, 7);
  EXPECT_EQ(position, TPointF(13, 4));

  // Standing at the destination already: arrived at once.
  way.setDestination(TPoint(13, 4));
  EXPECT_TRUE(way.advance(position, angle, 5));
  // A leg without length has no direction, and its angle is the 270 of angleOf(0, 0).
  EXPECT_EQ(angle, 270);
}

TEST_F(FindWayTest, AWayIsWalkedPointByPointAndThenStraightOn) {
  build();
  place(TPoint(90, 150));
  ASSERT_TRUE(way.findWay(chain[3], TPoint(90, 150), TPoint(320, 120)));
  ASSERT_EQ(wayPositions(), (std::vector<TPoint>{{200, 100}, {300, 100}}));
  TPointF position(90, 150);
  int angle = -1;
  std::vector<int> angles;
  bool arrived = false;
  for (int frame = 0; frame < 100 && !arrived; ++frame) {
    // Cleared in each frame, so that just the frames in which a new leg begins add an angle.
    angle = -1;
    arrived = way.advance(position, angle, 30);
    if (angle != -1) angles.push_back(angle);
  }
  ASSERT_TRUE(arrived);
  EXPECT_EQ(position, TPointF(320, 120));
  // One turn per leg: to (200, 100), to (300, 100), then the tail.
  EXPECT_EQ(angles, (std::vector<int>{24, 360, 316}));
  // The walk has gone past the last way point to a free position, so it ends off the points and
  // counts as a direct walk.
  EXPECT_FALSE(way.isOnPoint());
  EXPECT_TRUE(way.isDirect());
}

TEST_F(FindWayTest, AWayEndingAtAPointArrivesOnIt) {
  build();
  place(TPoint(90, 150));
  ASSERT_TRUE(way.findWay(chain[3], TPoint(90, 150), kNone));
  TPointF position(90, 150);
  int angle = -1;
  int frames = 0;
  while (!way.advance(position, angle, 40)) ASSERT_LT(++frames, 100);
  EXPECT_EQ(position, TPointF(300, 200));
  // The last leg goes straight down from (300, 100) to (300, 200).
  EXPECT_EQ(angle, 270);
  EXPECT_TRUE(way.isOnPoint());
}

TEST(WaySystem, AnEmptyWayIsArrivedAtWithoutMoving) {
  TWaySystem way;
  TPointF position(5, 5);
  int angle = 42;
  // Without a way there is nothing left to walk, so the walker counts as arrived, and position and
  // angle stay as the caller passed them.
  EXPECT_TRUE(way.advance(position, angle, 10));
  EXPECT_EQ(position, TPointF(5, 5));
  EXPECT_EQ(angle, 42);
  EXPECT_EQ(way.getDestination(), kNone);
}

// The way search against Dijkstra's shortest paths over the same leg
// lengths, on random graphs with one-way and two-way relations.
TEST_F(WaySystemTest, TheSearchFindsTheShortestWayOnRandomGraphs) {
  std::mt19937 random(20261215);
  int reachable = 0;
  for (int graph = 0; graph < 300; ++graph) {
    const TRandomWayGraph made = makeRandomWayGraph(game, random);
    const size_t n = made.nodes.size();
    const std::vector<TDataHandle>& nodes = made.nodes;
    const std::vector<TPoint>& at = made.at;
    const std::vector<std::vector<size_t>>& next = made.next;
    // Truncated like the legs of the search, since with exact lengths another way could be the
    // shortest.
    const auto leg = [&](size_t i, size_t j) {
      const double dx = at[j].x - at[i].x;
      const double dy = at[j].y - at[i].y;
      return static_cast<int>(std::sqrt(dx * dx + dy * dy));
    };
    std::vector<int64_t> distance(n, std::numeric_limits<int64_t>::max());
    using TQueued = std::pair<int64_t, size_t>;
    std::priority_queue<TQueued, std::vector<TQueued>, std::greater<>> queue;
    distance[0] = 0;
    queue.push({0, 0});
    while (!queue.empty()) {
      const auto [d, i] = queue.top();
      queue.pop();
      // Entries overtaken by a shorter distance stay in the queue and are passed over here.
      if (d != distance[i]) continue;
      for (size_t j : next[i]) {
        if (d + leg(i, j) < distance[j]) {
          distance[j] = d + leg(i, j);
          queue.push({distance[j], j});
        }
      }
    }

    TWaySystem graphWay;
    graphWay.placeOnScreen(made.screen, at[0], 0);
    ASSERT_TRUE(graphWay.isOnPoint());
    const bool found = graphWay.findWay(nodes[n - 1], at[0], kNone);
    const int64_t shortest = distance[n - 1];
    if (shortest == std::numeric_limits<int64_t>::max()) {
      // Where no chain of relations leads to the last node, the plan has to fail instead of giving
      // a partial way.
      EXPECT_FALSE(found) << "graph " << graph;
      continue;
    }
    ++reachable;
    ASSERT_TRUE(found) << "graph " << graph;
    const std::vector<TDataHandle>& walked = graphWay.getWay();
    ASSERT_TRUE(walked.front() == nodes[0]) << "graph " << graph;
    ASSERT_TRUE(walked.back() == nodes[n - 1]) << "graph " << graph;
    int64_t length = 0;
    for (size_t k = 1; k < walked.size(); ++k) {
      size_t i = 0;
      size_t j = 0;
      while (!(nodes[i] == walked[k - 1])) ++i;
      while (!(nodes[j] == walked[k])) ++j;
      // The step must follow a relation in its own direction, so a way that uses a one-way
      // relation backwards fails even if its length is right.
      ASSERT_NE(std::find(next[i].begin(), next[i].end(), j), next[i].end()) << "graph " << graph;
      length += leg(i, j);
    }
    // Compares the length and not the records, because several ways may be equally short.
    EXPECT_EQ(length, shortest) << "graph " << graph;
  }
  // Makes sure that enough graphs had a way, as the others test just the refusal.
  EXPECT_GT(reachable, 100);
}

// Outlines from rings of Point records.
class PointRingTest : public WaySystemTest {
 protected:
  TDataHandle record(int x, int y) { return points.add(TPoint(x, y)); }
  // One-way, so that a ring can be given missing or lopsided relations.
  void relate(const TDataHandle& p, std::initializer_list<TDataHandle> relations) {
    for (const TDataHandle& r : relations) points.connectOneWay(p, r);
  }
  // Corners (x, y), (x + 10, y), (x + 10, y + 10), each related to the
  // other two.
  std::vector<TDataHandle> triangle(int x, int y) {
    const std::vector<TDataHandle> corners{record(x, y), record(x + 10, y), record(x + 10, y + 10)};
    // For corner 0 the relations are corners 1 and 2, for corner 2 they are 0 and 1, so a walk can
    // go round either way.
    for (size_t i = 0; i < 3; ++i) relate(corners[i], {corners[(i + 1) % 3], corners[(i + 2) % 3]});
    return corners;
  }
  static TDataList listOf(std::initializer_list<TDataHandle> records) {
    TDataList list;
    for (const TDataHandle& r : records) list.add(r);
    return list;
  }
  // Filled beforehand, so that a result added to the old points instead of replacing them would
  // show.
  std::vector<TPoint> out{{99, 99}};
};

TEST_F(PointRingTest, ARingIsWalkedFromItsFirstRecordAgainstTheSecondRelation) {
  const TDataHandle a = record(0, 0);
  const TDataHandle b = record(10, 0);
  const TDataHandle c = record(10, 10);
  const TDataHandle d = record(0, 10);
  const TDataHandle odd = record(50, 50);
  relate(a, {b, d});
  relate(b, {a, c});
  relate(c, {b, d});
  relate(d, {c, a});
  relate(odd, {a});
  TDataList list = listOf({odd, a, b, c, d});
  EXPECT_TRUE(buildPolygonFromPoints(list, out));
  // odd comes first in the list but has a single relation, so the ring starts at a. From there it
  // goes to d, the second of a's relations, then over c to b, where the way back to a closes it.
  EXPECT_EQ(out, (std::vector<TPoint>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(buildPolygonFromPoints(list, out));
  EXPECT_TRUE(out.empty());
}

TEST_F(PointRingTest, ALonePointIsDroppedAndTheNextRingTaken) {
  // Related to itself and to a deleted record: a walk of one point.
  const TDataHandle lone = record(5, 5);
  const TDataHandle gone = record(6, 6);
  relate(lone, {lone, gone});
  gone.deleteObject();
  // The deleted record still counts as a relation, so lone looks like a ring's record with two
  // relations until it is walked.
  ASSERT_EQ(lone.getListSize(kElemPointRelations), 2);
  const std::vector<TDataHandle> first = triangle(0, 0);
  const std::vector<TDataHandle> second = triangle(100, 0);
  TDataList list = listOf({lone, first[0], first[1], first[2], second[0], second[1], second[2]});
  EXPECT_TRUE(buildPolygonFromPoints(list, out));
  EXPECT_EQ(out, (std::vector<TPoint>{{0, 0}, {10, 10}, {10, 0}}));
  // Each call takes one ring's records out of the list, so calling again gives the next ring until
  // the list is used up.
  EXPECT_TRUE(buildPolygonFromPoints(list, out));
  EXPECT_EQ(out, (std::vector<TPoint>{{100, 0}, {110, 10}, {110, 0}}));
  EXPECT_FALSE(buildPolygonFromPoints(list, out));

  TDataList nothing;
  EXPECT_FALSE(buildPolygonFromPoints(nothing, out));
}

TEST_F(PointRingTest, MalformedRingsEnd) {
  // A loop that misses the start, with a record that keeps the list from
  // running empty: the walk ends where it meets a record taken before.
  // Relations are read in the records' object order.
  const TDataHandle start = record(0, 0);
  const TDataHandle unrelated = record(99, 99);
  const TDataHandle b = record(10, 0);
  const TDataHandle c = record(20, 0);
  const TDataHandle d = record(30, 0);
  relate(start, {unrelated, b});
  relate(b, {c, d});
  relate(d, {b, c});
  relate(c, {d, b});
  relate(unrelated, {c});
  // start leads to b, its second relation after unrelated, b to d and d to c. The second relation
  // of c is d, where the walk came from, so it turns to b, which is already taken, and stops after
  // four points.
  TDataList list = listOf({start, b, c, d, unrelated});
  EXPECT_TRUE(buildPolygonFromPoints(list, out));
  EXPECT_EQ(out, (std::vector<TPoint>{{0, 0}, {10, 0}, {30, 0}, {20, 0}}));
  ASSERT_EQ(list.size(), 1u);
  // A record that the walk did not pass stays in the list for a later call.
  EXPECT_TRUE(list.at(0) == unrelated);

  // A loop among records outside the list: as many steps as it had records.
  const TDataHandle first = record(0, 100);
  const TDataHandle other = record(5, 100);
  const TDataHandle x = record(10, 100);
  const TDataHandle y = record(20, 100);
  const TDataHandle z = record(30, 100);
  relate(first, {x, y});
  relate(y, {z});
  relate(z, {x});
  relate(x, {y});
  relate(other, {x});
  list = listOf({first, other});
  EXPECT_TRUE(buildPolygonFromPoints(list, out));
  // The list held two records, so the walk ends after first and y, although y, z and x would lead
  // round for ever.
  EXPECT_EQ(out, (std::vector<TPoint>{{0, 100}, {20, 100}}));

  // A relation to a deleted record leads nowhere.
  const TDataHandle p = record(0, 200);
  const TDataHandle q = record(10, 200);
  const TDataHandle gone = record(20, 200);
  // gone was made last, so it stands second among the relations of both records, and the walk
  // still has to find its way from p to q.
  relate(p, {q, gone});
  relate(q, {gone, p});
  gone.deleteObject();
  list = listOf({p, q});
  EXPECT_TRUE(buildPolygonFromPoints(list, out));
  EXPECT_EQ(out, (std::vector<TPoint>{{0, 200}, {10, 200}}));
  EXPECT_TRUE(list.empty());
}

}  // namespace
