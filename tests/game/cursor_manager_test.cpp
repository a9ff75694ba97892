#include "player/game/cursor_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/graphics/current_view.h"
#include "player/graphics/sprite.h"
#include "tests/game/game_document.h"
#include "tests/game/game_test_support.h"
#include "tests/game/gl_frame_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/picture_canvas.h"

namespace {

// Cursor records of a game document, with pictures in a scratch folder.
class CursorRecords {
 public:
  // A Cursor with one picture per pause in each sequence, each named after
  // the cursor, "+" (active) or "-" (inactive) and its place.
  TDataHandle cursor(const std::string& name, const std::vector<int>& activePauses,
                     const std::vector<int>& inactivePauses, const TPoint& hotspot = TPoint(0, 0)) {
    const TDataHandle made = document.create(table::kCursors, document.getRoot(), kElemGameCursors);
    made.setNamedSpriteList(kElemCursorSpritesActive, sequence(name + "+", activePauses));
    made.setNamedSpriteList(kElemCursorSpritesInActive, sequence(name + "-", inactivePauses));
    made.setPoint(kElemCursorHotspot, hotspot);
    return made;
  }

  // An Object on a screen, showing the picture file.
  TDataHandle object(const std::string& file, int width, int height) {
    if (room.isEmpty()) room = document.create(table::kScreens, document.getRoot(), kElemScreenLinks);
    const TDataHandle made = document.create(table::kObjects, room, kElemScreenObjects);
    made.getLinkTarget(kElemObjectSprite).setNamedSprite(kElemSpriteSprite, wholePicture(file, width, height, {}));
    return made;
  }

  // The picture every cursor sprite shows unless told otherwise.
  void setPicture(const std::string& file, int width, int height) {
    pictureFile = file;
    pictureWidth = width;
    pictureHeight = height;
  }

  TGameTestDocument document;

 private:
  std::vector<TNamedSprite> sequence(const std::string& prefix, const std::vector<int>& pauses) const {
    std::vector<TNamedSprite> sprites;
    for (size_t i = 0; i < pauses.size(); ++i) {
      TNamedSprite sprite = wholePicture(pictureFile, pictureWidth, pictureHeight, {});
      sprite.setName(prefix + std::to_string(i));
      sprite.setPause(pauses[i]);
      sprites.push_back(sprite);
    }
    return sprites;
  }

  TDataHandle room;
  std::string pictureFile = "cursor.png";
  int pictureWidth = 8;
  int pictureHeight = 8;
};

int keyOf(const TDataHandle& record) { return record.getKey().objectId; }

// The cursor layer on the recording device with the game's clock, drawn
// in a window of 640 x 480.
class CursorManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TPictureCanvas(8, 8, 0x808080).save(folder.file("cursor.png")));
    records.setPicture(folder.file("cursor.png"), 8, 8);
    gCurrentView = wholeWindowView(640, 480);
  }

  std::string shownName() const {
    const TSprite* shown = cursors.getShownSprite();
    return shown ? shown->getNamedSprite().getName() : std::string();
  }

  // Where each picture of one drawn frame landed.
  std::vector<std::string> drawnRects() {
    env.device().clearCalls();
    cursors.draw();
    std::vector<std::string> rects;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) rects.push_back(describeRect(call.destination));
    return rects;
  }

  GameTestEnvironment env;
  TempFolder folder;
  CursorRecords records;
  TCursorManager cursors;
};

