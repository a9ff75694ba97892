/*
 * Builds screens of linked way points, together with walks to plan on them. Each builder creates a
 * screen object, adds points through a TWayPointBuilder, connects them and returns the handles
 * beside the walks. The scenery builder draws outlines, points and walks in turn from one seeded
 * generator, so an added or dropped draw shifts everything after it. It asks a TWaySystem which
 * straight lines cross a border, and keeps a union-find to end with one connected network.
 */
#include "bench/way_screens.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/way_system.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/way_points.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct TObstacle {
  TPoint centre;
  int radius;
};

// A closed outline of count vertices around centre, its radii jittered by
// a few percent.
std::vector<TPoint> jaggedEllipse(std::mt19937& random, const TPoint& centre, double rx, double ry, int count) {
  std::vector<TPoint> outline;
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * kPi * i / count;
    const double jitter = 0.97 + 0.06 * static_cast<double>(random() % 1000) / 1000.0;
    outline.emplace_back(centre.x + static_cast<int>(rx * jitter * std::cos(angle)),
                         centre.y + static_cast<int>(ry * jitter * std::sin(angle)));
  }
  return outline;
}

int64_t squaredDistance(const TPoint& a, const TPoint& b) {
  const int64_t dx = int64_t{a.x} - b.x;
  const int64_t dy = int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// A random point of the walkable area: inside the outline's inner part and
// clear of the obstacles.
TPoint walkablePoint(std::mt19937& random, const std::vector<TObstacle>& obstacles) {
  // Draws until a point fits, so the number of draws taken from random varies from call to call.
  while (true) {
    const TPoint p(60 + static_cast<int>(random() % 1160), 140 + static_cast<int>(random() % 520));
    const double ex = (p.x - 640) / 560.0;
    const double ey = (p.y - 400) / 250.0;
    if (ex * ex + ey * ey > 1.0) continue;
    bool clear = true;
    for (const TObstacle& o : obstacles) {
      // The jitter pushes an obstacle's vertices at most 3 percent out, well within the margin of
      // 25: radius 80 reaches about 82, and points nearer than 105 are refused.
      if (squaredDistance(p, o.centre) < int64_t{o.radius + 25} * (o.radius + 25)) clear = false;
    }
    if (clear) return p;
  }
}

// Halves the path while climbing: each visited entry is pointed at its grandparent. In a chain 3,
// 2, 1, 0 a search from 3 sets parent[3] to 1 and then reaches the root 0.
size_t findRoot(std::vector<size_t>& parent, size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

TWayScreen buildSceneryScreen(TGameBuilder& game, int wayPoints, int borderVertices, unsigned seed) {
  std::mt19937 random(seed);
  TWayScreen made;
  made.screen = game.create(table::kScreens, game.game(), kElemScreenLinks);
  TWayPointBuilder builder(game, made.screen);

  const std::vector<TObstacle> obstacles{{{360, 420}, 70}, {{640, 330}, 80}, {{920, 450}, 75}};
  // A quarter of the vertices is shared by the three obstacles and the outline takes the rest: 120
  // gives 10 each and 90. The floor of 3 keeps each border a polygon, so asking for fewer than 12
  // still gives 12.
  const int obstacleVertices = std::max(3, borderVertices / 4 / 3);
  const int outlineVertices = std::max(3, borderVertices - 3 * obstacleVertices);
  std::vector<std::vector<TPoint>> borders{jaggedEllipse(random, TPoint(640, 400), 620, 300, outlineVertices)};
  for (const TObstacle& o : obstacles) {
    borders.push_back(jaggedEllipse(random, o.centre, o.radius, o.radius, obstacleVertices));
  }
  builder.setBorders(borders);

  std::vector<TPoint> at;
  for (int i = 0; i < wayPoints; ++i) {
    at.push_back(walkablePoint(random, obstacles));
    made.points.push_back(builder.add(at.back(), 40 + at.back().y / 8));
  }
  TWaySystem sight;
  TDataList points;
  made.screen.getLinks(kElemScreenPoints, kSortByOrder, points);
  sight.setScreen(made.screen);
  sight.setPoints(points, TPoint(-1, -1));

  // Each point to its three nearest in sight; then the nearest pairs
  // between parts that are not yet joined, as a game maker closes gaps.
  const size_t n = at.size();
  std::vector<size_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  // Links the points in the game and merges their parts in one step, so that parent keeps matching
  // the links made.
  const auto join = [&](size_t i, size_t j) {
    builder.connect(made.points[i], made.points[j]);
    parent[findRoot(parent, i)] = findRoot(parent, j);
  };
  for (size_t i = 0; i < n; ++i) {
    std::vector<size_t> others;
    for (size_t j = 0; j < n; ++j) {
      if (j != i && !sight.crossesBorder(at[i], at[j])) others.push_back(j);
    }
    std::stable_sort(others.begin(), others.end(),
                     [&](size_t a, size_t b) { return squaredDistance(at[i], at[a]) < squaredDistance(at[i], at[b]); });
    for (size_t k = 0; k < others.size() && k < 3; ++k) {
      if (i < others[k]) join(i, others[k]);
    }
  }
  // Each round looks for the closest pair with one point in the part of point 0 and the other
  // outside it, by distance alone and without asking sight. The join brings at least one more
  // point in, so the loop ends, with bestI left at n once nothing is outside.
  while (true) {
    size_t bestI = n;
    size_t bestJ = n;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        if (findRoot(parent, i) != findRoot(parent, 0) || findRoot(parent, j) == findRoot(parent, 0)) continue;
        if (bestI == n || squaredDistance(at[i], at[j]) < squaredDistance(at[bestI], at[bestJ])) {
          bestI = i;
          bestJ = j;
        }
      }
    }
    if (bestI == n) break;
    join(bestI, bestJ);
  }

  // Walks across an obstacle, from positions that see a way point.
  while (made.walks.size() < 32) {
    const TPoint from = walkablePoint(random, obstacles);
    const TPoint destination = walkablePoint(random, obstacles);
    if (!sight.crossesBorder(from, destination)) continue;
    std::vector<TDataHandle> inSight;
    if (sight.nearestReachablePoint(from, inSight).isEmpty()) continue;
    made.walks.push_back({from, sight.nearestPoint(destination), destination});
  }
  return made;
}

