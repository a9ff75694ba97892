#pragma once
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TGameBuilder;

// Way points of a screen: Point records owned by the screen's ScreenPoints,
// linked to their neighbours through PointRelations.
class TWayPointBuilder {
 public:
  TWayPointBuilder(TGameBuilder& game, const TDataHandle& screen) : mGame(game), mScreen(screen) {}

  // A new way point at position; size -1 gives no scale.
  TDataHandle add(const TPoint& position, int size = -1);
  // Each point becomes a neighbour of the other.
  void connect(const TDataHandle& a, const TDataHandle& b);
  // Only b becomes a neighbour of a.
  void connectOneWay(const TDataHandle& a, const TDataHandle& b);
  // The screen's walk borders: polygons divided by (-10000, -10000).
  void setBorders(const std::vector<std::vector<TPoint>>& polygons);

 private:
  TGameBuilder& mGame;
  TDataHandle mScreen;
};
