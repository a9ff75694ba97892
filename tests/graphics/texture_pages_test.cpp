/*
 * Checks how sprites and single rectangles are packed into texture pages, without a graphics card.
 * Each test asks a PageDevice for space, then compares the positions it gets with the global
 * gTexturePages and with the device's counts of textures made and released. The pages outlive a
 * device, so the fixture empties them after each test; the page numbers expected here rely on
 * starting from none. Requests within a test build on one another, so their order decides where
 * each rectangle lands.
 */
#include "player/graphics/texture_pages.h"

#include <gtest/gtest.h>

#include "player/graphics/software_device.h"

namespace {

// A device whose textures are tokens: counts what it is asked and fails the
// texture creation it is told to.
class PageDevice : public TGraphicsSoftware {
 public:
  // Counts the call before it can fail, so failCreate is the number of the failing call from 1 on,
  // and 0 fails none. The size of a failed attempt is recorded too. Pages all get the same token
  // address, because the tests need a pointer that is not null, not one that differs.
  bool createTexture(int width, int height, TTexturePage* page) override {
    ++creates;
    sizes.push_back({width, height});
    if (creates == failCreate) return false;
    page->texture = &token;
    return true;
  }
  // The pointer is left as it is, so the null that tests find after a release is set by the page
  // code that called.
  void releaseTexture(TTexturePage* page) override {
    if (page->texture) ++releases;
  }
  int creates = 0;
  int releases = 0;
  int failCreate = 0;
  std::vector<std::pair<int, int>> sizes;
  int token = 0;
};

class TexturePagesTest : public ::testing::Test {
 protected:
  // Pages go first, while the device that made their textures still exists.
  void TearDown() override {
    resetTexturePagesForTests();
    device.reset();
    resetGraphicsDevicesForTests();
  }
  TTextureRect pageRect(const TSpriteTile& t) { return {t.pageLeft, t.pageTop, t.pageRight, t.pageBottom}; }
  TTextureRect imageRect(const TSpriteTile& t) { return {t.imageLeft, t.imageTop, t.imageRight, t.imageBottom}; }
  std::unique_ptr<PageDevice> device = std::make_unique<PageDevice>();
};

}  // namespace

// 600 splits into 256 + 256 + 88 and 300 into 256 + 44, which gives six tiles, row by row. The 88
// x 256 tile leaves 168 x 256 free on page 2, so the last one, 88 x 44, fits at x = 88.
TEST_F(TexturePagesTest, ImageIsCutIntoTilesAndTilesShareAndFillPages) {
  TTiledSprite sprite;
  ASSERT_TRUE(device->allocateSpriteTiles(600, 300, sprite, false));
  struct Expected {
    TTextureRect image;
    int page;
    TTextureRect inPage;
  };
  // Two full pages; the 88-wide column tile leaves a strip that takes the
  // last small tile; the two 44-high tiles share a fourth page.
  const Expected expected[] = {
      {{0, 0, 256, 256}, 0, {0, 0, 256, 256}},     {{256, 0, 512, 256}, 1, {0, 0, 256, 256}},
      {{512, 0, 600, 256}, 2, {0, 0, 88, 256}},    {{0, 256, 256, 300}, 3, {0, 0, 256, 44}},
      {{256, 256, 512, 300}, 3, {0, 44, 256, 88}}, {{512, 256, 600, 300}, 2, {88, 0, 176, 44}},
  };
  ASSERT_EQ(sprite.tiles.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const TSpriteTile& tile = *sprite.tiles[i];
    EXPECT_EQ(imageRect(tile), expected[i].image);
    EXPECT_EQ(tile.pageIndex, expected[i].page);
    EXPECT_EQ(pageRect(tile), expected[i].inPage);
    EXPECT_EQ(tile.pageX, static_cast<float>(expected[i].inPage.left));
    EXPECT_EQ(tile.pageY, static_cast<float>(expected[i].inPage.top));
  }
  EXPECT_EQ(gTexturePages.size(), 4u);
  EXPECT_EQ(gTexturePages[2]->usedArea, 88 * 256 + 88 * 44);
  EXPECT_EQ(device->sizes, (std::vector<std::pair<int, int>>(4, {256, 256})));

  // Dropping all pages also empties the list, while releasing single tiles keeps the slots.
  device->releaseAllTexturePages();
  EXPECT_EQ(device->releases, 4);
  EXPECT_TRUE(gTexturePages.empty());
}

