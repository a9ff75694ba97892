// The way search with its remaining-distance cut against the search as it
// was without it: the same ways, record for record, the same lengths and
// the same ties kept, on random graphs, grids, rows of diamonds, the
// demo's screens and the benchmark's screens.
#include "player/scene/way_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/way_screens.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/game/table_ids.h"
#include "tests/scene/random_way_graph.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/game_file_loader.h"

namespace {

// Compares TWaySearch with a plain depth-first reference search and, on graphs too large for that,
// with a way rebuilt from Dijkstra distances. expectSameWays takes every pair of a screen's points
// to expectSameWay, which runs both searches through searchWith and compares the found flag, the
// length and the records. searchWith sets the shared gWayTargetPosition first, as the order of
// neighbours depends on it. Lengths are sums of legs truncated to whole pixels, so (0, 0) to (1,
// 1) counts 1; the differences are taken in double so that far apart coordinates cannot overflow
// int.
int legLength(const TPoint& a, const TPoint& b) {
  const double dx = static_cast<double>(b.x) - static_cast<double>(a.x);
  const double dy = static_cast<double>(b.y) - static_cast<double>(a.y);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// The search as it was: depth first, neighbours nearest to the target
// first, cut only where the running length reaches the best way's.
class TUncutWaySearch {
 public:
  // A negative bestLength means there is no way to beat yet; otherwise just a strictly shorter way
  // is reported.
  TUncutWaySearch(const TDataHandle& target, int bestLength) : mTarget(target), mBestLength(bestLength) {}

  // runningLength is what was walked before p and counts towards the result. An empty start leaves
  // the search without a way and bestLength as it was given.
  void run(const TDataHandle& p, int runningLength) {
    if (p.isEmpty()) return;
    mRunningLength = runningLength;
    search(nodeOf(p));
  }

  bool found() const { return mFound; }
  int bestLength() const { return mBestLength; }
  const std::vector<TDataHandle>& way() const { return mWay; }

 private:
  struct TNeighbour {
    size_t node;
    int leg;
  };
  // Nodes refer to each other by index, not by pointer, because mNodes grows while the search
  // runs. expanded is set once the neighbours are read, so a node met again on another path does
  // not read and sort its relations a second time.
  struct TNode {
    TDataHandle record;
    TPoint position;
    bool expanded = false;
    bool onPath = false;
    std::vector<TNeighbour> neighbours;
  };

  size_t nodeOf(const TDataHandle& record) {
    // The index offered is the one the new node will get from push_back below. For a record seen
    // before, emplace changes nothing and the old index comes back.
    const auto [it, added] = mIndex.emplace(record.getEntry(), mNodes.size());
    if (added) {
      TNode node;
      node.record = record;
      node.position = record.getPoint(kElemPointPosition);
      mNodes.push_back(std::move(node));
    }
    return it->second;
  }

  void expand(size_t node) {
    TDataList relations;
    mNodes[node].record.getLinks(kElemPointRelations, kSortByOrder, relations);
    std::vector<TDataHandle> neighbours;
    for (const TDataListEntry& entry : relations.entries()) {
      if (!entry.handle.isEmpty()) neighbours.push_back(entry.handle);
    }
    // The comparison reads gWayTargetPosition, so that must hold the target's position by now. The
    // stable sort leaves equally distant neighbours in the order of their relations, which decides
    // the way that wins a tie.
    std::stable_sort(neighbours.begin(), neighbours.end(), compareByTargetDistance);
    // Collected in a local list and stored at the end: nodeOf may reallocate mNodes, and a
    // reference to this node's own list would then dangle.
    std::vector<TNeighbour> linked;
    for (const TDataHandle& neighbour : neighbours) {
      const size_t index = nodeOf(neighbour);
      linked.push_back({index, legLength(mNodes[node].position, mNodes[index].position)});
    }
    mNodes[node].neighbours = std::move(linked);
    mNodes[node].expanded = true;
  }

  // Extends the current path by one node and takes it off again on return. A node already on the
  // path is refused, which keeps cyclic graphs from recursing forever, while another path may
  // still pass through it later.
  void search(size_t node) {
    if (mNodes[node].onPath) return;
    mNodes[node].onPath = true;
    mPath.push_back(node);
    if (mNodes[node].record == mTarget) {
      // Strictly shorter, so of several ways with the same length the first one found is kept.
      if (mBestLength < 0 || mRunningLength < mBestLength) {
        mBestLength = mRunningLength;
        mFound = true;
        mWay.clear();
        for (size_t onWay : mPath) mWay.push_back(mNodes[onWay].record);
      }
    } else if (mBestLength < 0 || mRunningLength < mBestLength) {
      if (!mNodes[node].expanded) expand(node);
      for (size_t i = 0; i < mNodes[node].neighbours.size(); ++i) {
        // A copy, because the recursive call can grow mNodes and move the nodes, and the leg is
        // needed again afterwards to restore the running length.
        const TNeighbour next = mNodes[node].neighbours[i];
        // Equal is cut too: with a best way of 20, a running length of 15 and a leg of 5 could at
        // best tie, and ties do not replace the way.
        if (mBestLength >= 0 && mRunningLength + next.leg >= mBestLength) continue;
        mRunningLength += next.leg;
        search(next.node);
        mRunningLength -= next.leg;
      }
    }
    mPath.pop_back();
    mNodes[node].onPath = false;
  }

  TDataHandle mTarget;
  int mBestLength;
  int mRunningLength = 0;
  bool mFound = false;
  std::vector<TNode> mNodes;
  std::unordered_map<const TDataEntry*, size_t> mIndex;
  std::vector<size_t> mPath;
  std::vector<TDataHandle> mWay;
};

// Equality compares the records in order, so two different ways of the same length count as
// different. That is how a changed tie shows up.
struct TFound {
  bool found = false;
  int length = -1;
  std::vector<TDataHandle> way;
  bool operator==(const TFound&) const = default;
};

template <class TSearch>
TFound searchWith(const TDataHandle& start, const TDataHandle& target, int bestLength = -1, int runningLength = 0) {
  // Must come before run: both searches order neighbours by their distance to this shared
  // position, and a value left from an earlier target would change the order.
  gWayTargetPosition = target.getPoint(kElemPointPosition);
  TSearch search(target, bestLength);
  search.run(start, runningLength);
  return {search.found(), search.bestLength(), search.way()};
}

// A way as the indices of its records among the points, for messages.
std::string describe(const TFound& found, const std::vector<TDataHandle>& points) {
  std::ostringstream text;
  text << (found.found ? "found" : "none") << ", length " << found.length << ":";
  for (const TDataHandle& record : found.way) {
    const auto at = std::find(points.begin(), points.end(), record);
    text << " " << (at == points.end() ? -1 : at - points.begin());
  }
  return text.str();
}

// The search from start to target gives what the uncut search gives; with
// bounded also the searches with a way to beat or a way walked already.
// Answers 1 when there is a way.
int expectSameWay(const std::vector<TDataHandle>& points, const TDataHandle& start, const TDataHandle& target,
                  const std::string& what, bool bounded = false) {
  const TFound uncut = searchWith<TUncutWaySearch>(start, target);
  const TFound cut = searchWith<TWaySearch>(start, target);
  EXPECT_TRUE(cut == uncut) << what << ": " << describe(cut, points) << " where the uncut search gives "
                            << describe(uncut, points);
  if (!uncut.found) return 0;
  if (!bounded) return 1;
  // For a way of length 20 these are: beat 20, which finds nothing as 20 is not shorter; beat 21,
  // which finds it; no bound after 7 walked, which gives 27; and beat 27 after 7 walked, which
  // again finds nothing.
  const struct {
    int bestLength;
    int runningLength;
  } bounds[] = {{uncut.length, 0}, {uncut.length + 1, 0}, {-1, 7}, {uncut.length + 7, 7}};
  for (const auto& b : bounds) {
    const TFound uncutBounded = searchWith<TUncutWaySearch>(start, target, b.bestLength, b.runningLength);
    const TFound cutBounded = searchWith<TWaySearch>(start, target, b.bestLength, b.runningLength);
    EXPECT_TRUE(cutBounded == uncutBounded)
        << what << ", to beat " << b.bestLength << " after " << b.runningLength << ": " << describe(cutBounded, points)
        << " where the uncut search gives " << describe(uncutBounded, points);
  }
  return 1;
}

// Every pair of points; with bounded, the searches from the first point
// also with bounds.
int expectSameWays(const std::vector<TDataHandle>& points, const std::string& what, bool bounded = false) {
  // Counts the pairs that have a way. A point paired with itself counts as well, since the search
  // finds the target at once with length 0.
  int reached = 0;
  for (size_t from = 0; from < points.size(); ++from) {
    for (size_t to = 0; to < points.size(); ++to) {
      reached += expectSameWay(points, points[from], points[to],
                               what + ", from " + std::to_string(from) + " to " + std::to_string(to),
                               bounded && from == 0);
    }
  }
  return reached;
}

std::vector<TDataHandle> screenPoints(const TDataHandle& screen) {
  TDataList list;
  screen.getLinks(kElemScreenPoints, kSortByOrder, list);
  std::vector<TDataHandle> points;
  for (const TDataListEntry& entry : list.entries()) points.push_back(entry.handle);
  return points;
}

struct TRandomGraphKind {
  const char* name;
  TWayGraphLayout layout;
  int percentLinked;
  unsigned seed;
};

// Named in the test's name.
void PrintTo(const TRandomGraphKind& kind, std::ostream* out) { *out << kind.name; }

class RandomWayGraphs : public testing::TestWithParam<TRandomGraphKind> {};

TEST_P(RandomWayGraphs, GiveTheWaysOfTheUncutSearch) {
  const TRandomGraphKind& kind = GetParam();
  std::mt19937 random(kind.seed);
  TGameBuilder game;
  int reached = 0;
  for (int graph = 0; graph < 300; ++graph) {
    const TRandomWayGraph made = makeRandomWayGraph(game, random, kind.layout, kind.percentLinked);
    reached += expectSameWays(made.nodes, std::string(kind.name) + " graph " + std::to_string(graph), true);
  }
  // Keeps the test from passing on graphs that hardly link anything, where both searches would
  // agree on finding nothing.
  EXPECT_GT(reached, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    WaySearch, RandomWayGraphs,
    testing::Values(
        // The property test's graphs.
        TRandomGraphKind{"scattered", TWayGraphLayout::Scattered, 30, 20261215},
        TRandomGraphKind{"dense", TWayGraphLayout::Scattered, 60, 20261216},
        // Tied legs, tied neighbour distances and legs of length 0.
        TRandomGraphKind{"lattice", TWayGraphLayout::Lattice, 30, 20261217},
        TRandomGraphKind{"denseLattice", TWayGraphLayout::Lattice, 60, 20261218}),
    [](const testing::TestParamInfo<TRandomGraphKind>& info) { return std::string(info.param.name); });

TEST(WaySearch, GridsAndRowsOfDiamondsGiveTheWaysOfTheUncutSearch) {
  TGameBuilder game;
  for (int k = 2; k <= 6; ++k) {
    expectSameWays(buildGridScreen(game, k).points, std::to_string(k) + " x " + std::to_string(k) + " grid");
  }
  // Corner to corner, where the uncut search tries every way.
  for (int k = 7; k <= 8; ++k) {
    const std::vector<TDataHandle> points = buildGridScreen(game, k).points;
    // For k = 7 there are 49 points, and the corners are 0, 6, 42 and 48.
    const size_t corners[] = {0, static_cast<size_t>(k - 1), points.size() - static_cast<size_t>(k), points.size() - 1};
    for (size_t from : corners) {
      for (size_t to : corners) {
        expectSameWay(points, points[from], points[to],
                      std::to_string(k) + " x " + std::to_string(k) + " grid, corner " + std::to_string(from) +
                          " to " + std::to_string(to));
      }
    }
  }
  for (int n = 1; n <= 12; ++n) {
    expectSameWays(buildDiamondRowScreen(game, n).points, "row of " + std::to_string(n) + " diamonds");
  }
}

TEST(WaySearch, TheDemosScreensGiveTheWaysOfTheUncutSearch) {
  TAdventureDefinitionsRegistered registered;
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, DEMO_GAME_DIR "demo.qdt"));
  TDataList screens;
  game.getObjects(table::kScreens, screens, true);
  int reached = 0;
  for (const TDataListEntry& screen : screens.entries()) {
    reached += expectSameWays(screenPoints(screen.handle), "screen " + screen.handle.getName());
  }
  EXPECT_GT(reached, 10);
}

TEST(WaySearch, TheBenchmarksScreensGiveTheWaysOfTheUncutSearch) {
  TGameBuilder game;
  for (int wayPoints : {20, 30, 40}) {
    for (int vertices : {50, 500, 2000}) {
      const TWayScreen made = buildSceneryScreen(game, wayPoints, vertices, 20261215u);
      const std::string what =
          "scenery of " + std::to_string(wayPoints) + " points, " + std::to_string(vertices) + " vertices";
      // Equal to the square of the point count just when each point reaches every point, itself
      // included. For 20 points that is 400 pairs.
      EXPECT_EQ(expectSameWays(made.points, what), wayPoints * wayPoints) << what;
    }
  }
}

// The first of the shortest ways in the search's order, walked along the
// shortest remaining lengths: from each record, the first neighbour in
// the search's order through which a shortest way goes.  Holds where every
// leg is longer than 0.
std::vector<TDataHandle> firstShortestWay(const std::vector<TDataHandle>& points, const TDataHandle& start,
                                          const TDataHandle& target) {
  gWayTargetPosition = target.getPoint(kElemPointPosition);
  const auto indexOf = [&](const TDataHandle& record) {
    return static_cast<size_t>(std::find(points.begin(), points.end(), record) - points.begin());
  };
  // next keeps each record's neighbours in the order the search tries them; into holds the same
  // legs reversed, so that distances can be spread backwards from the target over one-way
  // relations too.
  std::vector<std::vector<std::pair<size_t, int>>> next(points.size());
  std::vector<std::vector<std::pair<size_t, int>>> into(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    TDataList relations;
    points[i].getLinks(kElemPointRelations, kSortByOrder, relations);
    std::vector<TDataHandle> ordered;
    for (const TDataListEntry& entry : relations.entries()) ordered.push_back(entry.handle);
    std::stable_sort(ordered.begin(), ordered.end(), compareByTargetDistance);
    for (const TDataHandle& neighbour : ordered) {
      const size_t j = indexOf(neighbour);
      const int leg = legLength(points[i].getPoint(kElemPointPosition), neighbour.getPoint(kElemPointPosition));
      next[i].push_back({j, leg});
      into[j].push_back({i, leg});
    }
  }
  std::vector<int64_t> remaining(points.size(), std::numeric_limits<int64_t>::max());
  using TQueued = std::pair<int64_t, size_t>;
  std::priority_queue<TQueued, std::vector<TQueued>, std::greater<>> queue;
  remaining[indexOf(target)] = 0;
  queue.push({0, indexOf(target)});
  while (!queue.empty()) {
    const auto [d, i] = queue.top();
    queue.pop();
    // A record is queued again whenever its distance drops. An entry that no longer matches the
    // stored distance is outdated and is skipped.
    if (d != remaining[i]) continue;
    for (const auto& [from, leg] : into[i]) {
      // The shorter distance is stored and queued in one expression, so the entry and remaining
      // agree until a still shorter way turns up.
      if (d + leg < remaining[from]) queue.push({remaining[from] = d + leg, from});
    }
  }
  std::vector<TDataHandle> way{start};
  size_t at = indexOf(start);
  while (!(points[at] == target)) {
    // A neighbour lies on a shortest way when its leg plus its own remaining length equals what
    // remains here: with 30 left, a leg of 10 to a record with 20 left fits. Unreached records are
    // ruled out first, as adding to the maximum would overflow. A leg of 0 could send this walk
    // back and forth without end.
    const auto on = std::find_if(next[at].begin(), next[at].end(), [&](const std::pair<size_t, int>& n) {
      return remaining[n.first] != std::numeric_limits<int64_t>::max() &&
             n.second + remaining[n.first] == remaining[at];
    });
    // Happens when the target cannot be reached from start; the empty way tells the caller.
    if (on == next[at].end()) return {};
    at = on->first;
    way.push_back(points[at]);
  }
  return way;
}

// Graphs far past what the uncut search can try: the way is the first of
// the shortest, from corner to corner and along the whole row.
TEST(WaySearch, LargeGridsAndLongRowsGiveTheFirstOfTheShortestWays) {
  TGameBuilder game;
  const auto expectFirstShortest = [](const std::vector<TDataHandle>& points, size_t from, size_t to,
                                      const std::string& what) {
    const std::vector<TDataHandle> expected = firstShortestWay(points, points[from], points[to]);
    // Ends just this lambda, so the remaining graphs are still tried.
    ASSERT_FALSE(expected.empty()) << what;
    const TFound cut = searchWith<TWaySearch>(points[from], points[to]);
    EXPECT_TRUE(cut.found && cut.way == expected) << what << ": " << describe(cut, points);
  };
  for (int k : {20, 40}) {
    const std::vector<TDataHandle> points = buildGridScreen(game, k).points;
    const size_t last = points.size() - 1;
    // For k = 20 the last index is 399 and corner is 19, so the way across runs from 19 to 380,
    // the other diagonal of the grid.
    const size_t corner = static_cast<size_t>(k - 1);
    const std::string what = std::to_string(k) + " x " + std::to_string(k) + " grid";
    expectFirstShortest(points, 0, last, what + ", corner to corner");
    expectFirstShortest(points, last, 0, what + ", back");
    expectFirstShortest(points, corner, last - corner, what + ", across");
  }
  for (int n : {60, 200}) {
    const std::vector<TDataHandle> points = buildDiamondRowScreen(game, n).points;
    expectFirstShortest(points, 0, points.size() - 1, "row of " + std::to_string(n) + " diamonds");
  }
}

}  // namespace
