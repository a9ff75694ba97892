// The way search; compiled without contracting multiply and add, so that
// leg lengths, and with them the way chosen, are the same everywhere.
#include "player/scene/way_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"

TPoint gWayTargetPosition;

namespace {

int64_t targetDistance(const TPoint& p) {
  return std::llabs(int64_t{p.x} - gWayTargetPosition.x) + std::llabs(int64_t{p.y} - gWayTargetPosition.y);
}

int legLength(const TPoint& a, const TPoint& b) {
  const double dx = static_cast<double>(b.x) - static_cast<double>(a.x);
  const double dy = static_cast<double>(b.y) - static_cast<double>(a.y);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

bool compareByTargetDistance(const TDataHandle& a, const TDataHandle& b) {
  return targetDistance(a.getPoint(kElemPointPosition)) < targetDistance(b.getPoint(kElemPointPosition));
}

TWaySearch::TWaySearch(const TDataHandle& target, int bestLength) : mTarget(target), mBestLength(bestLength) {}

void TWaySearch::run(const TDataHandle& p, int runningLength) {
  if (p.isEmpty()) return;
  mRunningLength = runningLength;
  search(nodeOf(p));
}

size_t TWaySearch::nodeOf(const TDataHandle& record) {
  const auto [it, added] = mIndex.emplace(record.getEntry(), mNodes.size());
  if (added) {
    TNode node;
    node.record = record;
    node.position = record.getPoint(kElemPointPosition);
    mNodes.push_back(std::move(node));
  }
  return it->second;
}

void TWaySearch::expand(size_t node) {
  TDataList relations;
  mNodes[node].record.getLinks(kElemPointRelations, kSortByOrder, relations);
  std::vector<TDataHandle> neighbours;
  for (const TDataListEntry& entry : relations.entries()) {
    if (!entry.handle.isEmpty()) neighbours.push_back(entry.handle);
  }
  // Stable: neighbours as near to the target as each other keep their
  // object order, whatever the standard library's sort does with ties.
  std::stable_sort(neighbours.begin(), neighbours.end(), compareByTargetDistance);
  std::vector<TNeighbour> linked;
  linked.reserve(neighbours.size());
  for (const TDataHandle& neighbour : neighbours) {
    const size_t index = nodeOf(neighbour);
    linked.push_back({index, legLength(mNodes[node].position, mNodes[index].position)});
  }
  mNodes[node].neighbours = std::move(linked);
  mNodes[node].expanded = true;
}

void TWaySearch::search(size_t node) {
  if (mNodes[node].onPath) return;
  mNodes[node].onPath = true;
  mPath.push_back(node);
  if (mNodes[node].record == mTarget) {
    if (mBestLength < 0 || mRunningLength < mBestLength) {
      mBestLength = mRunningLength;
      mFound = true;
      mWay.clear();
      for (size_t onWay : mPath) mWay.push_back(mNodes[onWay].record);
    }
  } else if (mBestLength < 0 || mRunningLength < mBestLength) {
    if (!mNodes[node].expanded) expand(node);
    // By index: expanding a neighbour may grow mNodes.
    for (size_t i = 0; i < mNodes[node].neighbours.size(); ++i) {
      const TNeighbour next = mNodes[node].neighbours[i];
      if (mBestLength >= 0 && mRunningLength + next.leg >= mBestLength) continue;
      mRunningLength += next.leg;
      search(next.node);
      mRunningLength -= next.leg;
    }
  }
  mPath.pop_back();
  mNodes[node].onPath = false;
}