// With a gutter of 1 a tile takes one more texel on each side where the page has room: 88 becomes
// 90, 44 becomes 46, 256 stays. The picture starts inside the gutter, so the second 44-high tile
// has its area at y = 46 and its picture at 47.
TEST_F(TexturePagesTest, TilesInSharedPagesTakeAGutterWherePagesHaveRoomAndDedicatedOnesNone) {
  TTiledSprite sprite;
  ASSERT_TRUE(device->allocateSpriteTiles(600, 300, sprite, false, 1));
  struct Expected {
    int page;
    TTextureRect area;
    float x, y;  // where the tile's picture starts
  };
  // Full-size tiles have the page's edges for gutters; the 88-wide column
  // takes 90 texels, the 44-high row 46.
  const Expected expected[] = {
      {0, {0, 0, 256, 256}, 0, 0}, {1, {0, 0, 256, 256}, 0, 0},  {2, {0, 0, 90, 256}, 1, 0},
      {3, {0, 0, 256, 46}, 0, 1},  {3, {0, 46, 256, 92}, 0, 47}, {2, {90, 0, 180, 46}, 91, 1},
  };
  ASSERT_EQ(sprite.tiles.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const TSpriteTile& tile = *sprite.tiles[i];
    EXPECT_EQ(tile.pageIndex, expected[i].page);
    EXPECT_EQ(pageRect(tile), expected[i].area);
    EXPECT_EQ(tile.pageX, expected[i].x);
    EXPECT_EQ(tile.pageY, expected[i].y);
  }
  EXPECT_EQ(gTexturePages[2]->usedArea, 90 * 256 + 90 * 46);
  // 255 + 2 would be 257, so the width is held at 256, while the height grows to 12, from 92 to
  // 104. Page 2 has no free strip that wide, so the tile goes under the two on page 3.
  TTiledSprite small;
  ASSERT_TRUE(device->allocateSpriteTiles(255, 10, small, false, 1));
  EXPECT_EQ(pageRect(*small.tiles[0]), (TTextureRect{0, 92, 256, 104}));
  EXPECT_EQ(small.tiles[0]->pageX, 1.0f) << "the right gutter is the page's edge";
  TTiledSprite own;
  ASSERT_TRUE(device->allocateSpriteTiles(44, 20, own, true, 1));
  EXPECT_EQ(pageRect(*own.tiles[0]), (TTextureRect{0, 0, 44, 20}));
  EXPECT_EQ(own.tiles[0]->pageX, 0.0f);
  EXPECT_EQ(device->sizes.back(), (std::pair<int, int>{44, 20}));
}

TEST_F(TexturePagesTest, PlacementLeavesOverlappingFreeStrips) {
  const TSpriteTile a = device->allocateTextureRect(100, 50, false);
  EXPECT_EQ(a.pageIndex, 0);
  EXPECT_EQ(pageRect(a), (TTextureRect{0, 0, 100, 50}));
  const TTextureNode& root = gTexturePages[0]->root;
  ASSERT_TRUE(root.split);
  // The children are the placed rectangle, the full-width strip below it and the full-height strip
  // to its right. The strips overlap in x 100..256, y 50..256, so a later placement there must be
  // cut out of both.
  ASSERT_EQ(root.split->childCount, 3);
  EXPECT_EQ(root.split->placed, (TTextureRect{0, 0, 100, 50}));
  EXPECT_FALSE(root.split->children[0].free);
  EXPECT_EQ(root.split->children[0].rect, (TTextureRect{0, 0, 100, 50}));
  EXPECT_TRUE(root.split->children[1].free);
  EXPECT_EQ(root.split->children[1].rect, (TTextureRect{0, 50, 256, 256}));
  EXPECT_TRUE(root.split->children[2].free);
  EXPECT_EQ(root.split->children[2].rect, (TTextureRect{100, 0, 256, 256}));

  // The smallest fitting strip wins, and a rectangle cut across both
  // overlapping strips occupies both.
  const TSpriteTile b = device->allocateTextureRect(120, 60, false);
  EXPECT_EQ(pageRect(b), (TTextureRect{100, 0, 220, 60}));
  // b reaches down to y = 60, into the lower strip as well, so the full width is free from 60 and
  // not from 50.
  const TSpriteTile c = device->allocateTextureRect(256, 150, false);
  EXPECT_EQ(c.pageIndex, 0);
  EXPECT_EQ(pageRect(c), (TTextureRect{0, 60, 256, 210}));
  const TSpriteTile d = device->allocateTextureRect(256, 46, false);
  EXPECT_EQ(pageRect(d), (TTextureRect{0, 210, 256, 256}));
  // What is left: 100 x 10 under a and 36 x 60 right of b.
  EXPECT_EQ(gTexturePages[0]->usedArea, 65536 - 1000 - 2160);
  // One texel too wide for the 100 x 10 gap, and the other gap is 36 wide, so a new page is
  // opened.
  EXPECT_EQ(device->allocateTextureRect(101, 10, false).pageIndex, 1);
  const TSpriteTile e = device->allocateTextureRect(36, 60, false);
  EXPECT_EQ(e.pageIndex, 0);
  EXPECT_EQ(pageRect(e), (TTextureRect{220, 0, 256, 60}));
  const TSpriteTile f = device->allocateTextureRect(100, 10, false);
  EXPECT_EQ(pageRect(f), (TTextureRect{0, 50, 100, 60}));
  EXPECT_EQ(gTexturePages[0]->usedArea, 65536);
}

