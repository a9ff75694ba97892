#include "player/files/appended_archive.h"

#include <cstring>

#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/platform/native_files.h"

namespace {

constexpr int64_t kTrailerSize = 7;
constexpr int64_t kMagicSize = 3;

// Whether the bytes at `offset` are a game archive's magic, scrambled with
// the archive password (by any key addend: the archive may come from a
// build with another one).
bool archiveMagicAt(FILE* file, int64_t offset) {
  unsigned char stored[kMagicSize];
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(stored, 1, kMagicSize, file) != kMagicSize)
    return false;
  return storedMagicFitsPassword(stored, gKeySettings.archivePassword.c_str());
}

}  // namespace

bool readArchiveTrailer(FILE* file, int64_t size, int64_t& offset) {
  if (size < kTrailerSize) return false;
  unsigned char trailer[kTrailerSize];
  std::fseek(file, static_cast<long>(size - kTrailerSize), SEEK_SET);
  if (std::fread(trailer, 1, kTrailerSize, file) != kTrailerSize || std::memcmp(trailer + 4, "COM", 3) != 0)
    return false;
  const int32_t stored = static_cast<int32_t>(static_cast<uint32_t>(trailer[0]) | (static_cast<uint32_t>(trailer[1]) << 8) |
                                              (static_cast<uint32_t>(trailer[2]) << 16) |
                                              (static_cast<uint32_t>(trailer[3]) << 24));
  if (stored < 0 || stored > size - kTrailerSize) return false;
  offset = stored;
  return true;
}

bool findAppendedArchive(FILE* file, int64_t size, const TFilePath& path, int64_t& start) {
  int64_t offset = 0;
  if (!readArchiveTrailer(file, size, offset)) return false;
  // A program by its name or mode is read from its trailer's offset as it
  // always was; any other file only where a game archive stands there, so
  // that a file whose last bytes happen to look like a trailer reads whole.
  const bool program = path.getExtension() == ".exe" || platform::isProgramFile(path.getFullText());
  if (!program && !(offset + kMagicSize <= size - kTrailerSize && archiveMagicAt(file, offset))) return false;
  start = offset;
  return true;
}

bool carriesAppendedArchive(const TFilePath& path) {
  FILE* file = platform::openFile(path.getFullText(), "rb");
  if (!file) return false;
  std::fseek(file, 0, SEEK_END);
  const int64_t size = std::ftell(file);
  int64_t start = 0;
  const bool found = findAppendedArchive(file, size, path, start);
  std::fclose(file);
  return found;
}

bool isArchiveGameFile(const TFilePath& path) {
  const std::string& extension = path.getExtension();
  return extension == ".qar" || extension == ".exe" || carriesAppendedArchive(path);
}
