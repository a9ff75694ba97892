// The way search; compiled without contracting multiply and add, so that
// leg lengths, and with them the way chosen, are the same everywhere.
#include "player/scene/way_search.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"

TPoint gWayTargetPosition;

namespace {

constexpr size_t kInsertionSortLimit = 32;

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
  const size_t start = nodeOf(p);
  measureRemaining(start);
  const int64_t remaining = mNodes[start].remaining;
  mShortest = remaining == kUnreachable ? kUnreachable : runningLength + remaining;
  search(start);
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
  mNodes[node].record.getLinks(kElemPointRelations, kSortByOrder, mRelations);
  // By their distance to the target, sorted stably: neighbours as near to
  // the target as each other keep their object order, as
  // compareByTargetDistance orders them.
  mOrder.clear();
  const std::vector<TDataListEntry>& relations = mRelations.entries();
  for (size_t i = 0; i < relations.size(); ++i) {
    if (!relations[i].handle.isEmpty()) {
      mOrder.emplace_back(targetDistance(relations[i].handle.getPoint(kElemPointPosition)), i);
    }
  }
  const auto nearer = [](const std::pair<int64_t, size_t>& a, const std::pair<int64_t, size_t>& b) {
    return a.first < b.first;
  };
  if (mOrder.size() <= kInsertionSortLimit) {
    // A few: sorted in place, without the buffer stable_sort takes.
    for (size_t i = 1; i < mOrder.size(); ++i) {
      for (size_t j = i; j > 0 && nearer(mOrder[j], mOrder[j - 1]); --j) std::swap(mOrder[j], mOrder[j - 1]);
    }
  } else {
    std::stable_sort(mOrder.begin(), mOrder.end(), nearer);
  }
  const TPoint from = mNodes[node].position;
  const size_t first = mLinks.size();
  for (const auto& [distance, i] : mOrder) {
    const size_t index = nodeOf(relations[i].handle);
    mLinks.push_back({index, legLength(from, mNodes[index].position)});
  }
  mNodes[node].firstLink = first;
  mNodes[node].linkCount = mOrder.size();
  mNodes[node].expanded = true;
}

void TWaySearch::measureRemaining(size_t start) {
  // Forward: every record the start reaches.  The search ends at the
  // target, so the target's own relations are not needed.
  std::vector<size_t> pending{start};
  mNodes[start].reached = true;
  for (size_t next = 0; next < pending.size(); ++next) {
    const size_t node = pending[next];
    if (mNodes[node].record == mTarget) continue;
    if (!mNodes[node].expanded) expand(node);
    for (size_t i = 0; i < mNodes[node].linkCount; ++i) {
      const size_t linked = mLinks[mNodes[node].firstLink + i].node;
      if (mNodes[linked].reached) continue;
      mNodes[linked].reached = true;
      pending.push_back(linked);
    }
  }

  // Backward from the target over the same legs, the links turned round
  // and grouped by the record they lead to.  Records not expanded lie
  // beyond the start's reach and are never searched.
  struct TReverseLeg {
    size_t from;
    int leg;
  };
  const size_t count = mNodes.size();
  std::vector<size_t> firstInto(count + 1, 0);
  for (const TNeighbour& link : mLinks) ++firstInto[link.node + 1];
  for (size_t node = 0; node < count; ++node) firstInto[node + 1] += firstInto[node];
  std::vector<TReverseLeg> into(mLinks.size());
  std::vector<size_t> filled(firstInto.begin(), firstInto.end() - 1);
  for (size_t node = 0; node < count; ++node) {
    for (size_t i = 0; i < mNodes[node].linkCount; ++i) {
      const TNeighbour& link = mLinks[mNodes[node].firstLink + i];
      into[filled[link.node]++] = {node, link.leg};
    }
  }
  using TQueued = std::pair<int64_t, size_t>;
  std::vector<TQueued> heap;
  heap.reserve(count);
  std::priority_queue<TQueued, std::vector<TQueued>, std::greater<>> queue(std::greater<>(), std::move(heap));
  for (size_t node = 0; node < count; ++node) {
    mNodes[node].remaining = kUnreachable;
    if (mNodes[node].record == mTarget) {
      mNodes[node].remaining = 0;
      queue.push({0, node});
    }
  }
  while (!queue.empty()) {
    const auto [distance, node] = queue.top();
    queue.pop();
    if (distance != mNodes[node].remaining) continue;
    for (size_t i = firstInto[node]; i < firstInto[node + 1]; ++i) {
      const int64_t through = distance + into[i].leg;
      if (through < mNodes[into[i].from].remaining) {
        mNodes[into[i].from].remaining = through;
        queue.push({through, into[i].from});
      }
    }
  }
}

bool TWaySearch::cannotWin(const TNeighbour& next) const {
  const int64_t remaining = mNodes[next.node].remaining;
  if (remaining == kUnreachable) return true;
  const int64_t through = int64_t{mRunningLength} + next.leg + remaining;
  // A length the running length could not hold.
  if (through > INT_MAX) return true;
  // A way is kept only when it is shorter than the best so far.  Before
  // the first one, a way longer than the shortest would be replaced later.
  return mBestLength >= 0 ? through >= mBestLength : through > mShortest;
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
    // Every record searched was expanded when the distances were measured.
    for (size_t i = 0; i < mNodes[node].linkCount; ++i) {
      const TNeighbour next = mLinks[mNodes[node].firstLink + i];
      if (cannotWin(next)) continue;
      mRunningLength += next.leg;
      search(next.node);
      mRunningLength -= next.leg;
    }
  }
  mPath.pop_back();
  mNodes[node].onPath = false;
}
