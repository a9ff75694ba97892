// The perspective scale of a way system: one value in percent per screen
// row, interpolated between the rows of the way points that give a size.
// Single precision, accumulated row by row; the file is compiled without
// contracting multiply and add so that every row gets the same value on
// every machine.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "player/data/game_element_ids.h"
#include "player/scene/float_steps.h"
#include "player/scene/way_system.h"

namespace {

constexpr int16_t kFullScale = 100;

// One stretch of rows from first to last inclusive, starting at value and
// growing by step per row; rows outside the table are passed over.  The
// rows above the table still add their step, all taken at once.
void fillRows(std::vector<int16_t>& scales, int first, int last, float value, float step) {
  const int64_t rows = static_cast<int64_t>(scales.size());
  const int64_t end = std::min<int64_t>(last, rows - 1);
  // Nothing of it inside the table.
  if (end < 0 || first > end) return;
  int64_t row = first;
  if (row < 0) {
    value = accumulateSteps(value, step, static_cast<uint64_t>(-row));
    row = 0;
  }
  for (; row <= end; ++row) {
    int16_t stored;
    if (value < 1.0f) {
      stored = 1;
    } else if (value > 200.0f) {
      stored = 200;
    } else {
      stored = static_cast<int16_t>(value);
    }
    scales[static_cast<size_t>(row)] = stored;
    value = value + step;
  }
}

// Size change per row between two points, both differences plus one.
float stepBetween(const std::pair<const int, int>& a, const std::pair<const int, int>& b) {
  return static_cast<float>(int64_t{b.second} - a.second + 1) / static_cast<float>(int64_t{b.first} - a.first + 1);
}

}  // namespace

void TWaySystem::resetScaleTable(int rows) {
  mScales.assign(rows > 0 ? static_cast<size_t>(rows) : 0, kFullScale);
}

void TWaySystem::buildScaleTable(int rows) {
  resetScaleTable(rows);
  // Sizes by row; of two points on one row the first listed counts.
  std::map<int, int> sizes;
  for (const TDataListEntry& entry : mPoints.entries()) {
    const int size = entry.handle.getInt(kElemPointSize);
    if (size != -1) sizes.emplace(entry.handle.getPoint(kElemPointPosition).y, size);
  }
  if (sizes.empty()) return;
  if (sizes.size() == 1) {
    mScales.assign(mScales.size(), static_cast<int16_t>(sizes.begin()->second));
    return;
  }

  std::vector<std::pair<const int, int>*> points;
  for (auto& entry : sizes) points.push_back(&entry);
  const size_t n = points.size();

  // From row 0 down to the second point, on the line through the first two
  // extended upwards; the start is rounded once from double precision.
  const float firstStep = stepBetween(*points[0], *points[1]);
  const float firstValue = static_cast<float>(static_cast<double>(points[0]->second) -
                                              static_cast<double>(points[0]->first) * static_cast<double>(firstStep));
  fillRows(mScales, 0, points[1]->first, firstValue, firstStep);
  for (size_t k = 2; k < n; ++k) {
    fillRows(mScales, points[k - 1]->first, points[k]->first, static_cast<float>(points[k - 1]->second),
             stepBetween(*points[k - 1], *points[k]));
  }
  // The last two points once more: with two points only this starts the
  // stretch between them at exactly the first size.
  const std::pair<const int, int>& beforeLast = *points[n - 2];
  const std::pair<const int, int>& last = *points[n - 1];
  const float lastStep = stepBetween(beforeLast, last);
  fillRows(mScales, beforeLast.first, last.first, static_cast<float>(beforeLast.second), lastStep);
  // Below the last point the line goes on.
  fillRows(mScales, last.first, getScaleRows() - 1, static_cast<float>(last.second), lastStep);
}

int16_t TWaySystem::getScaleAt(const TPoint& point) const {
  if (point.y < 0 || point.y >= getScaleRows()) return kFullScale;
  return mScales[static_cast<size_t>(point.y)];
}
