/*
 * Checks how the device's picture cache finds, refreshes, evicts and refuses pictures. The tests
 * write grey PNG files into the fixture's folder, load them through the device and compare sprite
 * pointers, the entry count and the byte total; an equal pointer or an unchanged count shows a
 * cache hit. Log captures start just before the loads whose messages matter, because some are
 * compared as a whole. One test switches the global current device and has to put it back itself.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include "player/graphics/sprite.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"

namespace {

class PictureCacheTest : public GraphicsTest {
 protected:
  // A grey PNG of the given size.
  std::string writePicture(const std::string& name, int width, int height, uint32_t level = 100) {
    TPngPicture plan;
    plan.width = width;
    plan.height = height;
    plan.colorType = 0;
    plan.samples.assign(static_cast<size_t>(width) * height, level);
    writePngFile(folder.file(name), plan);
    return folder.file(name);
  }
  // Sets the time explicitly, because two writes within the same second could leave equal stamps
  // and hide the change.
  void setFileTime(const std::string& path, time_t time) {
    utimbuf times{time, time};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }
  const TSprite* load(const std::string& path) { return device->loadPicture(TMotiv(path)); }
};

}  // namespace

TEST_F(PictureCacheTest, PathsDifferingInCaseShareOneEntry) {
  writePicture("Room.PNG", 4, 4);
  const TSprite* first = load(folder.file("Room.PNG"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(load(folder.file("room.png")), first);
  EXPECT_EQ(load(folder.file("ROOM.png")), first);
  EXPECT_EQ(device->cachedPictureCount(), 1);
  EXPECT_EQ(device->cachedPictureBytes(), 4 * 8 * 3);  // stride of 8 pixels

  // Another transparency shares the first request's decode.
  TMotiv keyed(folder.file("room.png"));
  keyed.setTransparent(TPoint(0, 0));
  EXPECT_EQ(device->loadPicture(keyed), first);
  // The shared sprite keeps the motiv of the request that decoded it, so the point (0, 0) asked
  // for later does not appear in it.
  EXPECT_EQ(first->getMotiv().getTransparent(), TPoint(-1, -1));
}

TEST_F(PictureCacheTest, AChangedFileTimeReloadsThePicture) {
  const std::string path = writePicture("changing.png", 4, 4, 10);
  setFileTime(path, 1000000);
  const TSprite* first = load(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getCacheStamp(), 1000000);
  EXPECT_EQ(load(path), first);

  writePicture("changing.png", 16, 2, 200);
  setFileTime(path, 1000060);
  const TSprite* second = load(path);
  ASSERT_NE(second, nullptr);
  // The width tells the two versions apart where the byte total cannot: 4 x 4 takes 4 rows of 24
  // bytes and 16 x 2 takes 2 rows of 48, both 96.
  EXPECT_EQ(second->getImageBuffer().width, 16);
  EXPECT_EQ(argbAt(second->getImageBuffer(), 0, 0), 0xFFC8C8C8u);
  EXPECT_EQ(device->cachedPictureCount(), 1);
  EXPECT_EQ(device->cachedPictureBytes(), 16 * 3 * 2);

  // A file that went away is dropped and fails like any missing file.
  std::remove(path.c_str());
  LogCapture log;
  EXPECT_EQ(load(path), nullptr);
  EXPECT_EQ(device->cachedPictureCount(), 0);
  EXPECT_EQ(device->cachedPictureBytes(), 0);
  EXPECT_TRUE(log.contains("Error: could not load picture " + path + "!"));
}

TEST_F(PictureCacheTest, TheCountThresholdEvictsTheOldestFifty) {
  const std::string picture = writePicture("base.png", 1, 1);
  const std::string bytes = readWholeFile(picture);
  for (int i = 0; i < 301; ++i) folder.write("p" + std::to_string(i) + ".png", bytes);
  for (int i = 0; i < 300; ++i) ASSERT_NE(load(folder.file("p" + std::to_string(i) + ".png")), nullptr);
  EXPECT_EQ(device->cachedPictureCount(), 300);
  // The trim sees 300 pictures before the new one goes in, and stops below 250.
  ASSERT_NE(load(folder.file("p300.png")), nullptr);
  // 51 entries go to get from 300 to 249, and the new picture makes 250. A row of one pixel is
  // padded to 8 pixels, hence 24 bytes each.
  EXPECT_EQ(device->cachedPictureCount(), 250);
  EXPECT_EQ(device->cachedPictureBytes(), 250 * 24);
  // Oldest first: p0 .. p50 went, p51 stayed.
  const TSprite* kept = load(folder.file("p51.png"));
  // An unchanged count means p51 was still cached; p50 below has to be decoded again and adds one.
  EXPECT_EQ(device->cachedPictureCount(), 250);
  const TSprite* reloaded = load(folder.file("p50.png"));
  EXPECT_NE(kept, nullptr);
  EXPECT_NE(reloaded, nullptr);
  EXPECT_EQ(device->cachedPictureCount(), 251);
}

TEST_F(PictureCacheTest, TheByteThresholdEvictsDownToThirtyMegabytes) {
  const std::string bytes = readWholeFile(writePicture("big.png", 1024, 1024));
  // 1024 is a multiple of 8, so rows have no padding and each picture takes exactly 3 MiB.
  constexpr int64_t kEach = 1024 * 3 * 1024;
  for (int i = 0; i < 14; ++i) folder.write("b" + std::to_string(i) + ".png", bytes);
  for (int i = 0; i < 13; ++i) ASSERT_NE(load(folder.file("b" + std::to_string(i) + ".png")), nullptr);
  EXPECT_EQ(device->cachedPictureBytes(), 13 * kEach);
  // 14 x 3 MiB passes 40 MiB: the oldest go until at most 30 MiB remain,
  // counting the new picture.
  ASSERT_NE(load(folder.file("b13.png")), nullptr);
  // The total would be 42 MiB. Dropping b0 to b3 brings it to exactly 30, which is allowed, so
  // nine old pictures and the new one remain.
  EXPECT_EQ(device->cachedPictureBytes(), 10 * kEach);
  EXPECT_EQ(device->cachedPictureCount(), 10);
}

TEST_F(PictureCacheTest, APictureAboveTheBudgetEmptiesTheRestAndStays) {
  load(writePicture("small.png", 2, 2));
  const std::string huge = writePicture("huge.png", 4096, 4096);
  LogCapture log;
  const TSprite* picture = load(huge);
  ASSERT_NE(picture, nullptr);
  // 4096 * 3 * 4096 is 50331648 bytes. Even with small.png gone the total is over the limit, so
  // the trim runs out of entries and warns, and the picture is stored all the same.
  EXPECT_EQ(log.all(), "WARNING: Cache size is 50331648 bytes but cache contains no sprites!\n");
  EXPECT_EQ(device->cachedPictureCount(), 1);
  EXPECT_EQ(load(huge), picture);
}

TEST_F(PictureCacheTest, TheCurrentDeviceIsRestoredOnEveryPath) {
  const std::string good = writePicture("good.png", 2, 2);
  folder.write("bad.png", "not a picture");
  for (TGraphics* current : {static_cast<TGraphics*>(device.get()), gSoftwareDevice}) {
    gGraphicsDevice = current;
    EXPECT_NE(load(good), nullptr);  // decoded
    EXPECT_EQ(gGraphicsDevice, current);
    EXPECT_NE(load(good), nullptr);  // cached
    EXPECT_EQ(gGraphicsDevice, current);
    EXPECT_EQ(load(folder.file("bad.png")), nullptr);
    EXPECT_EQ(gGraphicsDevice, current);
    // Without this the next round would find good.png cached, and its first load would not test
    // the decoding path.
    device->freePictureCache();
  }
  gGraphicsDevice = device.get();
  // Pictures are decoded on the software device, never on the current one.
  device->clearCalls();
  // The last round emptied the cache, so this load has to decode; a cached sprite would not show
  // which device was used.
  EXPECT_NE(load(good), nullptr);
  EXPECT_EQ(device->countOf("createImageBuffer"), 0);
  EXPECT_EQ(load(good)->getImageBuffer().device, nullptr);
}

TEST_F(PictureCacheTest, FailuresLeaveTheCacheAsItWas) {
  load(writePicture("kept.png", 3, 3));
  const int64_t bytes = device->cachedPictureBytes();
  LogCapture log;
  EXPECT_EQ(device->loadPicture(TMotiv()), nullptr);
  EXPECT_EQ(log.all(), "");  // an empty name is no error
  const std::string later = folder.file("later.png");
  EXPECT_EQ(load(later), nullptr);
  // The empty name logged nothing, so this one message is the whole log.
  EXPECT_EQ(log.all(), "Error: could not load picture " + later + "!\n");
  EXPECT_EQ(device->cachedPictureCount(), 1);
  EXPECT_EQ(device->cachedPictureBytes(), bytes);
  // The next request tries again.
  writePicture("later.png", 2, 2);
  EXPECT_NE(load(later), nullptr);
}
