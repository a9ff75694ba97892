/*
 * Writes small AVI files into a folder chosen by the caller and hands back their paths. The
 * encoded ones go through write, which reports a failure to the running test but still returns the
 * path. The damaged variant and the rate patch work on the bytes of a finished file. Folder and
 * file name are simply joined, so the folder must end in a separator.
 */
#include "tests/platform/video_fixtures.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace video_fixtures {

std::string write(const std::string& path, const videogen::VideoSpec& spec, int count) {
  std::string error;
  EXPECT_TRUE(videogen::writeNumberedVideo(path, spec, count, kToneFrequency, error)) << error;
  return path;
}

std::string numbered(const std::string& folder) { return write(folder + "numbered.avi", {}, kFrames); }

std::string silent(const std::string& folder) {
  videogen::VideoSpec spec;
  spec.audio = videogen::AudioCodec::None;
  return write(folder + "silent.avi", spec, kFrames);
}

std::string interFrames(const std::string& folder) {
  videogen::VideoSpec spec;
  spec.codec = videogen::VideoCodec::Mpeg4;
  spec.keyInterval = 0;
  spec.audio = videogen::AudioCodec::None;
  return write(folder + "inter.avi", spec, kFrames);
}

std::string ntsc(const std::string& folder) {
  videogen::VideoSpec spec;
  spec.rate = 2997;
  spec.scale = 100;
  spec.audio = videogen::AudioCodec::None;
  return write(folder + "ntsc.avi", spec, 10);
}

std::string truncated(const std::string& folder) {
  const std::string whole = readWholeFile(numbered(folder));
  const size_t movi = whole.find("movi");
  EXPECT_NE(movi, std::string::npos);
  const std::string path = folder + "truncated.avi";
  // Keeps the four letters of the list's name and drops what follows them, so the headers still
  // describe 20 frames.
  writeWholeFile(path, whole.substr(0, movi + 4));
  return path;
}

void patchFrameRate(const std::string& path, uint32_t rate, uint32_t scale) {
  std::string bytes = readWholeFile(path);
  const size_t header = bytes.find("strh");
  // A failed ASSERT leaves only this function: the caller goes on with the file unpatched.
  ASSERT_NE(header, std::string::npos);
  ASSERT_EQ(bytes.substr(header + 8, 4), "vids");
  // After the chunk's id and size: type, handler, flags, priority and
  // language, initial frames, then scale and rate.
  const auto put = [&](size_t at, uint32_t value) {
    // Lowest byte first, as AVI stores numbers: 2997 (0x0BB5) becomes B5 0B 00 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  put(header + 28, scale);
  put(header + 32, rate);
  writeWholeFile(path, bytes);
}

std::string notVideo(const std::string& folder) {
  const std::string path = folder + "text.avi";
  writeWholeFile(path, "This is a text file and no video at all.\n");
  return path;
}

}  // namespace video_fixtures
