/*
 * Drives TMmioFile through one list of seeks and reads, first on a file and then on the same bytes
 * in memory, and expects equal positions and data from both. A null or empty buffer must give no
 * reader.
 */
#include "player/files/mmio_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/files_fixture.h"

namespace {

using namespace std::string_literals;

class MmioFileTest : public FilesFixture {};

// The WAV reader walks a sound in memory exactly as it walks the file.
TEST_F(MmioFileTest, AReaderOnBytesInMemorySeeksAndReadsAsOneOnTheFile) {
  // The s suffix keeps the zero bytes; without it the string would end after 5 of its 22 bytes.
  const std::string bytes = "RIFF\x10\0\0\0WAVEdata\x02\0\0\0xy"s;
  folder.write("sound.wav", bytes);
  std::unique_ptr<TMmioFile> file(TMmioFile::open(folder.file("sound.wav")));
  std::unique_ptr<TMmioFile> memory(TMmioFile::openMemory(bytes.data(), bytes.size()));
  ASSERT_NE(file, nullptr);
  ASSERT_NE(memory, nullptr);
  struct Step {
    int64_t offset;
    int origin;
    int length;
    int64_t position;
    std::string read;
  };
  // Origin 0 counts from the start, 1 from the current position, 2 from the end. After "RIFF" the
  // position is 4, so 4 more gives 8; -2 from the end gives 20, where a request for 8 bytes yields
  // 2.
  const Step steps[] = {
      {0, 0, 4, 0, "RIFF"},
      {4, 1, 4, 8, "WAVE"},
      {-2, 2, 8, 20, "xy"},
      {22, 0, 4, 22, ""},
      {12, 0, 0, 12, ""},
  };
  for (TMmioFile* reader : {file.get(), memory.get()}) {
    const char* which = reader == file.get() ? "file" : "memory";
    for (const Step& step : steps) {
      ASSERT_EQ(reader->seek(step.offset, step.origin), step.position) << which << " " << step.offset;
      std::string got(8, '\0');
      got.resize(static_cast<size_t>(reader->read(got.data(), step.length)));
      EXPECT_EQ(got, step.read) << which << " " << step.offset;
    }
  }
}

TEST_F(MmioFileTest, NoBytesGiveNoReader) {
  const char byte = 'x';
  EXPECT_EQ(TMmioFile::openMemory(&byte, 0), nullptr);
  EXPECT_EQ(TMmioFile::openMemory(nullptr, 4), nullptr);
}

}  // namespace
