/*
 * Checks the pixel-level helpers of the graphics class on small images built in memory. Results
 * depend on how a buffer lays out its pixels, so many tests repeat their cases over 3 and 4 bytes
 * per pixel, red-first and blue-first order, or top-down and bottom-up rows. Expected values come
 * in two packings: set and argbAt use alpha, red, green, blue from the top byte down, while a
 * TColorWord has red in the lowest byte and blue above green. Pixels without an alpha byte read
 * back with alpha 255.
 */
#include <gtest/gtest.h>

#include "player/graphics/graphics.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"

TEST(PixelHelpers, RowsHonourRowOrderAndBounds) {
  for (bool bottomUp : {false, true}) {
    TestImage image(3, 4, 3, true, bottomUp, 7);
    const uint8_t* base = image.buffer.bytes();
    // Rows are numbered from the top of the picture, so bottom-up storage puts row 0 of four at 3
    // * stride.
    EXPECT_EQ(TGraphics::getRowPointer(image.buffer, 0), base + (bottomUp ? 3 : 0) * image.buffer.stride);
    EXPECT_EQ(TGraphics::getRowPointer(image.buffer, 3), base + (bottomUp ? 0 : 3) * image.buffer.stride);
    EXPECT_EQ(TGraphics::getRowPointer(image.buffer, -1), nullptr);
    EXPECT_EQ(TGraphics::getRowPointer(image.buffer, 4), nullptr);
  }
  TImageBuffer empty;
  EXPECT_EQ(TGraphics::getRowPointer(empty, 0), nullptr);
}

TEST(PixelHelpers, PutPixelWritesTheChannelOrderAndWidth) {
  struct Case {
    int bpp;
    bool redFirst;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{3, true, {10, 20, 30, 0}}, Case{3, false, {30, 20, 10, 0}},
                        Case{4, true, {10, 20, 30, 40}}, Case{4, false, {30, 20, 10, 40}}}) {
    // Two pixels wide, so that a byte follows the 3-byte pixel; its staying 0 shows that alpha is
    // not written there.
    TestImage image(2, 1, c.bpp, c.redFirst);
    uint8_t* next = TGraphics::putPixel(image.buffer, image.buffer.bytes(), 10, 20, 30, 40);
    // The result points at the next pixel, which lets calls be chained along a row.
    EXPECT_EQ(next, image.buffer.bytes() + c.bpp);
    EXPECT_EQ(std::vector<uint8_t>(image.bytes().begin(), image.bytes().begin() + 4), c.bytes);
  }
  TestImage image(1, 1, 3);
  EXPECT_EQ(TGraphics::putPixel(image.buffer, nullptr, 1, 2, 3, 4), nullptr);
}

TEST(PixelHelpers, PixelColorWithBrightness) {
  struct Case {
    float brightness;
    TColorWord expected;
  };
  for (bool redFirst : {true, false}) {
    TestImage image(2, 2, 4, redFirst);
    image.set(1, 1, 0xFFC86433);  // red 200, green 100, blue 51
    // Channels are scaled and truncated: at 0.5, blue 51 gives 25 (0x19), green 100 gives 50
    // (0x32) and red 200 gives 100 (0x64). Brightness above 1 acts like 1.
    for (const Case& c : {Case{0.5f, 0x00193264u}, Case{1.0f, 0x003364C8u}, Case{1.5f, 0x003364C8u},
                          Case{0.0f, 0x00000000u}}) {
      EXPECT_EQ(TGraphics::getPixelColor(image.buffer, 1, 1, c.brightness), c.expected) << c.brightness;
    }
    // Points outside the image give 0, which a caller cannot tell from black.
    EXPECT_EQ(TGraphics::getPixelColor(image.buffer, 2, 1, 1.0f), 0u);
    EXPECT_EQ(TGraphics::getPixelColor(image.buffer, 0, -1, 1.0f), 0u);
    TMotiv motiv;
    motiv.setTransparent(TPoint(1, 1));
    EXPECT_EQ(TGraphics::getKeyColor(image.buffer, motiv), 0x003364C8u);
  }
}

