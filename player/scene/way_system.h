#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/geometry.h"
#include "player/scene/border_places.h"
#include "player/scene/element.h"
#include "player/scene/point_ring.h"
#include "player/scene/way_geometry.h"
#include "player/scene/way_search.h"

// The walkable area of one screen for one person, and the way finder that
// plans and walks ways across it: borders that may not be crossed, a graph
// of way points and a perspective scale per screen row.
class TWaySystem {
 public:
  TWaySystem() = default;

  // Loads the screen as a person placed at position sees it: the screen's
  // way points (object order), its borders and a scale table of rows rows.
  // Answers setScreen.
  bool placeOnScreen(const TDataHandle& screen, const TPoint& position, int rows);

  // Remembers the screen; true when its border list has more than 2 points.
  bool setScreen(const TDataHandle& screen);
  // Takes the way points; the person stands on the first one at position
  // exactly, if any.  Then rebuilds the borders from the screen and holds
  // the side of them the person is put on.
  void setPoints(const TDataList& points, const TPoint& position);
  // Rebuilds the borders from the screen, and finds the floor among them
  // from the way points.
  void buildBorders();
  // The side of the border lines a walk from position keeps to where the
  // floor is not certain; on or a hair beside a line, the side held before.
  void holdSide(const TPointF& position);

  // Scale in percent per screen row.
  void resetScaleTable(int rows);
  void buildScaleTable(int rows);
  int16_t getScaleAt(const TPoint& point) const;
  int getScaleRows() const { return static_cast<int>(mScales.size()); }
  const std::vector<int16_t>& getScaleTable() const { return mScales; }

  // The way point nearest to position (first wins ties); empty without any.
  TDataHandle nearestPoint(const TPoint& position) const;
  // True when the segment from-to crosses a border: it properly crosses a
  // border edge, or, touching a border line, part of it runs off the floor
  // (where the floor is not certain, off the side held for the walk, or
  // without one through both sides of the line).  A segment may
  // run along a border line, end on one, or touch a corner from the
  // floor's side.
  bool crossesBorder(const TPoint& from, const TPoint& to) const;
  // The same from a walking position, judged where it lies exactly.
  bool crossesBorder(const TPointF& from, const TPoint& to) const;
  // True when the point lies neither on the floor nor on a border line.
  // The floor is where the way points stand: inside an odd or an even
  // number of border polygons, as all the way points off the lines are;
  // not certain without such way points or where they stand on both.
  bool isOffTheFloor(const TPoint& point) const;
  bool isOffTheFloor(const TPointF& point) const;
  // Fills inSight with the way points seen from `from` (list order) and
  // answers the nearest of them; empty when none is in sight.
  TDataHandle nearestReachablePoint(const TPoint& from, std::vector<TDataHandle>& inSight) const;
  TDataHandle nearestReachablePoint(const TPointF& from, std::vector<TDataHandle>& inSight) const;
  // The nearest way point that sees destination; empty when none does.
  TDataHandle nearestPointSeeing(const TPoint& destination) const;
  // From a place off the floor, the nearest whole point on the floor that
  // a straight walk reaches crossing one border edge and meeting no other
  // border line; false when there is none (or the floor is not known).
  bool findWayBack(const TPointF& from, TPoint& entry) const;
  // Depth-first branch-and-bound step of the way search from p.
  void searchWay(const TDataHandle& p);
  // Plans a way through the way points to targetPoint and on to
  // destination ((-1, -1) for none); false when there is none.
  bool findWay(const TDataHandle& targetPoint, const TPoint& from, const TPoint& destination);
  // The same from a walking position, whose sight is judged where it lies.
  bool findWay(const TDataHandle& targetPoint, const TPointF& from, const TPoint& destination);
  // A direct walk to point, without way points.
  void setDestination(const TPoint& point);
  // Moves position by distance pixels along the way; writes angle when a
  // new leg begins.  True on arrival at the end.
  bool advance(TPointF& position, int& angle, float distance);
  // Where the walk ends.
  TPoint getDestination() const;

  const std::vector<TPolygonEdge>& getBorders() const { return mBorders; }
  const TDataList& getPoints() const { return mPoints; }
  const std::vector<TDataHandle>& getWay() const { return mWay; }
  int getIndex() const { return mIndex; }
  const TDataHandle& getScreen() const { return mScreen; }
  const TPoint& getDirectDestination() const { return mDirectDestination; }
  bool isLegActive() const { return mLegActive; }
  bool isDirect() const { return mDirect; }
  bool isOnPoint() const { return mOnPoint; }
  bool endsAtPoint() const { return mEndsAtPoint; }

 private:
  template <typename TFrom>
  TDataHandle nearestInSight(const TFrom& from, std::vector<TDataHandle>& inSight) const;
  template <typename TStart>
  bool planWay(const TDataHandle& targetPoint, const TStart& from, const TPoint& destination);
  bool crossesFromFine(const TFinePoint& from, const TFinePoint& to) const;
  // Where the floor is not certain, a way's leg from one way point to the
  // next leaves the walk on the side its pieces lie on, all of them.
  void holdSideOfLeg(const TPoint& from, const TPoint& to);
  // Whether the pieces of a segment that meets a border line leave the
  // floor (where the floor is not known: lie on both sides).
  bool piecesLeaveTheFloor(const std::vector<TBorderPlace>& places) const;

  std::vector<int16_t> mScales;
  std::vector<TPolygonEdge> mBorders;
  std::optional<TBorderPlace> mFloor;
  std::optional<TBorderPlace> mWalkerSide;
  TDataList mPoints;
  std::vector<TDataHandle> mWay;
  int mIndex = 0;
  bool mLegActive = false;
  int mBestLength = -1;
  int mRunningLength = 0;
  TDataHandle mTargetPoint;
  TDataHandle mScreen;
  TPoint mDirectDestination{-1, -1};
  bool mDirect = false;
  bool mOnPoint = true;
  bool mEndsAtPoint = true;
};
