/*
 * Lets the decoder read a sound through the player's TFile; a reader is handed out only once its
 * file has opened.
 */
#include "player/media/sound_file_reader.h"

#include "player/files/file_path.h"
#include "player/files/file_stream.h"

namespace {

class TSoundFileReader : public platform::ByteReader {
 public:
  bool open(const std::string& name) { return mFile.openRead(TFilePath(name), nullptr, true); }

  int read(void* buffer, int length) override { return mFile.readBytes(buffer, length); }

  // Origin 1 counts from the current position, 2 from the end. A target outside the file returns
  // -1 without moving: in 100 bytes, -10 from the end gives 90.
  int64_t seek(int64_t offset, int origin) override {
    const int64_t base = origin == 1 ? mFile.tell() : origin == 2 ? mFile.size() : 0;
    if (base + offset < 0 || base + offset > mFile.size()) return -1;
    mFile.seek(base + offset, 0);
    return mFile.tell();
  }

  int64_t size() override { return mFile.size(); }

 private:
  TFile mFile;
};

}  // namespace

std::unique_ptr<platform::ByteReader> openSoundFileReader(const std::string& name) {
  auto reader = std::make_unique<TSoundFileReader>();
  if (!reader->open(name)) return nullptr;
  return reader;
}