TWayScreen buildGridScreen(TGameBuilder& game, int k) {
  TWayScreen made;
  made.screen = game.create(table::kScreens, game.game(), kElemScreenLinks);
  TWayPointBuilder builder(game, made.screen);
  const auto at = [](int column, int row) { return TPoint(40 + 40 * column, 40 + 40 * row); };
  for (int row = 0; row < k; ++row) {
    for (int column = 0; column < k; ++column) made.points.push_back(builder.add(at(column, row)));
  }
  // Relies on the points having been added row by row: with k = 4, column 3 of row 1 is index 7.
  const auto point = [&](int column, int row) { return made.points[static_cast<size_t>(row * k + column)]; };
  for (int row = 0; row < k; ++row) {
    for (int column = 0; column < k; ++column) {
      // Linking only to the right and downwards connects each neighbouring pair once, 12 links for
      // k = 3.
      if (column + 1 < k) builder.connect(point(column, row), point(column + 1, row));
      if (row + 1 < k) builder.connect(point(column, row), point(column, row + 1));
    }
  }
  made.walks.push_back({at(0, 0), point(k - 1, k - 1), TPoint(-1, -1)});
  return made;
}

TWayScreen buildDiamondRowScreen(TGameBuilder& game, int n) {
  TWayScreen made;
  made.screen = game.create(table::kScreens, game.game(), kElemScreenLinks);
  TWayPointBuilder builder(game, made.screen);
  TDataHandle on = builder.add(TPoint(20, 360));
  made.points.push_back(on);
  const TPoint start(20, 360);
  // The handle in on is the right end of the row so far and becomes the left end of the next
  // diamond. Each leg goes 20 across and 20 up or down, so both ways are equally long; n = 3 ends
  // at (140, 360).
  for (int i = 0; i < n; ++i) {
    const int x = 20 + 40 * i;
    const TDataHandle above = builder.add(TPoint(x + 20, 340));
    const TDataHandle below = builder.add(TPoint(x + 20, 380));
    const TDataHandle next = builder.add(TPoint(x + 40, 360));
    builder.connect(on, above);
    builder.connect(on, below);
    builder.connect(above, next);
    builder.connect(below, next);
    made.points.insert(made.points.end(), {above, below, next});
    on = next;
  }
  made.walks.push_back({start, on, TPoint(-1, -1)});
  return made;
}