TEST(PixelHelpers, ColorKeyInBothChannelOrders) {
  TRecordingGraphics device;
  const TColorWord key = 0x000000FF;  // red 255, green 0, blue 0
  {
    // Blue first: exactly the pixels stored as bytes (0, 0, 255) are keyed.
    TestImage image(3, 1, 4, false);
    // Red, blue and almost red, each with alpha 200. A channel value of 254 instead of 255 is
    // enough to miss the key.
    const uint8_t stored[] = {0, 0, 255, 200, 255, 0, 0, 200, 0, 0, 254, 200};
    std::copy(std::begin(stored), std::end(stored), image.buffer.bytes());
    device.applyColorKey(image.buffer, &key);
    EXPECT_EQ(image.bytes()[3], 0);
    EXPECT_EQ(image.bytes()[7], 200);
    EXPECT_EQ(image.bytes()[11], 200);
  }
  {
    TestImage image(2, 1, 4, true);
    image.set(0, 0, 0x80FF0000);
    image.set(1, 0, 0x8000FF00);
    device.applyColorKey(image.buffer, &key);
    // Keying clears the alpha alone; the colour stays.
    EXPECT_EQ(argbAt(image.buffer, 0, 0), 0x00FF0000u);
    EXPECT_EQ(argbAt(image.buffer, 1, 0), 0x8000FF00u);
  }
  {
    TestImage image(1, 1, 3, true);
    image.set(0, 0, 0xFFFF0000);
    const std::vector<uint8_t> before = image.bytes();
    device.applyColorKey(image.buffer, &key);
    // With 3 bytes per pixel there is no alpha to clear, so the buffer must stay the same byte for
    // byte.
    EXPECT_EQ(image.bytes(), before);
  }
}

TEST(PixelHelpers, MirrorFlipsEveryRow) {
  for (int bpp : {3, 4}) {
    TestImage image(3, 2, bpp, true, true, 5);
    for (int y = 0; y < 2; ++y) {
      // Each pixel gets its own value, so mixed-up rows show too: row 1 holds 0x10, 0x11, 0x12 and
      // must read 0x12, 0x11, 0x10 afterwards. The odd width leaves the middle pixel in place.
      for (int x = 0; x < 3; ++x) image.set(x, y, 0xFF000000u | static_cast<uint32_t>(y * 16 + x));
    }
    TGraphics::mirrorImage(image.buffer);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(argbAt(image.buffer, x, y), 0xFF000000u | static_cast<uint32_t>(y * 16 + 2 - x));
    }
  }
}

TEST(PixelHelpers, HitMaskSamplesTheTopLeftPixelOfEachBlock) {
  // 5 x 5: 2 x 2 blocks, one byte per mask row; block (1, 1) is pixel (4, 4).
  TestImage image(5, 5, 4);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) image.set(x, y, 0xFF102030);
  }
  image.set(4, 4, 0x10102030);  // alpha below 128: see-through
  image.set(3, 3, 0x00102030);  // not sampled
  image.set(4, 0, 0x7F000000);
  TGraphics::buildHitMask(image.buffer, -2);
  ASSERT_NE(image.buffer.hitMask, nullptr);
  EXPECT_EQ(image.buffer.maskStride, 1);
  // A set bit means see-through. Pixel (4, 0) has alpha 127, just under the limit, so block 1 of
  // the first mask row sets bit 1, which is 0x02.
  EXPECT_EQ(image.buffer.hitMask[0], 0x02);
  EXPECT_EQ(image.buffer.hitMask[1], 0x02);
  EXPECT_TRUE(TGraphics::testHitMask(image.buffer, TPoint(4, 4)));
  // This pixel is transparent itself, but its block (0, 0) is judged by the opaque pixel (0, 0).
  EXPECT_FALSE(TGraphics::testHitMask(image.buffer, TPoint(3, 3)));
  EXPECT_TRUE(TGraphics::testHitMask(image.buffer, TPoint(4, 1)));

  // Key colour mode: blocks whose sampled pixel has the key pixel's colour.
  TestImage keyed(40, 4, 3, false);
  keyed.set(36, 0, 0xFFABCDEF);
  keyed.set(0, 0, 0xFFABCDEF);
  keyed.buffer.keyX = 36;
  keyed.buffer.keyY = 0;
  TGraphics::buildHitMask(keyed.buffer, 0);
  // 40 pixels make 10 blocks and need two bytes per mask row, so hitMask[1] is the second byte of
  // the same row here, not the next row as above.
  EXPECT_EQ(keyed.buffer.maskStride, 2);
  EXPECT_EQ(keyed.buffer.hitMask[0], 0x01);
  EXPECT_EQ(keyed.buffer.hitMask[1], 0x02);  // block 9 is bit 1 of byte 1
  EXPECT_TRUE(TGraphics::testHitMask(keyed.buffer, TPoint(37, 2)));

  TestImage opaque(4, 4, 3);
  TGraphics::buildHitMask(opaque.buffer, -2);
  // Without an alpha byte this call builds no mask, and testing a point without a mask gives
  // false.
  EXPECT_EQ(opaque.buffer.hitMask, nullptr);
  EXPECT_FALSE(TGraphics::testHitMask(opaque.buffer, TPoint(0, 0)));
}

