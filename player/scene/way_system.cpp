#include "player/scene/way_system.h"

TPoint gWayTargetPosition;

int angleOf(float, float) { return 270; }

bool buildPolygonFromPoints(TDataList& points, std::vector<TPoint>& out) {
  out.clear();
  points.clear();
  return false;
}

bool TWaySystem::placeOnScreen(const TDataHandle& screen, const TPoint& position, int rows) {
  const bool hasBorders = setScreen(screen);
  TDataList points;
  setPoints(points, position);
  buildScaleTable(rows);
  return hasBorders;
}

bool TWaySystem::setScreen(const TDataHandle& screen) {
  mScreen = screen;
  return false;
}

void TWaySystem::setPoints(const TDataList& points, const TPoint&) {
  mPoints.assign(points);
  mWay.clear();
  mIndex = 0;
  mOnPoint = false;
  buildBorders();
}

void TWaySystem::buildBorders() { mBorders.clear(); }

void TWaySystem::resetScaleTable(int rows) { mScales.assign(rows > 0 ? static_cast<size_t>(rows) : 0, 100); }

void TWaySystem::buildScaleTable(int rows) { resetScaleTable(rows); }

int16_t TWaySystem::getScaleAt(const TPoint&) const { return 100; }

TDataHandle TWaySystem::nearestPoint(const TPoint&) const { return TDataHandle(); }

bool TWaySystem::crossesBorder(const TPoint&, const TPoint&) const { return false; }

TDataHandle TWaySystem::nearestReachablePoint(const TPoint&, std::vector<TDataHandle>& inSight) const {
  inSight.clear();
  return TDataHandle();
}

void TWaySystem::searchWay(const TDataHandle&) {}

bool TWaySystem::findWay(const TDataHandle&, const TPoint&, const TPoint&) { return false; }

void TWaySystem::setDestination(const TPoint& point) {
  mOnPoint = false;
  mEndsAtPoint = false;
  mDirect = true;
  mDirectDestination = point;
  mWay.clear();
  mIndex = 0;
  mLegActive = false;
}

bool TWaySystem::advance(TPointF&, int&, float) { return true; }

TPoint TWaySystem::getDestination() const { return mDirectDestination; }
