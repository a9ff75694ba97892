/*
 * Checks what the WAV reader takes from files assembled out of a few shared chunks, whole or
 * damaged. The cases write their bytes to the fixture's folder and open them with one TWaveFile,
 * so within a test each load has to replace what the one before left. The last test puts the file
 * into a mounted archive instead, where the reader must keep to the entry's own bytes.
 */
#include "player/media/wave_file.h"

#include <gtest/gtest.h>

#include "player/files/composed_directory.h"
#include "tests/media/wave_bytes.h"
#include "tests/support/files_fixture.h"

namespace {

const std::string kSamples = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
const std::string kFormat18 = waveChunk("fmt ", waveFormatBody(1, 2, 22050, 16, true));
const std::string kFormat16 = waveChunk("fmt ", waveFormatBody(1, 2, 22050, 16, false));
// Built from kSamples during static initialisation, so it has to stay below it.
const std::string kData = waveChunk("data", kSamples);

class WaveFileTest : public FilesFixture {
 protected:
  bool open(const std::string& bytes) {
    folder.write("sound.wav", bytes);
    // Starts at -1 so that an open which succeeds without setting the offset fails the check for
    // 0, the offset of a loose file.
    int64_t offset = -1;
    const bool opened = wave.open(folder.file("sound.wav"), offset);
    if (opened) {
      EXPECT_EQ(offset, 0);
    }
    return opened;
  }
  TWaveFile wave;
};

TEST_F(WaveFileTest, ChunkLayoutsReadTheFormatAndTheSamples) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string samples;
  };
  // The samples end at the nearest of three limits: the chunk's size, the form's end and the
  // file's end. In the last case the form's size is 4 + 24 + 8 + 4 = 40, so it stops after four of
  // the eight sample bytes, although the data chunk claims eight and more bytes follow.
  const Case cases[] = {
      {"18-byte fmt", riffWave(kFormat18 + kData), kSamples},
      {"16-byte fmt", riffWave(kFormat16 + kData), kSamples},
      {"LIST before fmt", riffWave(waveChunk("LIST", std::string("INFOISFT\x05\0\0\0demo\0", 17)) + kFormat16 + kData), kSamples},
      {"odd chunk padded", riffWave(kFormat16 + waveChunk("junk", "abc") + kData), kSamples},
      {"data before fmt", riffWave(kData + kFormat18), kSamples},
      {"odd data", riffWave(kFormat16 + waveChunk("data", "xyz")), "xyz"},
      {"truncated data", riffWave(kFormat16 + waveChunk("data", kSamples, 1000)), kSamples},
      {"4 GB data size", riffWave(kFormat16 + waveChunk("data", kSamples, 0xFFFFFFFF), 0xFFFFFFFF), kSamples},
      {"form shorter than the file", riffWave(kFormat16 + kData, 4 + kFormat16.size() + 8 + 4) + "tail", "\x01\x02\x03\x04"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open(c.bytes)) << c.what;
    EXPECT_EQ(std::string(wave.data().begin(), wave.data().end()), c.samples) << c.what;
    EXPECT_EQ(wave.format().formatTag, 1) << c.what;
    EXPECT_EQ(wave.format().channels, 2) << c.what;
    EXPECT_EQ(wave.format().samplesPerSecond, 22050u) << c.what;
    EXPECT_EQ(wave.format().blockAlign, 4) << c.what;
    EXPECT_EQ(wave.format().bitsPerSample, 16) << c.what;
    EXPECT_EQ(wave.format().extraSize, 0) << c.what;
    EXPECT_TRUE(wave.isPlayablePcm()) << c.what;
  }
}

TEST_F(WaveFileTest, DamagedFilesFailToLoad) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The 14-byte format lacks its last field, the bits per sample. The huge LIST size must carry
  // the search past the end, not wrap round to the chunks behind it.
  const Case cases[] = {
      {"no data chunk", riffWave(kFormat18 + waveChunk("LIST", "INFO"))},
      {"no fmt chunk", riffWave(kData)},
      {"fmt of 14 bytes", riffWave(waveChunk("fmt ", waveFormatBody(1, 2, 22050, 16, false).substr(0, 14)) + kData)},
      {"4 GB LIST swallowing the rest", riffWave(waveChunk("LIST", "INFO", 0xFFFFFFFF) + kFormat16 + kData)},
      {"not RIFF", "RIFX" + riffWave(kFormat16 + kData).substr(4)},
      {"not WAVE", "RIFF" + le32(100) + "AVI " + kFormat16 + kData},
      {"header only", "RIFF" + le32(4) + "WAVE"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(open(c.bytes)) << c.what;
  }
  int64_t offset = 0;
  EXPECT_FALSE(wave.open(folder.file("missing.wav"), offset));
}

TEST_F(WaveFileTest, OnlyEightAndSixteenBitPcmInOneOrTwoChannelsIsPlayableFromMemory) {
  struct Case {
    uint16_t tag;
    uint16_t channels;
    uint16_t bits;
    bool playable;
  };
  const Case cases[] = {
      {1, 1, 8, true},   {1, 2, 8, true},  {1, 1, 16, true},  {1, 2, 16, true}, {1, 1, 24, false},
      {1, 6, 16, false}, {1, 0, 16, false}, {3, 2, 32, false}, {2, 1, 4, false}, {0xFFFE, 2, 16, false},
  };
  for (const Case& c : cases) {
    // Opening succeeds for unplayable formats too, even with no channels and a block size of 0;
    // only isPlayablePcm tells them apart.
    ASSERT_TRUE(open(riffWave(waveChunk("fmt ", waveFormatBody(c.tag, c.channels, 22050, c.bits, true)) + kData)));
    EXPECT_EQ(wave.isPlayablePcm(), c.playable) << c.tag << " " << c.channels << " " << c.bits;
  }
}

TEST_F(WaveFileTest, AnArchiveEntryIsReadInPlaceAndItsSizesStayInsideTheEntry) {
  // The first entry's data chunk claims more than the entry holds; the bytes
  // of the next entry must not become its samples.
  folder.write("sounds/a.wav", riffWave(kFormat16 + waveChunk("data", kSamples, 500), 600));
  // The WAV has 12 + 24 + 16 = 52 bytes, so a reader that believed the 500 or the 600 would run on
  // into these.
  folder.write("sounds/b.txt", std::string(600, 'B'));
  TComposedDirectory writer;
  ASSERT_TRUE(writer.addFile(TFilePath(folder.file("sounds/a.wav"), kPathPlain)));
  ASSERT_TRUE(writer.addFile(TFilePath(folder.file("sounds/b.txt"), kPathPlain)));
  ASSERT_TRUE(writer.write(TFilePath(folder.file("game.qar"), kPathPlain), ""));
  ASSERT_TRUE(mountComposedFile(TFilePath(folder.file("game.qar"), kPathPlain), ""));
  // With the loose file gone, the open below can only be served by the archive.
  std::remove(folder.file("sounds/a.wav").c_str());

  int64_t offset = 0;
  ASSERT_TRUE(wave.open(folder.file("sounds/a.wav"), offset));
  EXPECT_GT(offset, 0);
  EXPECT_EQ(std::string(wave.data().begin(), wave.data().end()), kSamples);
}

}  // namespace