TEST(PixelHelpers, BlitConvertsChannelOrderWidthAndKey) {
  struct Case {
    int sourceBpp;
    bool sourceRedFirst;
    bool sourceKeyed;
    int destBpp;
    bool destRedFirst;
    uint32_t expectedKeyPixel;  // the copy of source pixel (0, 0)
    uint32_t expectedOther;     // the copy of source pixel (1, 0)
  };
  // In a 4-byte destination, a keyed 3-byte source gives alpha 0 to matching pixels and 255 to the
  // rest. A 4-byte source passes on its own alpha even when keyed. A 3-byte destination drops
  // alpha and so reads as 255.
  const Case cases[] = {
      {3, true, false, 3, true, 0xFF112233, 0xFF445566},   {3, true, false, 3, false, 0xFF112233, 0xFF445566},
      {3, false, true, 4, true, 0x00112233, 0xFF445566},   {3, true, false, 4, false, 0xFF112233, 0xFF445566},
      {4, true, false, 3, false, 0xFF112233, 0xFF445566},  {4, false, false, 4, true, 0x40112233, 0x80445566},
      {4, true, true, 4, true, 0x40112233, 0x80445566},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceBpp << c.sourceRedFirst << c.sourceKeyed << c.destBpp
                                      << c.destRedFirst);
    TestImage source(3, 2, c.sourceBpp, c.sourceRedFirst, true);
    source.set(0, 1, 0x40112233);
    source.set(1, 1, 0x80445566);
    // Has the colour of (0, 1) but lies outside the copied rectangle: the key pixel is looked up
    // in the whole source.
    source.set(2, 1, 0x40112233);
    if (c.sourceKeyed) {
      source.buffer.keyX = 2;
      source.buffer.keyY = 1;
    }
    TestImage destination(4, 3, c.destBpp, c.destRedFirst, false, 4);
    // Rectangle edges are inclusive: x from 0 to 1 and y from 1 to 1 is two pixels, which land at
    // (1, 2) and (2, 2).
    TGraphics::blitImage(destination.buffer, TRect(0, 1, 1, 1), source.buffer, 1, 2);
    EXPECT_EQ(argbAt(destination.buffer, 1, 2), c.expectedKeyPixel);
    EXPECT_EQ(argbAt(destination.buffer, 2, 2), c.expectedOther);
    EXPECT_EQ(argbAt(destination.buffer, 0, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(argbAt(destination.buffer, 3, 2) & 0xFFFFFF, 0u);
  }
}

TEST(PixelHelpers, BlitChecksEveryEdge) {
  struct Case {
    TRect source;
    int x, y;
    bool copies;
  };
  // With inclusive edges {0, 0, 3, 3} is the whole picture. Only a right or bottom edge that is
  // too large gets cut; a negative start, an inverted rectangle, a start past the source or a
  // destination that does not fit refuses the whole copy.
  const Case cases[] = {
      {{0, 0, 3, 3}, 0, 0, true},    {{0, 0, 9, 9}, 0, 0, true},   // right and bottom cut to the source
      {{0, 0, 3, 3}, 1, 0, false},   {{0, 0, 3, 3}, 0, 1, false},  // one beyond the destination
      {{0, 0, 3, 3}, -1, 0, false},  {{0, 0, 3, 3}, 0, -1, false},
      {{-1, 0, 2, 3}, 0, 0, false},  {{0, -1, 3, 2}, 0, 0, false},
      {{3, 0, 2, 3}, 0, 0, false},   {{4, 0, 9, 3}, 0, 0, false},
  };
  for (const Case& c : cases) {
    TestImage source(4, 4, 3);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) source.set(x, y, 0xFF808080);
    }
    TestImage destination(4, 4, 3);
    TGraphics::blitImage(destination.buffer, c.source, source.buffer, c.x, c.y);
    // With an offset of 1, a copy cut to fit would still reach (3, 3), so this pixel tells
    // refusing from clipping.
    EXPECT_EQ(argbAt(destination.buffer, 3, 3) == 0xFF808080u, c.copies) << describeRect(c.source) << c.x << c.y;
  }
}

TEST(PixelHelpers, PixelRowsFromDecoders) {
  // A decoder row of RGBA written into buffers of each layout.
  const uint8_t row[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int bpp : {3, 4}) {
    for (bool redFirst : {true, false}) {
      for (bool keepAlpha : {true, false}) {
        TestImage image(2, 1, bpp, redFirst);
        // The row starts at x = -1, so its first pixel (1, 2, 3, 4) is skipped; (5, 6, 7, 8) lands
        // at x = 0 and (9, 10, 11, 12) at x = 1.
        TGraphics::putPixelRow(image.buffer, 0, -1, row, 4, 3, keepAlpha);
        // The row's alpha survives only if the buffer has a byte for it and the caller asks to
        // keep it; otherwise the pixel is opaque.
        const uint32_t alpha = bpp == 4 && keepAlpha ? 8u : 255u;
        EXPECT_EQ(argbAt(image.buffer, 0, 0), (alpha << 24) | 0x050607u);
        EXPECT_EQ(argbAt(image.buffer, 1, 0), ((bpp == 4 && keepAlpha ? 12u : 255u) << 24) | 0x090A0Bu);
      }
    }
  }
}
