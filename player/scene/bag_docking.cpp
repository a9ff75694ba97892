/*
 * Turns a bag's displacement mode into its position, and for the docked modes takes its share from
 * the scene's area.
 */
#include "player/scene/bag_docking.h"

#include "player/data/game_element_ids.h"
#include "player/scene/bag.h"

namespace {

// With limit 100, an extent of 20 at 90 moves to 80. The far edge is checked last, so an extent of
// 120 ends up at -20.
int keptInside(int at, int extent, int limit) {
  if (at < 0) at = 0;
  if (at + extent > limit) at = limit - extent;
  return at;
}

}  // namespace

void dockBag(TBag& bag, int windowWidth, int windowHeight, bool atCursor, const TPoint& mouse, TGameArea& area) {
  const TDataHandle& record = bag.getRecord();
  const int size = record.getInt(kElemBagSize);
  const int width = bag.getViewWidth();
  const int height = bag.getViewHeight();
  // The size given in the record changes only what the area loses, not the bag's rectangle: in a
  // window 600 high, a bag 100 high with size 80 docks at y = 500 and lies over 20 rows of the
  // scene.
  const int dockedHeight = size > 0 ? size : height;
  const int dockedWidth = size > 0 ? size : width;
  TPoint origin(0, 0);
  switch (record.getInt(kElemBagDisplacement)) {
    case 0:
      area.top = dockedHeight;
      area.height -= dockedHeight;
      break;
    case 1:
      area.height -= dockedHeight;
      origin.y = windowHeight - height;
      break;
    case 2:
      area.left = dockedWidth;
      area.width -= dockedWidth;
      break;
    case 3:
      area.width -= dockedWidth;
      origin.x = windowWidth - width;
      break;
    case 4:
      origin = record.getPoint(kElemBagOffset);
      break;
    case 5: {
      const TPoint& offset = record.getPoint(kElemBagOffset);
      origin = atCursor ? TPoint(mouse.x - offset.x, mouse.y - offset.y) : bag.getOrigin();
      origin.x = keptInside(origin.x, width, windowWidth);
      origin.y = keptInside(origin.y, height, windowHeight);
      break;
    }
    default:
      break;
  }
  bag.setRect(origin.x, origin.y, width, height);
}
