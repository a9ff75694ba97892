#include "player/platform/display.h"

#include <gtest/gtest.h>

using platform::DisplayBounds;
using platform::displayHolding;

TEST(DisplayHolding, TheDisplayHoldingAPointElseTheNearest) {
  // A 1280 x 1024 display left of the 1920 x 1080 first one, and a third
  // one below the first.
  const std::vector<DisplayBounds> displays = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}, {0, 1080, 1920, 1080}};
  struct Case {
    int x, y, display;
  };
  const Case cases[] = {
      {0, 0, 0},          {1919, 1079, 0},  {-1, 0, 1},   {-1280, 1023, 1},
      {100, 1080, 2},     {-100, 1050, 1},  // below the second one: nearest
      {-2000, -50, 1},    {5000, 10, 0},    {10, 5000, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(displayHolding(displays, c.x, c.y), c.display) << c.x << "," << c.y;
  EXPECT_EQ(displayHolding({}, 0, 0), -1);
  EXPECT_EQ(displayHolding({{0, 0, 0, 0}, {1920, 0, 800, 600}}, 0, 0), 1);  // a display without size holds nothing
}
