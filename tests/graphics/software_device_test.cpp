/*
 * Checks the device that keeps pictures in plain memory and draws nothing: the layout and
 * ownership of its buffers, the sizes it refuses, its lifetime and its fixed answers to drawing
 * calls. The lifetime test works on the globals gSoftwareDevice and gGraphicsDevice; it needs the
 * first to be null when it starts and expects both to be null once the owning device is gone.
 */
#include "player/graphics/software_device.h"

#include <gtest/gtest.h>

#include "tests/graphics/graphics_test_support.h"

TEST(SoftwareDevice, BuffersHaveRoundedStridesAndTheAskedLayout) {
  TGraphicsSoftware device;
  struct Case {
    int width;
    bool alpha;
    // The width is rounded up to a multiple of 8 pixels and then multiplied by the pixel size: 13
    // becomes 16 * 4 = 64, and 1 becomes 8 * 3 = 24.
    int stride;
  };
  for (const Case& c : {Case{13, true, 64}, Case{16, false, 48}, Case{1, false, 24}, Case{8, true, 32}}) {
    TMotiv motiv;
    motiv.setRect(TRect(0, 0, c.width - 1, 2));
    TImageBuffer buffer = device.createImageBuffer(motiv, c.alpha);
    EXPECT_EQ(buffer.stride, c.stride) << c.width;
    EXPECT_EQ(buffer.bytesPerPixel, c.alpha ? 4 : 3);
    EXPECT_EQ(buffer.keyX, c.alpha ? -2 : -1);
    EXPECT_EQ(buffer.device, nullptr);
    EXPECT_TRUE(buffer.redFirst);
    EXPECT_FALSE(buffer.bottomUp);
    // Until createSprite takes a buffer over, its pixels belong to the caller.
    freeImageBytes(buffer.pixels);
  }
  device.setPixelLayout(false, true);
  TMotiv motiv;
  motiv.setRect(TRect(0, 0, 3, 3));
  TImageBuffer buffer = device.createImageBuffer(motiv, false);
  EXPECT_FALSE(buffer.redFirst);
  EXPECT_TRUE(buffer.bottomUp);

  // The image takes the block over; releasing it frees it once (ASan).
  void* block = buffer.pixels;
  TImageHandle handle = nullptr;
  EXPECT_TRUE(device.createSprite(handle, buffer, false, false));
  // The handle is the address of the pixels, and the buffer's pointer is cleared so that the block
  // has one owner.
  EXPECT_EQ(handle, block);
  EXPECT_EQ(buffer.pixels, nullptr);
  device.releaseSprite(handle);
}

TEST(SoftwareDevice, HugeAndEmptyPicturesGetNoPixels) {
  TGraphicsSoftware device;
  // At four bytes a pixel, 65536 * 65536 needs 2^34 bytes, which wraps to 0 in 32 bits. The last
  // rectangle would count as one pixel by its inclusive edges, but stands for no size at all.
  for (const TRect& cut : {TRect(0, 0, 299999, 299999), TRect(0, 0, 65535, 65535), TRect(-1, -1, -1, -1)}) {
    TMotiv motiv;
    motiv.setRect(cut);
    EXPECT_EQ(device.createImageBuffer(motiv, true).pixels, nullptr) << describeRect(cut);
  }
}

TEST(SoftwareDevice, OnlyTheFirstDeviceMakesIt) {
  ASSERT_EQ(gSoftwareDevice, nullptr);
  auto first = std::make_unique<TRecordingGraphics>();
  TGraphics* software = gSoftwareDevice;
  ASSERT_NE(software, nullptr);
  EXPECT_TRUE(software->isSoftware());
  EXPECT_TRUE(first->ownsSoftwareDevice());
  EXPECT_FALSE(software->ownsSoftwareDevice());
  {
    // The inner scope destroys this device before the check that follows it: a device that does
    // not own the software device must leave it alone.
    TRecordingGraphics second;
    EXPECT_FALSE(second.ownsSoftwareDevice());
    EXPECT_EQ(gSoftwareDevice, software);
  }
  EXPECT_EQ(gSoftwareDevice, software);

  // The owner picks the channel order of decoded pictures.
  first->setSoftwarePixelLayout(false, false);
  EXPECT_TRUE(static_cast<TGraphicsSoftware*>(software)->isBlueFirst());
  first->setSoftwarePixelLayout(true, false);
  EXPECT_FALSE(static_cast<TGraphicsSoftware*>(software)->isBlueFirst());

  gGraphicsDevice = first.get();
  TGraphics* previous = TGraphics::useSoftwareDevice();
  EXPECT_EQ(previous, first.get());
  EXPECT_EQ(gGraphicsDevice, software);
  EXPECT_EQ(TGraphics::useSoftwareDevice(), software);  // already software: stays
  EXPECT_EQ(gGraphicsDevice, software);
  TGraphics::setCurrentDevice(previous);
  EXPECT_EQ(gGraphicsDevice, first.get());

  first.reset();
  EXPECT_EQ(gSoftwareDevice, nullptr);
  EXPECT_EQ(gGraphicsDevice, nullptr);
}

TEST(SoftwareDevice, AnswersAsADeviceThatDrawsNothing) {
  TGraphicsSoftware device;
  // Starts as non-null so that the clearing by the failed grab shows.
  TImageHandle handle = reinterpret_cast<TImageHandle>(1);
  EXPECT_FALSE(device.grabBackBuffer(handle));
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(device.initialize(640, 480, false, nullptr, nullptr, nullptr));
  EXPECT_TRUE(device.beginScene());
  EXPECT_TRUE(device.drawSprite(nullptr, TRect(), TRect(), 1.0f, nullptr));
  EXPECT_FALSE(device.setViewport(TRect()));
  EXPECT_FALSE(device.createTexture(256, 256, nullptr));
  EXPECT_EQ(device.getDirect3DDevice(), nullptr);
  EXPECT_FALSE(device.reservedOperation());
  TVideoFrameTarget* target = nullptr;
  // Success here comes with a null target, so the result alone does not tell a caller that there
  // is something to write to.
  EXPECT_TRUE(device.beginVideo(target, TVideoFrameFormat(), false));
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(device.getMinificationFilter(), 0);
  EXPECT_EQ(device.getMagnificationFilter(), 1);
  device.setTextureFilters(1, 0);
  EXPECT_EQ(device.getMinificationFilter(), 1);
  EXPECT_EQ(device.getMagnificationFilter(), 0);
}
