// The demo game's start action played on the OpenGL device in a real
// window, 40 ms a frame: the hero walks round the crate, is given the gem,
// its bags show its commands and its three items, and the camera moves over
// to the flickering lamp, whose frames follow each other; then the game is
// the player's.  Each frame is read back where the hero, the items and the
// lamp should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics_opengl.h"
#include "player/platform/clock.h"
#include "player/scene/item.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "player/shell/window_state.h"
#include "tests/game/game_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/shell/demo_gl_fixture.h"

namespace {

// Every pixel of the picture that is not its key colour (when keyed) and
// lies amid pixels of its own colour is in the frame where the picture,
// drawn unscaled with its top-left corner at `at`, puts it.
::testing::AssertionResult showsPicture(const TFrame& frame, const std::string& file, const TPoint& at, bool keyed) {
  TPngContents picture;
  if (!readPngFile(kDemo + file, picture)) return ::testing::AssertionFailure() << file << " unreadable";
  const uint32_t key = picture.pixel(0, 0);
  int compared = 0;
  for (int py = 1; py + 1 < picture.height; ++py) {
    for (int px = 1; px + 1 < picture.width; ++px) {
      const uint32_t colour = picture.pixel(px, py);
      bool flat = !keyed || colour != key;
      for (int dy = -1; dy <= 1 && flat; ++dy) {
        for (int dx = -1; dx <= 1 && flat; ++dx) flat = picture.pixel(px + dx, py + dy) == colour;
      }
      const int x = at.x + px;
      const int y = at.y + py;
      if (!flat || x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
      if (!nearColor(frame.at(x, y) & 0xFFFFFF, colour & 0xFFFFFF)) {
        return ::testing::AssertionFailure() << file << " at " << x << "," << y << ": " << std::hex
                                             << (frame.at(x, y) & 0xFFFFFF) << " instead of " << (colour & 0xFFFFFF);
      }
      ++compared;
    }
  }
  if (compared < 50) return ::testing::AssertionFailure() << "only " << compared << " points of " << file;
  return ::testing::AssertionSuccess();
}

// The hero's shirt, at picture point (14, 48) of every facing and pose,
// drawn where the hero's foot point (24, 95) stands at foot on the screen.
::testing::AssertionResult showsHeroAt(const TFrame& frame, const TPoint& foot, int scale) {
  const int x = foot.x - (10 * scale) / 100;
  const int y = foot.y - (47 * scale) / 100;
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
    return ::testing::AssertionFailure() << "the hero's shirt at " << x << "," << y << " is off the screen";
  }
  if (!nearColor(frame.at(x, y) & 0xFFFFFF, 0x3060C0)) {
    return ::testing::AssertionFailure() << "no shirt at " << x << "," << y << ": " << std::hex
                                         << (frame.at(x, y) & 0xFFFFFF);
  }
  return ::testing::AssertionSuccess();
}

// The room's background, scrolled to 0, in that rectangle of the screen.
::testing::AssertionResult showsRoomIn(const TFrame& frame, const TRect& rect) {
  TPngContents room;
  if (!readPngFile(kDemo + "pictures/room.png", room)) return ::testing::AssertionFailure() << "no room picture";
  for (int y = rect.top; y <= rect.bottom; y += 3) {
    for (int x = rect.left; x <= rect.right; x += 3) {
      if (!nearColor(frame.at(x, y) & 0xFFFFFF, room.pixel(x, y) & 0xFFFFFF)) {
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex << (frame.at(x, y) & 0xFFFFFF)
                                             << " instead of the room's " << (room.pixel(x, y) & 0xFFFFFF);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The bounding rectangle of a button's border polygon.
TRect areaOf(const TDataHandle& button) {
  std::vector<TPoint> points;
  button.getPointList(kElemButtonPolygon, points);
  return boundingRect(points);
}

class DemoInventoryRunTest : public DemoGlTest {
 protected:
  std::vector<std::string> itemsOf(const TPerson& person) {
    std::vector<std::string> names;
    for (const TItem* item : person.getItems()) names.push_back(item->getRecord().getName());
    return names;
  }
};

TEST_F(DemoInventoryRunTest, TheHeroWalksIsGivenTheGemShowsItsBagsAndTheCameraFindsTheFlickeringLamp) {
  ASSERT_NO_FATAL_FAILURE(startDemo());
  TPerson* hero = gGameController->getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  const TDataHandle commands = named(table::kBags, "HeroInterface");
  const TDataHandle inventory = named(table::kBags, "HeroInventory");

  // At once: two items, both bags hidden, the room where they would be.
  EXPECT_EQ(itemsOf(*hero), (std::vector<std::string>{"Key", "Apple"}));
  EXPECT_FALSE(hero->isInterfaceShown());
  EXPECT_FALSE(hero->isInventoryShown());
  for (const TDataHandle& bag : {commands, inventory}) {
    const TPoint& at = bag.getPoint(kElemBagOffset);
    const TMotiv& picture = bag.getNamedSprite(kElemBagSprite);
    EXPECT_TRUE(showsRoomIn(device->presented, TRect(at.x, at.y, at.x + picture.getWidth() - 1,
                                                     at.y + picture.getHeight() - 1)))
        << bag.getName();
  }

  // The values take more than one and a half seconds, the hero's lines
  // more than seven; then the walk starts.
  int frames = 0;
  while (!hero->isWalking() && frames < 400) {
    nextFrame();
    ++frames;
  }
  ASSERT_TRUE(hero->isWalking()) << gGameController->getSpeechText().getCurrent() << " " << frames;
  EXPECT_GE(frames * 40, 1500 + 7000);

  // Frame by frame round the crate to (540, 400), shown where it is, the
  // camera following it or not.
  std::vector<TPoint> visited{hero->getPosition()};
  frames = 0;
  while (hero->isWalking() && frames < 100) {
    nextFrame();
    ++frames;
    const TPoint at = hero->getPosition();
    if (at != visited.back()) visited.push_back(at);
    EXPECT_TRUE(showsHeroAt(device->presented, TPoint(at.x - scroll().x, at.y - scroll().y), hero->getScale()))
        << "frame " << frames;
  }
  EXPECT_FALSE(hero->isWalking());
  EXPECT_EQ(hero->getPosition(), TPoint(540, 400));
  EXPECT_GT(visited.size(), 20u);
  // In front of the crate on the way.
  EXPECT_TRUE(std::any_of(visited.begin(), visited.end(), [](const TPoint& p) { return p.y == 460; }));

  // Then the gem, and both bags.
  nextFrame();
  EXPECT_EQ(itemsOf(*hero), (std::vector<std::string>{"Key", "Apple", "Gem"}));
  EXPECT_TRUE(hero->isInterfaceShown());
  EXPECT_TRUE(hero->isInventoryShown());

  // The camera moves over to its target and stays: the hero is far enough
  // from the view's edges for a camera that follows it to stay put.
  frames = 0;
  while (scroll().x < 320 && frames < 100) {
    nextFrame();
    ++frames;
  }
  const int speed = gGameController->getAdventure().getRoot().getInt(kElemGameScrollSpeed);
  const int step = 40 * speed / 1000 + 1;
  for (int settle = 0; settle < 10; ++settle) {
    nextFrame();
    EXPECT_GE(scroll().x, 320) << "frame " << settle;
    EXPECT_LE(scroll().x, 320 + step) << "frame " << settle;
    EXPECT_EQ(scroll().y, 0);
  }
  const TFrame& frame = device->presented;
  EXPECT_TRUE(showsHeroAt(frame, TPoint(540 - scroll().x, 400), 100));

  // The interface shows "Look" selected, the standard command, and "Use".
  const TPoint commandsAt = commands.getPoint(kElemBagOffset);
  for (const auto& [button, picture] : {std::pair{"Look", "pictures/look_selected.png"},
                                        std::pair{"Use", "pictures/use.png"}}) {
    const TRect area = areaOf(named(table::kButtons, button));
    EXPECT_TRUE(showsPicture(frame, picture, TPoint(commandsAt.x + area.left, commandsAt.y + area.top), false))
        << button;
  }
  // The inventory: the items, in the order given, centred in the first
  // three slots; the fourth slot and the places of the scroll buttons show
  // the bag, since everything is in view.
  const TPoint inventoryAt = inventory.getPoint(kElemBagOffset);
  const char* const items[] = {"pictures/key.png", "pictures/apple.png", "pictures/gem.png"};
  for (int slot = 0; slot < 3; ++slot) {
    const TRect area = areaOf(named(table::kButtons, "Slot" + std::to_string(slot + 1)));
    // A 40 x 40 picture in the slot: x := left + ((right - left - 40 + 1) >> 1), y likewise.
    const TPoint at(inventoryAt.x + area.left + ((area.right - area.left - 40 + 1) >> 1),
                    inventoryAt.y + area.top + ((area.bottom - area.top - 40 + 1) >> 1));
    EXPECT_TRUE(showsPicture(frame, items[slot], at, true)) << items[slot];
  }
  TPngContents bag;
  ASSERT_TRUE(readPngFile(kDemo + "pictures/inventory.png", bag));
  for (const char* empty : {"Slot4", "ScrollBack", "ScrollForward"}) {
    const TRect area = areaOf(named(table::kButtons, empty));
    const int x = (area.left + area.right) / 2;
    const int y = (area.top + area.bottom) / 2;
    EXPECT_TRUE(nearColor(frame.at(inventoryAt.x + x, inventoryAt.y + y) & 0xFFFFFF, bag.pixel(x, y) & 0xFFFFFF))
        << empty;
  }

  // The lamp flickers where its animation stands, 150 ms a frame, the four
  // frames in turn.
  const TDataHandle flicker = named(table::kAnimations, "Flicker");
  const TPoint& lampAt = flicker.getPoint(kElemAnimationPosition);
  std::vector<int> shown;
  for (int i = 0; i < 30; ++i) {
    nextFrame();
    const TPoint at(lampAt.x - scroll().x, lampAt.y - scroll().y);
    int which = -1;
    for (int k = 0; k < 4 && which < 0; ++k) {
      if (showsPicture(device->presented, "pictures/lamp_frame" + std::to_string(k + 1) + ".png", at, true)) which = k;
    }
    EXPECT_GE(which, 0) << "frame " << i;
    if (shown.empty() || shown.back() != which) shown.push_back(which);
  }
  ASSERT_GE(shown.size(), 6u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 4) << "change " << i;

  // A last look, and the start action ends; the game goes on.
  frames = 0;
  while (!gRunningActions.empty() && frames < 100) {
    nextFrame();
    ++frames;
  }
  EXPECT_TRUE(gRunningActions.empty());
  for (int more = 0; more < 25; ++more) nextFrame();
  EXPECT_FALSE(gGameController->isQuitRequested());
}

}  // namespace
