#pragma once
#include <memory>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/scene/bag.h"
#include "player/scene/item.h"
#include "tests/scene/scene_fixture.h"

// Bags and their buttons made record by record in the scene test's game,
// a bag that works with the test's controller, and items the test holds.
class BagTest : public SceneTest {
 protected:
  BagTest();
  ~BagTest() override;

  // A Bag record whose background is the picture file of that size at
  // (0, 0) (a size without a picture when the file is empty).
  TDataHandle bagRecord(const std::string& name, const std::string& file = "", int width = 640, int height = 80);
  // A Button of the bag of that ButtonAction, hit inside the rectangle (no
  // polygon for an empty rectangle).
  TDataHandle button(const TDataHandle& bag, const std::string& name, int kind,
                     const TRect& area = TRect(-1, -1, -1, -1));
  // The button's active and inactive pictures: files of its area's size at
  // its area's corner.
  void showButton(const TDataHandle& button, const TRect& area, const std::string& activeFile,
                  const std::string& inactiveFile);
  // A variable Condition of the button's bag that enables the button.
  TDataHandle enableWhen(const TDataHandle& button, bool value);
  // Items of objects made for them, held by the test; with a picture file
  // of that size when one is given.
  TItem* item(const std::string& name, const std::string& file = "", int width = 0, int height = 0);
  std::vector<TItem*> items(int count);

  // The standard inventory: a back (1) and a forward (2) scroll button and
  // four item slots side by side, scrolled by four.
  TDataHandle inventory(int slots = 4, int step = 4);
  // first..last of the listed items are active, the others are not.
  std::string activeItems() const;

  TDataHandle store;
  std::vector<std::unique_ptr<TItem>> held;
  TBag bag;
};