TEST_F(TexturePagesTest, FullPagesAndReleasedSlotsAreReused) {
  const TSpriteTile a = device->allocateTextureRect(128, 256, false);
  const TSpriteTile b = device->allocateTextureRect(128, 256, false);
  const TSpriteTile c = device->allocateTextureRect(128, 256, false);
  EXPECT_EQ(a.pageIndex, 0);
  EXPECT_EQ(b.pageIndex, 0);
  EXPECT_EQ(pageRect(b), (TTextureRect{128, 0, 256, 256}));
  EXPECT_EQ(c.pageIndex, 1);
  EXPECT_EQ(device->creates, 2);

  // Page 1 empties: its texture goes, its slot stays and is taken first.
  device->releaseTextureRect(c);
  EXPECT_EQ(device->releases, 1);
  EXPECT_EQ(gTexturePages[1]->texture, nullptr);
  device->releaseTextureRect(a);
  EXPECT_EQ(device->releases, 1);
  // A dedicated request takes the emptied slot, not the free half of shared page 0, and the list
  // does not grow.
  const TSpriteTile e = device->allocateTextureRect(256, 256, true);
  EXPECT_EQ(e.pageIndex, 1);
  EXPECT_EQ(gTexturePages.size(), 2u);
}

// Had the cuts made for a been kept, the left column would stay split at y = 50 and a 100 x 256
// tile would not fit. The 1 x 1 request then opens page 1, which shows that b and c together cover
// page 0.
TEST_F(TexturePagesTest, ReleaseRebuildsTheFreeSpaceAroundLaterTiles) {
  const TSpriteTile a = device->allocateTextureRect(100, 50, false);
  const TSpriteTile b = device->allocateTextureRect(156, 256, false);
  EXPECT_EQ(pageRect(b), (TTextureRect{100, 0, 256, 256}));
  device->releaseTextureRect(a);
  EXPECT_EQ(gTexturePages[0]->usedArea, 156 * 256);
  // The whole left column is free again; b is still occupied.
  const TSpriteTile c = device->allocateTextureRect(100, 256, false);
  EXPECT_EQ(c.pageIndex, 0);
  EXPECT_EQ(pageRect(c), (TTextureRect{0, 0, 100, 256}));
  EXPECT_EQ(device->allocateTextureRect(1, 1, false).pageIndex, 1);
  device->releaseTextureRect(b);
  device->releaseTextureRect(c);
  EXPECT_TRUE(gTexturePages[0]->isEmpty());
  EXPECT_EQ(gTexturePages[0]->texture, nullptr);
}

TEST_F(TexturePagesTest, DedicatedTilesGetPagesOfTheirOwnSize) {
  TTiledSprite shared;
  ASSERT_TRUE(device->allocateSpriteTiles(10, 10, shared, false));
  TTiledSprite own;
  // Cut at 256 into 256 x 20 and 44 x 20; both get new pages although page 0 is nearly empty.
  ASSERT_TRUE(device->allocateSpriteTiles(300, 20, own, true));
  ASSERT_EQ(own.tiles.size(), 2u);
  EXPECT_EQ(own.tiles[0]->pageIndex, 1);
  EXPECT_EQ(own.tiles[1]->pageIndex, 2);
  EXPECT_EQ(device->sizes, (std::vector<std::pair<int, int>>{{256, 256}, {256, 20}, {44, 20}}));
  EXPECT_EQ(pageRect(*own.tiles[1]), (TTextureRect{0, 0, 44, 20}));
}

TEST_F(TexturePagesTest, FailedTextureRollsBackTheTilesPlacedSoFar) {
  // The third texture is the one for the 88-wide column, when two full tiles already have their
  // pages. Both are undone, and the failed page keeps its slot with a null texture, hence three
  // pages but two releases.
  device->failCreate = 3;
  auto* sprite = new TTiledSprite();
  EXPECT_FALSE(device->allocateSpriteTiles(600, 300, *sprite, false));
  EXPECT_TRUE(sprite->tiles.empty());
  EXPECT_EQ(device->releases, 2);
  ASSERT_EQ(gTexturePages.size(), 3u);
  for (const TTexturePage* page : gTexturePages) EXPECT_EQ(page->texture, nullptr);
  device->releaseTiledSprite(sprite);  // an empty sprite goes without touching pages
  device->releaseTiledSprite(nullptr);
  EXPECT_EQ(device->releases, 2);
}
