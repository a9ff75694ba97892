#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "player/data/data_handle.h"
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
    bool onPath = false;
    std::vector<TNeighbour> neighbours;
  };

  size_t nodeOf(const TDataHandle& record);
  void expand(size_t node);
  void search(size_t node);

  TDataHandle mTarget;
  int mBestLength;
  int mRunningLength = 0;
  bool mFound = false;
  std::vector<TNode> mNodes;
  std::unordered_map<const TDataEntry*, size_t> mIndex;
  std::vector<size_t> mPath;
  std::vector<TDataHandle> mWay;
};
