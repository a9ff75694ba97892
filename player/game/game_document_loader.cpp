#include "player/game/game_document_loader.h"

#include <algorithm>
#include <cstdint>

#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/xml_file.h"
#include "player/platform/large_page_heap.h"

namespace {

// The document takes about four times the bytes of its file, in many small
// blocks; beyond this the heap grows as it comes.
constexpr int64_t kMostHeap = int64_t{1} << 30;

int64_t sizeOf(const std::string& data) {
  TFile file;
  return file.openRead(TFilePath(data, kPathPlain), nullptr, true) ? file.size() : 0;
}

}  // namespace

bool loadGameDocument(TQuillardenAdventure& game, const TFilePath& gameFile, bool archive) {
  const std::string data = archive ? gameFile.getDirectory() + "game.dat" : gameFile.getFullText();
  if (archive) setXMLWriteMode(false, true);
  bool loaded = false;
  {
    const platform::LargePageHeap heap(static_cast<size_t>(std::min(sizeOf(data), kMostHeap / 4) * 4));
    loaded = game.load(data, archive ? gKeySettings.gameDataPassword : "");
  }
  setXMLWriteMode(true, true);
  return loaded;
}
