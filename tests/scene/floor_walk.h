#pragma once
#include <string>
#include <utility>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TGameController;
class TPerson;
class TWaySystem;

// Walk border polygons seen from outside the player, in double precision:
// the floor is inside an odd number of them.  A point within the tolerance
// of a border line counts as on either side, so that a walk along a line
// held in floats is not taken for leaving it.
class TFloorShape {
 public:
  static constexpr double kTolerance = 1e-3;

  explicit TFloorShape(std::vector<std::vector<TPoint>> polygons) : mPolygons(std::move(polygons)) {}

  // The screen's border point list: the polygons with separators between.
  std::vector<TPoint> borderPoints() const;
  const std::vector<std::vector<TPoint>>& polygons() const { return mPolygons; }

  bool inside(double x, double y) const;
  double distanceToLines(double x, double y) const;
  bool onFloor(double x, double y) const { return inside(x, y) || distanceToLines(x, y) <= kTolerance; }
  bool offFloor(double x, double y) const { return !inside(x, y) && distanceToLines(x, y) > kTolerance; }
  // Every point of the segment on the floor, looked at a quarter pixel
  // apart.
  bool segmentOnFloor(const TPointF& from, const TPointF& to) const;
  // On the floor and further than margin from every line.
  bool wellInside(double x, double y, double margin) const {
    return inside(x, y) && distanceToLines(x, y) > margin;
  }

 private:
  std::vector<std::vector<TPoint>> mPolygons;
};

// Drives persons frame by frame through the controller's update and checks
// every frame's move of one of them: a walk on the floor stays on it all
// along the way (it never runs through a border), and a person off the
// floor gets back onto it along one straight stretch that runs through no
// other part of the screen off the floor.
class TFloorWalkWatch {
 public:
  TFloorWalkWatch(const TFloorShape& floor, TGameController& game, TPerson& person);

  // Notes a new start from where the person stands.  Off the floor, a walk
  // to the floor must go straight back onto it; one to another place off
  // the floor (straightBack false) may wander there, off the floor, until
  // it reaches the floor.
  void placed(bool straightBack = true);
  // One frame of that many milliseconds; false (with the fault noted) when
  // the move left the floor.
  bool frame(int milliseconds);
  // Frames until the person stands (at most limit of them); false when a
  // move left the floor or the walk did not end.
  bool walkOut(int milliseconds, int limit = 5000);
  const std::string& fault() const { return mFault; }
  int frames() const { return mFrames; }

 private:
  bool check(const TPointF& from, const TPointF& to);

  const TFloorShape& mFloor;
  TGameController& mGame;
  TPerson& mPerson;
  TPointF mLast;
  // Off the floor since the last start: where it began and whether the
  // walk back is on its way.
  bool mGettingBack = false;
  bool mStraightBack = true;
  TPointF mBackFrom;
  bool mBackMoving = false;
  double mBackDx = 0.0;
  double mBackDy = 0.0;
  int mFrames = 0;
  std::string mFault;
};

// The walk a person standing at position would begin by proper crossings
// of border edges alone, the target's nearest way point and no floor: the
// way finder's plain rules, on a copy of the person's way system (which
// keeps the way it stands on).
struct TPlainWalk {
  // False where the person only stands (there already, or no way).
  bool walks = false;
  // Straight to the end, or along the way and then, unless endsAtPoint,
  // straight on to end.
  std::vector<TDataHandle> way;
  TPoint end{-1, -1};
  bool endsAtPoint = false;
};
TPlainWalk planPlainWalk(TWaySystem way, const TPoint& position, const TPoint& target);
// Whether the walk from the exact start keeps to the floor, every leg the
// way search has no say on included.
bool plainWalkOnFloor(const TFloorShape& floor, const TPlainWalk& walk, const TPointF& start);
