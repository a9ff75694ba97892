#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/geometry.h"

class TDataEntry;

// Position of the way point the running search heads for; the neighbour
// order reads it.  One search runs at a time, on the main thread.
extern TPoint gWayTargetPosition;

// Neighbour order of the way search: a before b when a is nearer to
// gWayTargetPosition, measured as |dx| + |dy|.
bool compareByTargetDistance(const TDataHandle& a, const TDataHandle& b);

// Depth-first branch-and-bound search through the way-point graph for the
// shortest chain of Point records to a target.  Each record's neighbours
// are read once per search and tried nearest to the target first, ties in
// their object order; a partial way that is not shorter than the best
// complete way found so far is abandoned.  Leg lengths are the distances
// between the points truncated to whole pixels.
//
// Before searching, one backward shortest-path pass over the records the
// start reaches gives every record its remaining distance to the target,
// in the same leg lengths.  A branch is then cut as soon as its running
// length plus that distance cannot beat the best way (or, before the first
// way, cannot be a shortest one).  The way found is the same as without
// the cut: the first of the shortest ways in the search's order.  Where
// many ways tie, as on a grid or along a corridor of pillars, the search
// no longer tries each of them.
class TWaySearch {
 public:
  // bestLength: the length to beat, -1 for none yet.
  TWaySearch(const TDataHandle& target, int bestLength);

  // Searches on from p with the way so far being runningLength long.
  void run(const TDataHandle& p, int runningLength);

  bool found() const { return mFound; }
  int bestLength() const { return mBestLength; }
  // The best way found, from the first record searched from to the target.
  const std::vector<TDataHandle>& way() const { return mWay; }

 private:
  struct TNeighbour {
    size_t node;
    int leg;
  };
  struct TNode {
    TDataHandle record;
    TPoint position;
    bool expanded = false;
    // Reached from a start searched from.
    bool reached = false;
    bool onPath = false;
    // Its neighbours, in the order they are tried: mLinks[firstLink] on.
    size_t firstLink = 0;
    size_t linkCount = 0;
    // Shortest length from here to the target, kUnreachable without a way.
    int64_t remaining = 0;
  };
  static constexpr int64_t kUnreachable = INT64_MAX;

  size_t nodeOf(const TDataHandle& record);
  void expand(size_t node);
  // Expands every record reachable from start, then sets each node's
  // remaining distance.
  void measureRemaining(size_t start);
  // True when a way on through next cannot be the one the search keeps.
  bool cannotWin(const TNeighbour& next) const;
  void search(size_t node);

  TDataHandle mTarget;
  int mBestLength;
  int mRunningLength = 0;
  // The shortest way's length from the start searched from, counting the
  // running length given to run.
  int64_t mShortest = kUnreachable;
  bool mFound = false;
  std::vector<TNode> mNodes;
  std::vector<TNeighbour> mLinks;
  std::unordered_map<const TDataEntry*, size_t> mIndex;
  std::vector<size_t> mPath;
  std::vector<TDataHandle> mWay;
  // Reused by each expansion.
  TDataList mRelations;
  std::vector<std::pair<int64_t, size_t>> mOrder;
};
