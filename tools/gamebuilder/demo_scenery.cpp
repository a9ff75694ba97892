/*
 * Adds foot-standing pictures to a screen and sorts the screen's objects by depth. The two meet in
 * the object's centre field: addScenery stores the foot line there and orderFrontFirst sorts by
 * it, so the sort has to run after the objects have their depth.
 */
#include "tools/gamebuilder/demo_scenery.h"

#include <algorithm>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"

TDataHandle addScenery(TGameBuilder& demo, const std::string& folder, const TDataHandle& screen,
                       const std::string& name, const TKeyedPicture& picture, const TPoint& position) {
  const TDataHandle object = demo.create(table::kObjects, screen, kElemScreenObjects, name);
  // The new object already comes with a name object, which has to go for the object to be
  // nameless.
  object.getLinkTarget(kElemObjectName).deleteObject();
  const TDataHandle sprite = object.getLinkTarget(kElemObjectSprite);
  demo.document().setName(sprite, name + "Sprite");
  sprite.setNamedSprite(kElemSpriteSprite, wholePicture(folder, picture, position));
  // The last row is inclusive: a picture 40 rows high at y 100 covers rows 100 to 139, so its
  // depth is 139.
  object.setInt(kElemObjectCenter, position.y + picture.height - 1);
  object.setInt(kElemObjectDirection, -1);
  return object;
}

void orderFrontFirst(const TDataHandle& screen) {
  TDataList list;
  screen.getLinks(kElemScreenObjects, kSortByOrder, list);
  std::vector<TDataHandle> objects;
  for (const TDataListEntry& entry : list.entries()) objects.push_back(entry.handle);
  // The largest foot line comes first; a plain sort could swap objects of equal depth.
  std::stable_sort(objects.begin(), objects.end(), [](const TDataHandle& a, const TDataHandle& b) {
    return a.getInt(kElemObjectCenter) > b.getInt(kElemObjectCenter);
  });
  for (size_t i = 0; i < objects.size(); ++i) objects[i].setOrder(static_cast<int>(i));
}
