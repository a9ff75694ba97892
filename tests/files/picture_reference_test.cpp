/*
 * Checks what TMotiv and TNamedSprite derive from the values set on them: sizes from rectangle and
 * scale, normalised transparency codes, and which attributes count for equality. One motiv passes
 * through the steps of a test, so later steps can rest on what earlier ones left.
 */
#include "player/files/picture_reference.h"

#include <gtest/gtest.h>

TEST(PictureReference, DefaultsAndDerivedSizes) {
  TMotiv motiv;
  EXPECT_EQ(motiv.getWidth(), 0);
  EXPECT_EQ(motiv.getHeight(), 0);
  EXPECT_TRUE(motiv.isEmpty());
  EXPECT_EQ(motiv.getTransparencyMode(), -3);
  EXPECT_EQ(motiv.getScale(), 100);

  struct Case {
    TRect cutting;
    int width, height;
  };
  // Edges are inclusive: 0 to 39 is 39 - 0 + 1 = 40 wide. Left and right both at -1 give width 0
  // instead of 1, while the height is still 9 - 5 + 1 = 5.
  for (const Case& c : {Case{{10, 20, 10, 20}, 1, 1}, Case{{-1, 5, -1, 9}, 0, 5}, Case{{0, 0, 39, 29}, 40, 30}}) {
    motiv.setRect(c.cutting);
    EXPECT_EQ(motiv.getWidth(), c.width);
    EXPECT_EQ(motiv.getHeight(), c.height);
  }

  motiv.setRect(TRect(0, 0, 2, 2));
  motiv.setPosition(TPoint(5, 6), 150);
  // The width is 3, and the fraction is dropped: 150 percent is 4.5, giving 4, and 50 percent is
  // 1.5, giving 1.
  EXPECT_EQ(motiv.getScaledWidth(), 4);
  motiv.setPosition(TPoint(5, 6), 50);
  EXPECT_EQ(motiv.getScaledWidth(), 1);
  // Scales of 0 and below leave the earlier 50 in place, but the position is still taken.
  motiv.setPosition(TPoint(7, 8), 0);
  motiv.setPosition(TPoint(7, 8), -1);
  EXPECT_EQ(motiv.getScale(), 50);
  EXPECT_EQ(motiv.getPosition(), TPoint(7, 8));
}

TEST(PictureReference, TransparencyCodes) {
  TMotiv motiv;
  struct Case {
    TPoint given, stored;
    int mode;
  };
  for (const Case& c : {Case{{-2, 5}, {-3, -3}, -3}, Case{{0, 0}, {0, 0}, 0}, Case{{-2, -2}, {-2, -2}, -2},
                        Case{{-1, -1}, {-1, -1}, -1}, Case{{4, -1}, {-3, -3}, -3}}) {
    motiv.setTransparent(c.given);
    EXPECT_EQ(motiv.getTransparent(), c.stored);
    EXPECT_EQ(motiv.getTransparencyMode(), c.mode);
  }
  // Mode 0 stores the point as given, even (-7, -7), which then reads back as mode -1.
  motiv.setTransparency(0, TPoint(-7, -7));
  EXPECT_EQ(motiv.getTransparent(), TPoint(-7, -7));
  EXPECT_EQ(motiv.getTransparencyMode(), -1);
  EXPECT_FALSE(motiv.hasColorKey());
  motiv.setTransparency(-2, TPoint(3, 3));
  EXPECT_TRUE(motiv.usesAlpha());
  motiv.setTransparency(9, TPoint(3, 3));
  EXPECT_EQ(motiv.getTransparent(), TPoint(-3, -3));
}

TEST(PictureReference, EqualityIgnoresPlacementButNotTheFileNamesCase) {
  gStartDirectory = "c:/game/";
  TNamedSprite a(std::string("pics/room.png"));
  TNamedSprite b = a;
  b.setPosition(TPoint(9, 9), 30);
  b.setPause(200);
  b.setStanding(true);
  EXPECT_TRUE(a == b);
  b.setName("other");
  EXPECT_FALSE(a == b);
  TMotiv c(std::string("pics/Room.png"));
  EXPECT_FALSE(a.getMotiv() == c);
  TMotiv d(std::string("pics/room.png"));
  d.setMirrored(true);
  EXPECT_FALSE(a.getMotiv() == d);
  // The global outlives this test, so later tests must not find the game folder in it.
  gStartDirectory = "c:/";
}
