/*
 * Records a screen's way points, their neighbour links and its walk borders in the game being
 * built: points and links go through mGame, the borders straight onto mScreen.
 */
#include "tools/gamebuilder/way_points.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/element.h"
#include "tools/gamebuilder/game_builder.h"

TDataHandle TWayPointBuilder::add(const TPoint& position, int size) {
  TDataHandle point = mGame.create(table::kPoints, mScreen, kElemScreenPoints);
  point.setPoint(kElemPointPosition, position);
  point.setInt(kElemPointSize, size);
  return point;
}

void TWayPointBuilder::connect(const TDataHandle& a, const TDataHandle& b) {
  connectOneWay(a, b);
  connectOneWay(b, a);
}

void TWayPointBuilder::connectOneWay(const TDataHandle& a, const TDataHandle& b) {
  mGame.link(a, kElemPointRelations, b);
}

void TWayPointBuilder::setBorders(const std::vector<std::vector<TPoint>>& polygons) {
  std::vector<TPoint> points;
  for (const std::vector<TPoint>& polygon : polygons) {
    // A separator is added only once points exist, so two polygons of 3 points each give 7
    // entries.
    if (!points.empty()) points.emplace_back(kPolygonSeparator, kPolygonSeparator);
    points.insert(points.end(), polygon.begin(), polygon.end());
  }
  mScreen.setPointList(kElemScreenBorderPoints, points);
}
