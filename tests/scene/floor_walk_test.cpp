// Walking on floors with slanted sides and obstacles, frame by frame through
// the controller: walks interrupted by new clicks, persons put off the
// floor, and a seeded sweep of floors, way points and clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/scene/floor_walk.h"
#include "tests/scene/scene_fixture.h"

static void PrintTo(const TPoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace {

// A room whose floor and way points a test lays, and its hero.
class FloorWalkTest : public SceneTest {
 protected:
  FloorWalkTest() {
    room = screen("Room");
    start = object(room, "Start", 0, TRect(0, 0, 9, 9), TPoint(320, 400));
    heroRecord = person("Hero", start);
    outfit(heroRecord, {0, 90, 180, 270});
  }
  void lay(const TFloorShape& shape) { room.setPointList(kElemScreenBorderPoints, shape.borderPoints()); }
  TDataHandle wayPoint(const TPoint& at) {
    const TDataHandle made = create(table::kPoints, room, kElemScreenPoints, "");
    made.setPoint(kElemPointPosition, at);
    made.setInt(kElemPointSize, -1);
    links[made.getEntry()];
    handles.push_back(made);
    return made;
  }
  void link(const TDataHandle& a, const TDataHandle& b) {
    links[a.getEntry()].add(b);
    links[b.getEntry()].add(a);
    a.setLinks(kElemPointRelations, links[a.getEntry()]);
    b.setLinks(kElemPointRelations, links[b.getEntry()]);
  }
  TPerson* makeHero() {
    makePersons();
    controller->getScreen().setRecord(room);
    // Out of the menu the controller walks its persons.
    controller->getScreen().activate();
    return personOf(heroRecord);
  }
  static std::string at(const TPointF& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

  TDataHandle room, start, heroRecord;
  std::map<const TDataEntry*, TDataList> links;
  std::vector<TDataHandle> handles;
};

// The floor of a room drawn in perspective: its left and right sides slant.
const TFloorShape kTrapezoid({{{200, 300}, {440, 300}, {600, 470}, {40, 470}}});
const TFloorShape kTrapezoidAndBox({{{200, 300}, {440, 300}, {600, 470}, {40, 470}},
                                    {{120, 380}, {160, 380}, {160, 440}, {120, 440}}});

// Where the trapezoid's left side runs at row y.
double leftSide(int y) { return 200.0 - 160.0 * (y - 300) / 170.0; }

TEST_F(FloorWalkTest, AClickAfterAWalkInterruptedNearASlantedSideIsWalkedToWithoutCrossingABorder) {
  const struct {
    const char* what;
    const TFloorShape& floor;
    TPoint placed;
    int firstRow, lastRow;
    // Whether the click at (330, 420) can be reached from near the side.
    bool reachable;
  } cases[] = {
      {"an open floor", kTrapezoid, {320, 400}, 305, 465, true},
      // Between the box and the side no way point is in sight.
      {"the corridor between a box and the side", kTrapezoidAndBox, {100, 455}, 390, 440, false},
  };
  const TPoint click(330, 420);
  link(wayPoint(TPoint(180, 410)), wayPoint(TPoint(320, 400)));
  TPerson* hero = makeHero();
  for (const auto& c : cases) {
    lay(c.floor);
    int offTheFloor = 0;
    int walks = 0;
    for (int walk = 0; walk < (c.lastRow - c.firstRow) / 2; ++walk, ++walks) {
      // Towards the side: the first whole point on the floor on a row,
      // interrupted a few pixels before it.
      const int row = c.firstRow + 2 * walk;
      const double before = 1.0 + walk % 4;
      const TPoint side(static_cast<int>(std::ceil(leftSide(row))), row);
      hero->placeOnScreen(room, c.placed, 270);
      TFloorWalkWatch watch(c.floor, *controller, *hero);
      hero->walkTo(side.x, side.y, true);
      for (int frame = 0; frame < 500 && hero->isWalking(); ++frame) {
        const TPointF& p = hero->getExactPosition();
        if (std::hypot(p.x - side.x, p.y - side.y) < before) break;
        ASSERT_TRUE(watch.frame(10)) << c.what << ", towards " << at(TPointF(side.x, side.y)) << ": " << watch.fault();
      }
      const TPoint rounded = hero->getPosition();
      if (c.floor.offFloor(rounded.x, rounded.y)) ++offTheFloor;
      const TPointF from = hero->getExactPosition();
      hero->walkTo(click.x, click.y, true);
      ASSERT_TRUE(watch.walkOut(20)) << c.what << ", from " << at(from) << ": " << watch.fault();
      if (c.reachable) {
        EXPECT_EQ(hero->getPosition(), click) << c.what << ", from " << at(from);
      }
      EXPECT_TRUE(c.floor.onFloor(hero->getExactPosition().x, hero->getExactPosition().y)) << c.what;
    }
    // The walks do stop where the whole pixels lie beside the floor.
    EXPECT_GT(offTheFloor, 0) << c.what << ", of " << walks;
  }
}

// Way points a few pixels inside a box's corners, as if laid round it a
// little too close, outnumber those on the floor; where no way point is in
// sight between the box and the side, the hero stands, linked or not.
TEST_F(FloorWalkTest, WayPointsInsideAnObstacleNeverWalkAnyoneOffTheFloorOrIntoIt) {
  std::vector<TDataHandle> inBox;
  for (const TPoint& p : {TPoint(123, 383), TPoint(157, 383), TPoint(157, 437), TPoint(123, 437)}) {
    inBox.push_back(wayPoint(p));
  }
  const TDataHandle near = wayPoint(TPoint(250, 350));
  const TDataHandle far = wayPoint(TPoint(400, 440));
  TPerson* hero = makeHero();
  lay(kTrapezoidAndBox);
  const TPoint click(200, 410);
  for (const bool linked : {false, true}) {
    if (linked) {
      // Round the box and on to the floor's way points.
      for (size_t i = 0; i < inBox.size(); ++i) link(inBox[i], inBox[(i + 1) % inBox.size()]);
      link(inBox[1], near);
      link(inBox[2], far);
      link(near, far);
    }
    for (const TPoint& put : {TPoint(113, 400), TPoint(100, 430), TPoint(118, 390)}) {
      hero->placeOnScreen(room, put, 270);
      TFloorWalkWatch watch(kTrapezoidAndBox, *controller, *hero);
      hero->walkTo(click.x, click.y, true);
      EXPECT_TRUE(watch.walkOut(20)) << (linked ? "linked" : "lone") << ", from " << at(TPointF(put.x, put.y)) << ": "
                                     << watch.fault();
      EXPECT_EQ(hero->getPosition(), put) << (linked ? "linked" : "lone");
    }
  }
}

// The way point nearest to the click does not see it, a lone one a little
// further does; the way to the nearest passes one that sees the click.
TEST_F(FloorWalkTest, AClickTheWayToTheNearestWayPointReachesIsWalkedTo) {
  // A notch from the top between the hero and the click, a small box
  // between the click and the way point nearest to it.
  const TFloorShape floor({{{0, 0}, {280, 0}, {280, 200}, {320, 200}, {320, 0}, {600, 0}, {600, 300}, {0, 300}},
                           {{525, 90}, {535, 90}, {535, 110}, {525, 110}}});
  const TDataHandle a = wayPoint(TPoint(100, 250));
  const TDataHandle b2 = wayPoint(TPoint(450, 250));
  const TDataHandle k = wayPoint(TPoint(560, 100));
  link(a, b2);
  link(b2, k);
  // Scales the rows, and is linked to nothing.
  wayPoint(TPoint(500, 170)).setInt(kElemPointSize, 100);
  TPerson* hero = makeHero();
  lay(floor);
  hero->placeOnScreen(room, TPoint(100, 100), 270);
  TFloorWalkWatch watch(floor, *controller, *hero);
  hero->walkTo(500, 100, true);
  EXPECT_EQ(hero->getWaySystem().getWay(), (std::vector<TDataHandle>{a, b2}));
  EXPECT_TRUE(watch.walkOut(20)) << watch.fault();
  EXPECT_EQ(hero->getPosition(), TPoint(500, 100));
}

// A floor for the sweep: a convex or concave outline with slanted sides
// round the middle of the room, and up to three obstacles inside it, apart
// from it and from each other.
TFloorShape randomFloor(std::mt19937& random, bool convex) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double rx = 160.0 + 130.0 * unit(random);
  const double ry = 70.0 + 90.0 * unit(random);
  const int corners = 4 + static_cast<int>(random() % 5);
  std::vector<std::vector<TPoint>> polygons(1);
  const double turn = unit(random);
  for (int i = 0; i < corners; ++i) {
    const double angle = (i + turn) * 2.0 * M_PI / corners;
    const double reach = convex ? 1.0 : 0.45 + 0.55 * unit(random);
    polygons[0].emplace_back(static_cast<int>(std::lround(320.0 + reach * rx * std::cos(angle))),
                             static_cast<int>(std::lround(300.0 + reach * ry * std::sin(angle))));
  }
  const TFloorShape outline(polygons);
  std::vector<std::pair<TPointF, double>> placed;
  const int obstacles = static_cast<int>(random() % 4);
  for (int tries = 0; tries < 200 && static_cast<int>(placed.size()) < obstacles; ++tries) {
    const TPointF centre(static_cast<float>(320.0 + rx * (2.0 * unit(random) - 1.0)),
                         static_cast<float>(300.0 + ry * (2.0 * unit(random) - 1.0)));
    const double radius = 12.0 + 25.0 * unit(random);
    if (!outline.wellInside(centre.x, centre.y, radius + 8.0)) continue;
    bool apart = true;
    for (const auto& [other, otherRadius] : placed) {
      if (std::hypot(centre.x - other.x, centre.y - other.y) < radius + otherRadius + 8.0) apart = false;
    }
    if (!apart) continue;
    placed.emplace_back(centre, radius);
    std::vector<TPoint> obstacle;
    const int sides = 3 + static_cast<int>(random() % 3);
    const double spin = unit(random);
    for (int i = 0; i < sides; ++i) {
      const double angle = (i + spin) * 2.0 * M_PI / sides;
      obstacle.emplace_back(static_cast<int>(std::lround(centre.x + radius * std::cos(angle))),
                            static_cast<int>(std::lround(centre.y + radius * std::sin(angle))));
    }
    polygons.push_back(obstacle);
  }
  return TFloorShape(polygons);
}

// A whole point of the room on the floor, well away from its lines.
TPoint pointOnTheFloor(std::mt19937& random, const TFloorShape& floor) {
  for (;;) {
    const TPoint p(static_cast<int>(random() % 640), static_cast<int>(random() % 480));
    if (floor.wellInside(p.x, p.y, 0.5)) return p;
  }
}

// A whole point on a border line or beside it, on either side: where a
// walk to it stops a rounding away from the floor's side.
TPoint pointByALine(std::mt19937& random, const TFloorShape& floor) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (;;) {
    const std::vector<TPoint>& polygon = floor.polygons()[random() % floor.polygons().size()];
    const size_t i = random() % polygon.size();
    const TPoint& a = polygon[i];
    const TPoint& b = polygon[(i + 1) % polygon.size()];
    const double t = unit(random);
    const TPoint p(static_cast<int>(std::lround(a.x + t * (b.x - a.x) + 3.0 * unit(random) - 1.5)),
                   static_cast<int>(std::lround(a.y + t * (b.y - a.y) + 3.0 * unit(random) - 1.5)));
    if (p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 480) return p;
  }
}

// Anywhere off the floor: inside an obstacle or beyond the outline.
TPoint pointOffTheFloor(std::mt19937& random, const TFloorShape& floor) {
  for (;;) {
    const TPoint p(static_cast<int>(random() % 640), static_cast<int>(random() % 480));
    if (floor.offFloor(p.x, p.y)) return p;
  }
}

// A whole point a few pixels inside the polygon's corner, towards its
// middle.
TPoint insideCorner(const std::vector<TPoint>& polygon, size_t corner, double by) {
  double cx = 0.0;
  double cy = 0.0;
  for (const TPoint& p : polygon) {
    cx += p.x;
    cy += p.y;
  }
  cx /= static_cast<double>(polygon.size());
  cy /= static_cast<double>(polygon.size());
  const TPoint& p = polygon[corner];
  const double length = std::hypot(cx - p.x, cy - p.y);
  return TPoint(static_cast<int>(std::lround(p.x + (cx - p.x) * by / length)),
                static_cast<int>(std::lround(p.y + (cy - p.y) * by / length)));
}

// Way points laid in four ways: on the floor and its corners only; with a
// stray one or two off the floor; with way points just inside the
// obstacles' corners, linked round them; with more way points off the
// floor than on it.  In the last two, way points are linked sparsely and
// some on the floor are linked to nothing.  Every click's walk is compared
// with the plain rules' walk: where that one keeps to the floor it is the
// walk taken.
TEST_F(FloorWalkTest, ASweepOfFloorsAndInterruptedWalksNeverLeavesTheFloorAndReachesEveryClickOnIt) {
  std::mt19937 random(20261217u);
  std::uniform_int_distribution<int> frameLength(5, 150);
  int reached = 0;
  int wentBack = 0;
  int keptPlain = 0;
  int plainReached = 0;
  for (int round = 0; round < 64; ++round) {
    SCOPED_TRACE("floor " + std::to_string(round));
    const int layout = round % 4;
    const TFloorShape floor = randomFloor(random, round % 2 == 0);
    for (const TDataHandle& old : handles) old.deleteObject();
    handles.clear();
    links.clear();
    lay(floor);
    std::vector<TDataHandle> linked;
    for (const std::vector<TPoint>& polygon : floor.polygons()) {
      for (const TPoint& corner : polygon) linked.push_back(wayPoint(corner));
    }
    for (int i = 0, n = 3 + static_cast<int>(random() % 4); i < n; ++i) {
      linked.push_back(wayPoint(pointOnTheFloor(random, floor)));
    }
    const bool sparse = layout >= 2;
    if (sparse) {
      // Scale points that nothing links to.
      for (int i = 0, n = 1 + static_cast<int>(random() % 2); i < n; ++i) {
        wayPoint(pointOnTheFloor(random, floor)).setInt(kElemPointSize, 60 + static_cast<int>(random() % 60));
      }
    }
    // Linked wherever they see each other across the floor; sparsely, one
    // in three.
    for (size_t i = 0; i < linked.size(); ++i) {
      for (size_t j = i + 1; j < linked.size(); ++j) {
        const TPoint a = linked[i].getPoint(kElemPointPosition);
        const TPoint b = linked[j].getPoint(kElemPointPosition);
        if (sparse && random() % 3 != 0) continue;
        if (floor.segmentOnFloor(TPointF(a.x, a.y), TPointF(b.x, b.y))) link(linked[i], linked[j]);
      }
    }
    if (layout == 1) {
      for (int i = 0, n = 1 + static_cast<int>(random() % 2); i < n; ++i) wayPoint(pointOffTheFloor(random, floor));
    }
    if (layout == 2) {
      for (size_t k = 1; k < floor.polygons().size(); ++k) {
        const std::vector<TPoint>& obstacle = floor.polygons()[k];
        std::vector<TDataHandle> round;
        for (size_t c = 0; c < obstacle.size(); ++c) {
          round.push_back(wayPoint(insideCorner(obstacle, c, 2.0 + static_cast<double>(random() % 4))));
        }
        for (size_t c = 0; c < round.size(); ++c) link(round[c], round[(c + 1) % round.size()]);
      }
    }
    if (layout == 3) {
      for (size_t i = 0, n = linked.size() + 1 + random() % 4; i < n; ++i) {
        wayPoint(pointOffTheFloor(random, floor));
      }
    }
    // The floor is certain where no way point stands off it.
    bool certain = true;
    for (const TDataHandle& made : handles) {
      const TPoint at = made.getPoint(kElemPointPosition);
      if (floor.offFloor(at.x, at.y)) certain = false;
    }
    TPerson* hero = round == 0 ? makeHero() : personOf(heroRecord);
    for (int episode = 0; episode < 4; ++episode) {
      // Put there by a script: on the floor, or now and then off it.
      const bool off = random() % 4 == 0;
      const TPoint put = off ? pointOffTheFloor(random, floor) : pointOnTheFloor(random, floor);
      hero->placeOnScreen(room, put, 270);
      TFloorWalkWatch watch(floor, *controller, *hero);
      for (int click = 0; click < 5; ++click) {
        const unsigned kind = random() % 10;
        const TPoint target = kind < 5   ? pointOnTheFloor(random, floor)
                              : kind < 8 ? pointByALine(random, floor)
                                         : pointOffTheFloor(random, floor);
        const TPointF from = hero->getExactPosition();
        std::string walk = "put at " + at(TPointF(put.x, put.y)) + ", click " + std::to_string(click) + " from " +
                           at(from) + " to " + at(TPointF(target.x, target.y));
        // Only where the floor is certain is a person off it walked
        // straight back.
        watch.placed(certain && floor.onFloor(target.x, target.y));
        const TPlainWalk plain = planPlainWalk(hero->getWaySystem(), hero->getPosition(), target);
        // From whole pixels: from between them the walk is judged where the
        // person is, not at the pixel it is drawn at.
        const bool whole = from == hero->getPosition();
        const bool plainRight =
            whole && plain.walks && floor.onFloor(from.x, from.y) && plainWalkOnFloor(floor, plain, from);
        hero->walkTo(target.x, target.y, true);
        walk += ", by";
        for (const TDataHandle& point : hero->getWaySystem().getWay()) {
          const TPoint p = point.getPoint(kElemPointPosition);
          walk += " " + at(TPointF(p.x, p.y));
        }
        walk += " to " + at(TPointF(hero->getWaySystem().getDestination().x, hero->getWaySystem().getDestination().y));
        if (plainRight) {
          ++keptPlain;
          if (plain.end == target) ++plainReached;
          EXPECT_TRUE(hero->isWalking()) << walk;
          EXPECT_EQ(hero->getWaySystem().getWay(), plain.way) << walk;
          EXPECT_EQ(hero->getWaySystem().getDestination(), plain.end) << walk;
        }
        // Walked out, or cut short by the next click after a few frames or
        // a few pixels before the target.
        const unsigned cut = click == 4 ? 0 : random() % 3;
        const int frames = cut == 1 ? static_cast<int>(random() % 40) : 5000;
        const double before = cut == 2 ? 0.5 + 4.5 * std::uniform_real_distribution<double>(0.0, 1.0)(random) : 0.0;
        for (int frame = 0; frame < frames && hero->isWalking(); ++frame) {
          const TPointF& p = hero->getExactPosition();
          if (std::hypot(p.x - target.x, p.y - target.y) < before) break;
          ASSERT_TRUE(watch.frame(frameLength(random))) << walk << ": " << watch.fault();
        }
        if (floor.offFloor(from.x, from.y) && floor.onFloor(hero->getExactPosition().x, hero->getExactPosition().y)) {
          ++wentBack;
        }
        if (cut != 0) continue;
        ASSERT_FALSE(hero->isWalking()) << walk;
        if (plainRight && plain.end == target) {
          EXPECT_EQ(hero->getPosition(), target) << walk;
        }
        // Every click on the floor is reached where the way points are
        // linked wherever they see each other, and, where the floor is not
        // certain, from the floor.
        if (floor.wellInside(target.x, target.y, 0.01) && !sparse && (certain || floor.onFloor(put.x, put.y))) {
          EXPECT_EQ(hero->getPosition(), target) << walk;
          EXPECT_EQ(hero->getExactPosition(), target) << walk;
          ++reached;
        }
      }
    }
  }
  // The sweep does walk to the floor's clicks, also from off it, and
  // compares many walks with the plain rules'.
  EXPECT_GT(reached, 50);
  EXPECT_GT(wentBack, 3);
  EXPECT_GT(keptPlain, 200);
  EXPECT_GT(plainReached, 100);
}

}  // namespace
