#include "player/scene/point_ring.h"

#include <cstddef>
#include <unordered_set>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"

namespace {

using TEntrySet = std::unordered_set<const TDataEntry*>;

void removeFromList(TDataList& points, const TDataHandle& record, TEntrySet& remaining) {
  if (!points.find(record)) return;
  points.eraseCurrent();
  remaining.erase(record.getEntry());
}

// Drops the leading records that cannot be part of a ring; false when none
// is left.
bool dropLeadingNonRingRecords(TDataList& points, TEntrySet& remaining) {
  while (!points.empty() && points.at(0).getListSize(kElemPointRelations) != 2) {
    remaining.erase(points.at(0).getEntry());
    points.rewind();
    points.eraseCurrent();
  }
  return !points.empty();
}

// The record after current: its second relation, else its first; a
// missing relation, the record just left and the start lead nowhere.
TDataHandle nextOnRing(const TDataHandle& current, const TDataHandle& left, const TDataHandle& start) {
  TDataList relations;
  current.getLinks(kElemPointRelations, kSortByOrder, relations);
  const auto usable = [&](size_t i) {
    if (relations.size() <= i) return false;
    const TDataHandle& candidate = relations.at(i);
    return !candidate.isEmpty() && !(candidate == left) && !(candidate == start);
  };
  if (usable(1)) return relations.at(1);
  if (usable(0)) return relations.at(0);
  return TDataHandle();
}

}  // namespace

bool buildPolygonFromPoints(TDataList& points, std::vector<TPoint>& out) {
  out.clear();
  const size_t maxSteps = points.size();
  TEntrySet listed;
  for (const TDataListEntry& entry : points.entries()) listed.insert(entry.handle.getEntry());
  TEntrySet remaining = listed;
  while (true) {
    if (!dropLeadingNonRingRecords(points, remaining)) return false;
    const TDataHandle start = points.at(0);
    TDataHandle current = start;
    TDataHandle left;
    size_t steps = 0;
    bool walkEnded = false;
    while (!points.empty()) {
      removeFromList(points, current, remaining);
      TDataHandle next = nextOnRing(current, left, start);
      // A record that has already left the list closes a loop that misses
      // the start: the walk ends there, as it does after as many steps as
      // the list had records.
      if (!next.isEmpty() && listed.count(next.getEntry()) != 0 && remaining.count(next.getEntry()) == 0) {
        next = TDataHandle();
      }
      out.push_back(current.getPoint(kElemPointPosition));
      if (next.isEmpty() || ++steps >= maxSteps) {
        walkEnded = true;
        break;
      }
      left = current;
      current = next;
    }
    if (!walkEnded || out.size() != 1) return true;
    out.clear();
  }
}