TEST_F(CursorManagerTest, SelectionFindsTheCursorByItsKeyOrByACommandKeyAndClearsItOtherwise) {
  const TDataHandle a = records.cursor("A", {100}, {100});
  const TDataHandle b = records.cursor("B", {100}, {100});
  const TDataHandle activeOnly = records.cursor("C", {100}, {});
  const TDataHandle inactiveOnly = records.cursor("D", {}, {100});
  for (const TDataHandle& record : {a, b, activeOnly, inactiveOnly}) cursors.addCursor(record);
  cursors.addCommandKey(keyOf(b), 500);
  cursors.addCommandKey(keyOf(a), 501);
  cursors.addCommandKey(keyOf(b), 501);
  // A command key that is also another Cursor's id.
  cursors.addCommandKey(keyOf(activeOnly), keyOf(a));
  cursors.addCommandKey(keyOf(activeOnly) + 1000, 502);  // no such cursor: dropped

  const struct {
    bool active;
    int key;
    bool byCursorKey;
    std::string shown;  // empty: no cursor
  } cases[] = {
      {false, keyOf(a), true, "A-0"},
      {true, keyOf(a), true, "A+0"},
      {true, keyOf(a), false, "C+0"},  // by command key the cursor ids do not count
      {false, 501, false, "A-0"},      // the first entry holding the command key
      {true, 500, false, "B+0"},
      {false, 502, false, ""},
      {false, 999, false, ""},
      {true, 999, true, ""},
      {false, keyOf(activeOnly), true, ""},  // no inactive sequence
      {true, keyOf(inactiveOnly), true, ""},
      {false, keyOf(inactiveOnly), true, "D-0"},
  };
  for (const auto& c : cases) {
    cursors.selectCursor(true, keyOf(b), true);  // a cursor on screen before
    ASSERT_EQ(shownName(), "B+0");
    cursors.selectCursor(c.active, c.key, c.byCursorKey);
    EXPECT_EQ(shownName(), c.shown) << c.active << " " << c.key << " " << c.byCursorKey;
    EXPECT_EQ(cursors.getCurrentCursorKey() == -1, c.shown.empty()) << c.key;
    EXPECT_EQ(drawnRects().size(), c.shown.empty() ? 0u : 1u) << c.key;
  }
}

TEST_F(CursorManagerTest, ReselectingRestartsTheSequenceAndKeepStateKeepsActiveOrInactive) {
  const TDataHandle a = records.cursor("A", {0, 0, 0}, {0, 0});
  const TDataHandle b = records.cursor("B", {0, 0}, {0, 0});
  cursors.addCursor(a);
  cursors.addCursor(b);

  cursors.selectCursor(true, keyOf(a), true);
  cursors.animate();
  cursors.animate();
  ASSERT_EQ(shownName(), "A+2");
  cursors.activate();  // already active: no restart
  EXPECT_EQ(shownName(), "A+2");
  cursors.selectCursor(true, keyOf(a), true);
  EXPECT_EQ(shownName(), "A+0");

  cursors.selectCursorKeepState(keyOf(b), true);
  EXPECT_EQ(shownName(), "B+0");
  cursors.deactivate();
  cursors.selectCursorKeepState(keyOf(a), true);
  EXPECT_EQ(shownName(), "A-0");
  cursors.activate();
  EXPECT_EQ(shownName(), "A+0");

  // Without a current cursor the state kept is inactive.
  cursors.selectCursor(true, 999, true);
  cursors.selectCursorKeepState(keyOf(b), true);
  EXPECT_EQ(shownName(), "B-0");
  EXPECT_FALSE(cursors.isCurrentActive());
}

TEST_F(CursorManagerTest, ACursorLackingASequenceIsGoneOnceSwitchedToItUntilSelectedAgain) {
  const TDataHandle activeOnly = records.cursor("C", {100}, {});
  cursors.addCursor(activeOnly);
  cursors.selectCursor(true, keyOf(activeOnly), true);
  ASSERT_EQ(drawnRects().size(), 1u);

  cursors.deactivate();
  EXPECT_EQ(cursors.getCurrentCursorKey(), -1);
  EXPECT_TRUE(drawnRects().empty());
  cursors.activate();  // the update loop's next hover finds no cursor to activate
  EXPECT_TRUE(drawnRects().empty());

  cursors.selectCursor(true, keyOf(activeOnly), true);
  EXPECT_EQ(shownName(), "C+0");
}

TEST_F(CursorManagerTest, AddingACursorTwiceKeepsTheFirstEntryWithItsCommandKeys) {
  const TDataHandle a = records.cursor("A", {100}, {100});
  cursors.addCursor(a);
  cursors.addCommandKey(keyOf(a), 500);
  a.setNamedSpriteList(kElemCursorSpritesInActive, {});
  cursors.addCursor(a);

  cursors.selectCursor(false, 500, false);
  EXPECT_EQ(shownName(), "A-0");
}

