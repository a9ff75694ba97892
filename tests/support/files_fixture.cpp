/*
 * Resets the file layer's global state around each test and points its start and temporary folders
 * at the test's own folder.
 */
#include "tests/support/files_fixture.h"

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"

std::string le32(uint32_t value) {
  std::string bytes(4, '\0');
  // 0x01020304 becomes the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

namespace {
void resetFileLayer() {
  gComposedDirectory.clear();
  resetFilePathGlobalsForTests();
  resetKeySettings();
}
}  // namespace

void FilesFixture::SetUp() {
  resetFileLayer();
  gStartDirectory = folder.path();
  gTempPath = folder.path();
}

void FilesFixture::TearDown() { resetFileLayer(); }
