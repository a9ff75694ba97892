// The helpers of the data upgrade: pictures named as old animations named
// their frames, rings of Point records as outlines, and text replacement.
#include "player/game/game_upgrade_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/picture_reference.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/way_points.h"

namespace {

// A standing picture takes no number, so the count goes on behind it: with the second of four
// standing, the third is "Bewegungsstufe 2" and not 3.
TEST(UpgradeHelpers, StandingPicturesAreStandbildAndTheOthersCountedFromOne) {
  TGameBuilder game;
  const TDataHandle cursor = game.create(table::kCursors, game.game(), kElemGameCursors, "Pointer");
  std::vector<TMotiv> pictures(4, TMotiv("pointer.png"));
  pictures[1].setStanding(true);
  // The pause makes the last picture differ from the others, so the comparison of motifs below
  // also shows that settings other than the path are carried over.
  pictures[3].setPause(250);
  cursor.setMotivList(kElemCursorImagesActive, pictures);
  motivListToNamedSprites(cursor, kElemCursorImagesActive, kElemCursorSpritesActive);
  std::vector<TNamedSprite> sprites;
  ASSERT_EQ(cursor.getNamedSpriteList(kElemCursorSpritesActive, sprites), 4);
  const char* const kNames[] = {"Bewegungsstufe 1", "Standbild", "Bewegungsstufe 2", "Bewegungsstufe 3"};
  for (size_t i = 0; i < sprites.size(); ++i) {
    EXPECT_EQ(sprites[i].getName(), kNames[i]);
    EXPECT_EQ(sprites[i].getMotiv(), pictures[i]) << i;
  }
}

// This test checks only which rings survive and which corners they have. The order of the corners
// is left to the next test.
TEST(UpgradeHelpers, RingsOfThreeOrMorePointsBecomeOutlinesAndShorterOnesAreDropped) {
  TGameBuilder game;
  const TDataHandle screen = game.create(table::kScreens, game.game(), kElemScreenLinks, "Room");
  TWayPointBuilder points(game, screen);
  const TDataHandle a = points.add(TPoint(0, 0));
  const TDataHandle b = points.add(TPoint(10, 0));
  const TDataHandle c = points.add(TPoint(10, 10));
  points.connect(a, b);
  points.connect(b, c);
  points.connect(c, a);
  // Two points linked to each other make no area.
  const TDataHandle d = points.add(TPoint(50, 50));
  const TDataHandle e = points.add(TPoint(60, 50));
  points.connect(d, e);
  TDataList list;
  screen.getLinkList(kElemScreenPoints, list);
  // The outline starts with a point that belongs to no ring. The size of 4 expected below, three
  // corners and one separator, holds only if the helper drops what was there.
  std::vector<TPoint> outline{TPoint(1, 1)};
  pointRingsToPolygons(list, outline);
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline.back(), TPoint(-10000, -10000));
  // The search stops one short of the end, so the separator is never taken for a corner, and a
  // missing corner shows as that same end position.
  for (const TPoint& corner : {TPoint(0, 0), TPoint(10, 0), TPoint(10, 10)}) {
    EXPECT_NE(std::find(outline.begin(), outline.end() - 1, corner), outline.end() - 1);
  }
}

// Two rings with a pair between them show that the output is one flat list in which the separator
// alone tells where a ring ends. The square gives 4 + 1 entries and the triangle 3 + 1, nine in
// all.
TEST(UpgradeHelpers, EachRingKeepsTheOrderOfItsWalkAndEndsWithASeparator) {
  TGameBuilder game;
  const TDataHandle screen = game.create(table::kScreens, game.game(), kElemScreenLinks, "Room");
  TWayPointBuilder points(game, screen);
  // A square walked from its first corner against its second relation:
  // a, d, c, b.
  const TDataHandle a = points.add(TPoint(0, 0));
  const TDataHandle b = points.add(TPoint(10, 0));
  const TDataHandle c = points.add(TPoint(10, 10));
  const TDataHandle d = points.add(TPoint(0, 10));
  points.connect(a, b);
  points.connect(b, c);
  points.connect(c, d);
  points.connect(d, a);
  // A pair between the rings is dropped without a separator of its own.
  const TDataHandle e = points.add(TPoint(50, 50));
  const TDataHandle f = points.add(TPoint(60, 50));
  points.connect(e, f);
  const TDataHandle g = points.add(TPoint(100, 0));
  const TDataHandle h = points.add(TPoint(110, 0));
  const TDataHandle i = points.add(TPoint(110, 10));
  points.connect(g, h);
  points.connect(h, i);
  // Closing the triangle from i back to g makes its walk run g, i, h, the same sense as in the
  // square: the last connected neighbour comes first.
  points.connect(i, g);
  TDataList list;
  screen.getLinkList(kElemScreenPoints, list);
  std::vector<TPoint> outline;
  pointRingsToPolygons(list, outline);
  const TPoint separator(-10000, -10000);
  EXPECT_EQ(outline, (std::vector<TPoint>{{0, 0}, {0, 10}, {10, 10}, {10, 0}, separator,
                                          {100, 0}, {110, 10}, {110, 0}, separator}));
}

// The search has to go on behind the inserted text. With "ab" replaced by "abab", a search that
// began again at the insertion would find a new match each time and never end. An empty pattern
// needs its own answer for a like reason, since it would match at every position.
TEST(UpgradeHelpers, ReplaceAllGoesLeftToRightWithoutOverlap) {
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
  } kCases[] = {
      {"a<br>b<br>", "<br>", "\n", "a\nb\n"},
      {"aaa", "aa", "b", "ba"},      // no overlap: the third a stays
      {"abc", "", "x", "abc"},       // an empty pattern matches nothing
      {"abab", "ab", "abab", "abababab"},  // the replacement is not searched again
      {"", "<br>", "\n", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(replaceAll(c.text, c.pattern, c.replacement), c.result) << c.text;
}

}  // namespace