TEST_F(CursorManagerTest, PicturesChangeAfterTheirPausesAcrossTheClocksWrap) {
  const TDataHandle a = records.cursor("A", {100, 300, 0}, {0});
  cursors.addCursor(a);
  const uint32_t start = 0xFFFFFF80u;  // 128 ms before the 32-bit clock wraps
  GameTestEnvironment::setNow(start);
  cursors.selectCursor(true, keyOf(a), true);

  const struct {
    uint32_t at;  // ms after the selection
    std::string shown;
  } frames[] = {
      {99, "A+0"},  {100, "A+1"},
      {110, "A+1"},  // the end of this pause lies past the wrap, the clock not yet
      {399, "A+1"},  // the clock has wrapped
      {400, "A+2"},  {400, "A+0"},  // a pause of 0 lasts one frame; after the last comes the first
      {499, "A+0"},  {500, "A+1"},
  };
  for (const auto& frame : frames) {
    GameTestEnvironment::setNow(start + frame.at);
    cursors.animate();
    EXPECT_EQ(shownName(), frame.shown) << frame.at;
  }

  // A sequence of one picture keeps it.
  cursors.deactivate();
  for (int i = 0; i < 3; ++i) {
    GameTestEnvironment::advance(50);
    cursors.animate();
    EXPECT_EQ(shownName(), "A-0");
  }
}

TEST_F(CursorManagerTest, APictureWithoutAPauseStays) {
  const TDataHandle a = records.cursor("A", {-1, 0}, {});
  cursors.addCursor(a);
  cursors.selectCursor(true, keyOf(a), true);
  for (uint32_t step : {0u, 1000u, 0x7FFFFFFFu}) {
    GameTestEnvironment::advance(step);
    cursors.animate();
    EXPECT_EQ(shownName(), "A+0") << step;
  }
}

TEST_F(CursorManagerTest, TheShownCursorSurvivesCursorsAddedAfterItsSelection) {
  const TDataHandle a = records.cursor("A", {100, 100}, {100}, TPoint(3, 5));
  cursors.addCursor(a);
  cursors.addCommandKey(keyOf(a), 500);
  cursors.selectCursor(true, 500, false);
  // Enough entries that their storage moves several times.
  for (int i = 0; i < 40; ++i) cursors.addCursor(records.cursor("N" + std::to_string(i), {100}, {100}));

  GameTestEnvironment::advance(100);
  cursors.animate();
  EXPECT_EQ(shownName(), "A+1");
  EXPECT_EQ(cursors.getCurrentCursorKey(), keyOf(a));
  cursors.setPosition(100, 80);
  EXPECT_EQ(drawnRects(), std::vector<std::string>{describeRect(TRect(97, 75, 104, 82))});
}

TEST_F(CursorManagerTest, ADraggedItemIsDrawnCentredInsteadOfTheCursorUntilDropped) {
  ASSERT_TRUE(TPictureCanvas(20, 10, 0x20A040).save(folder.file("key.png")));
  ASSERT_TRUE(TPictureCanvas(6, 4, 0x2040A0).save(folder.file("coin.png")));
  const TDataHandle key = records.object(folder.file("key.png"), 20, 10);
  const TDataHandle coin = records.object(folder.file("coin.png"), 6, 4);
  const TDataHandle a = records.cursor("A", {100}, {100}, TPoint(16, 16));
  cursors.addCursor(a);
  cursors.selectCursor(false, keyOf(a), true);
  cursors.setPosition(100, 80);
  EXPECT_EQ(drawnRects(), std::vector<std::string>{describeRect(TRect(84, 64, 91, 71))});

  cursors.startDrag(key, nullptr);
  EXPECT_TRUE(cursors.hasDraggedItem());
  EXPECT_EQ(cursors.getDraggedItem(), key);
  EXPECT_EQ(drawnRects(), std::vector<std::string>{describeRect(TRect(90, 75, 109, 84))});

  // A second drag replaces the first item.
  cursors.startDrag(coin, nullptr);
  EXPECT_EQ(cursors.getDraggedItem(), coin);
  cursors.setPosition(50, 50);
  EXPECT_EQ(drawnRects(), std::vector<std::string>{describeRect(TRect(47, 48, 52, 51))});

  cursors.stopDrag();
  EXPECT_FALSE(cursors.hasDraggedItem());
  EXPECT_TRUE(cursors.getDraggedItem().isEmpty());
  EXPECT_EQ(drawnRects(), std::vector<std::string>{describeRect(TRect(34, 34, 41, 41))});
  cursors.stopDrag();  // nothing dragged: nothing happens
  EXPECT_EQ(cursors.getCurrentCursorKey(), keyOf(a));
}

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 48;

// A frame as 0xRRGGBB pixels, top row first, all black until filled.
struct TExpectedFrame {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kFrameWidth * kFrameHeight, 0);
  void fill(const TRect& rect, uint32_t colour) {
    for (int y = rect.top; y <= rect.bottom; ++y)
      for (int x = rect.left; x <= rect.right; ++x) pixels[static_cast<size_t>(y) * kFrameWidth + x] = colour;
  }
};

// The cursor layer drawn by the OpenGL device in a real window; each frame
// is read back as the device's snapshot of what it showed.
class CursorFrameTest : public GlFrameTest {
 protected:
  CursorFrameTest() : GlFrameTest(kFrameWidth, kFrameHeight) {}
  void releasePictures() override { cursors.reset(); }

  // One frame with the cursor layer at the mouse position, as shown.
  std::vector<uint32_t> frameWithCursorAt(int x, int y) {
    EXPECT_TRUE(device->beginScene());
    cursors->setPosition(x, y);
    cursors->draw();
    EXPECT_TRUE(device->endScene());
    return shownFrame();
  }

  TempFolder folder;
  CursorRecords records;
  std::unique_ptr<TCursorManager> cursors = std::make_unique<TCursorManager>();
};

TEST_F(CursorFrameTest, TheHotspotPixelLandsOnTheMouseAndADraggedItemTakesTheCursorsPlace) {
  // A 9 x 7 arrow of one colour whose hotspot pixel (4, 3) is white.
  constexpr uint32_t kArrow = 0xC03020;
  constexpr uint32_t kItem = 0x20A040;
  TPictureCanvas arrow(9, 7, kArrow);
  arrow.fillRect(4, 3, 4, 3, 0xFFFFFF);
  ASSERT_TRUE(arrow.save(folder.file("arrow.png")));
  ASSERT_TRUE(TPictureCanvas(10, 6, kItem).save(folder.file("item.png")));
  records.setPicture(folder.file("arrow.png"), 9, 7);
  const TDataHandle cursor = records.cursor("Arrow", {400}, {400}, TPoint(4, 3));
  cursors->addCursor(cursor);
  cursors->selectCursor(false, keyOf(cursor), true);

  TExpectedFrame withCursor;
  withCursor.fill(TRect(26, 17, 34, 23), kArrow);
  withCursor.fill(TRect(30, 20, 30, 20), 0xFFFFFF);
  EXPECT_EQ(frameWithCursorAt(30, 20), withCursor.pixels);

  // Half outside the window at the top-left corner: the visible part only.
  TExpectedFrame atCorner;
  atCorner.fill(TRect(0, 0, 5, 4), kArrow);
  atCorner.fill(TRect(1, 1, 1, 1), 0xFFFFFF);
  EXPECT_EQ(frameWithCursorAt(1, 1), atCorner.pixels);

  cursors->startDrag(records.object(folder.file("item.png"), 10, 6), nullptr);
  TExpectedFrame withItem;
  withItem.fill(TRect(25, 17, 34, 22), kItem);
  EXPECT_EQ(frameWithCursorAt(30, 20), withItem.pixels);

  cursors->stopDrag();
  EXPECT_EQ(frameWithCursorAt(30, 20), withCursor.pixels);
}

}  // namespace
