/*
 * Keeps one flat list of entries, used both to find files inside mounted archives and to collect
 * files for packing into a new one. Mounting settles the key addend on the archive's magic, checks
 * the whole directory and turns each record into an absolute path and a position on disk, which
 * findEntry then searches. Packing runs from addFile through placeEntries to writeEntries, with
 * write replacing the target. The key addend in gKeySettings is global, so reading one archive can
 * change how later streams decode.
 */
#include "player/files/composed_directory.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/platform/native_files.h"
#include "player/platform/replacement_file.h"

TComposedDirectory gComposedDirectory;

namespace {

constexpr int kSmallestRecord = 1 + 4 + 4;  // empty path, offset, size

// The three stored bytes decoded with `password` and the key addend `addend`.
void decodeWith(const unsigned char stored[3], const char* password, unsigned char addend, unsigned char out[3]) {
  unsigned char key[TFile::kMaxKeyLength];
  int length = 0;
  while (password && length < TFile::kMaxKeyLength && password[length] != '\0') {
    // The sum wraps modulo 256, and a zero ends the key: 'A' (65) with addend 191 gives 256, so
    // nothing from there on is used. An empty key copies the stored bytes unchanged.
    const unsigned char k = static_cast<unsigned char>(static_cast<unsigned char>(password[length]) + addend);
    if (k == 0) break;
    key[length++] = k;
  }
  for (int i = 0; i < 3; ++i) out[i] = length ? static_cast<unsigned char>(stored[i] - key[i % length]) : stored[i];
}

// Reads the magic.  When it does not decode with the current key addend,
// the archive may come from a build with another addend: find the addend
// that turns the stored bytes into "QAR" and use it from now on.
bool readMagic(TFile& file, const TFilePath& archive, const char* password) {
  char magic[3];
  file.readBlock(magic, 3);
  if (!file.eof() && std::memcmp(magic, "QAR", 3) == 0) return true;
  if (!password || password[0] == '\0') return false;

  TFile raw;
  if (!raw.openRead(archive, "", true)) return false;
  unsigned char stored[3];
  if (raw.readBytes(stored, 3) != 3) return false;
  // The first byte alone fixes the addend: with a password starting in 'a' (97) and 183 stored,
  // only 183 - 97 - 81 = 5 yields 'Q' through a non-empty key. That is why the loop gives up once
  // such a candidate fails.
  for (int candidate = 0; candidate < 256; ++candidate) {
    const unsigned char addend = static_cast<unsigned char>(candidate);
    if (addend == gKeySettings.keyAddend) continue;
    unsigned char decoded[3];
    decodeWith(stored, password, addend, decoded);
    if (std::memcmp(decoded, "QAR", 3) != 0) continue;
    // An addend that empties the key leaves the bytes as they are: the
    // archive is a plain one, not one of another addend.
    if (std::memcmp(decoded, stored, 3) == 0) continue;
    // Three bytes can match by chance: keep the addend only when the count
    // behind the magic is one the data can hold.
    const uint8_t previous = gKeySettings.keyAddend;
    gKeySettings.keyAddend = addend;
    if (file.openRead(archive, password, true)) {
      file.readBlock(magic, 3);
      const int count = file.readInt();
      if (!file.eof() && std::memcmp(magic, "QAR", 3) == 0 && count >= 0 &&
          count <= file.bytesRemaining() / kSmallestRecord) {
        logLine("The composed file " + archive.getFullText() + " uses the key addend " + std::to_string(candidate) +
                "; streams use it from now on.");
        // The trial consumed the count, so the archive is opened again and left just behind the
        // magic, where readDirectory expects to read it.
        file.openRead(archive, password, true);
        file.readBlock(magic, 3);
        return true;
      }
    }
    // A chance match must not change how other streams decode. The old addend returns before the
    // reopening, so this stream uses it too.
    gKeySettings.keyAddend = previous;
    file.openRead(archive, password, true);
    return false;
  }
  return false;
}

// CannotOpen is returned without a log line from here, Refused only after one was written.
enum class ReadResult { Ok, CannotOpen, Refused };

struct TArchiveDirectory {
  std::vector<TComposedRecord> records;
  int64_t bodyStart = 0;
};

ReadResult damaged(const TFilePath& archive, const std::string& reason) {
  logLine("The composed file " + archive.getFullText() + " is damaged: " + reason + ".");
  return ReadResult::Refused;
}

// Opens the archive, reads and checks its directory.  The stream stays open
// so that the caller can ask where its data lies.
ReadResult readDirectory(TFile& file, const TFilePath& archive, const char* password, TArchiveDirectory& out) {
  if (!file.openRead(archive, password, true)) return ReadResult::CannotOpen;
  const int64_t start = file.tell();
  if (!readMagic(file, archive, password)) {
    if (archive.getExtension() != ".qar") {
      file.close();
      logLine("The file " + archive.getFullText() + " is not a composed file.");
      return ReadResult::Refused;
    }
    // The older format has no magic: the count comes first.
    if (!file.isOpen() && !file.openRead(archive, password, true)) return ReadResult::CannotOpen;
    file.seek(start, 0);
  }
  const int count = file.readInt();
  if (file.eof()) return damaged(archive, "the directory is truncated");
  // A record takes at least nine bytes, so 90 remaining bytes allow ten entries at most. Larger
  // counts are refused before reserve could ask for huge memory.
  if (count < 0 || static_cast<int64_t>(count) > file.bytesRemaining() / kSmallestRecord) {
    return damaged(archive, "it claims " + std::to_string(count) + " entries");
  }
  out.records.clear();
  out.records.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TComposedRecord record;
    record.text = file.readString();
    record.offset = file.readInt();
    record.size = file.readInt();
    if (file.eof()) return damaged(archive, "the directory is truncated");
    out.records.push_back(record);
  }
  out.bodyStart = file.tell();
  // Offsets count from the end of the last record, so ranges can be checked only now. With
  // bodyStart 40, an entry of 60 bytes at offset 100 needs a stream of at least 200 bytes.
  for (size_t i = 0; i < out.records.size(); ++i) {
    const TComposedRecord& record = out.records[i];
    if (record.offset < 0 || record.size < 0) {
      return damaged(archive, "entry " + record.text + " has a negative offset or size");
    }
    if (out.bodyStart + record.offset + record.size > file.size()) {
      return damaged(archive, "entry " + record.text + " lies past the end of the data");
    }
  }
  return ReadResult::Ok;
}

}  // namespace

// Tests the three bytes only, so a chance match passes too. The plain magic passes under any
// password, because the addend that brings the first key byte to zero leaves the bytes unchanged.
bool storedMagicFitsPassword(const unsigned char stored[3], const char* password) {
  for (int candidate = 0; candidate < 256; ++candidate) {
    unsigned char decoded[3];
    decodeWith(stored, password, static_cast<unsigned char>(candidate), decoded);
    if (std::memcmp(decoded, "QAR", 3) == 0) return true;
  }
  return false;
}

bool TComposedDirectory::readRecords(const TFilePath& archive, const char* password, std::vector<TComposedRecord>& records) {
  TFile file;
  TArchiveDirectory directory;
  if (readDirectory(file, archive, password, directory) != ReadResult::Ok) return false;
  records = std::move(directory.records);
  return true;
}

// An unreadable directory leaves the list as it was, because mEntries changes only after
// readDirectory succeeded. With replace everything goes, files registered by addFile included;
// otherwise only this archive's earlier entries do, which prevents duplicates.
bool TComposedDirectory::mount(const TFilePath& archive, const char* password, bool replace) {
  TFile file;
  TArchiveDirectory directory;
  if (readDirectory(file, archive, password, directory) != ReadResult::Ok) return false;

  std::vector<TComposedEntry> mounted;
  mounted.reserve(directory.records.size());
  for (const TComposedRecord& record : directory.records) {
    TComposedEntry entry;
    // Record paths are relative to the archive's folder: "img/a.bmp" in "c:/game/data.qar" becomes
    // "c:/game/img/a.bmp". Setting the archive path first supplies that folder.
    entry.path.set(file.getPath().getFullText());
    entry.path.setRelative(record.text);
    entry.path.normalize();
    entry.container = archive;
    // Offsets become positions in the file on disk, also when this archive
    // is itself an entry of another one.
    entry.file = file.physicalFile();
    entry.offset = file.physicalStart() + directory.bodyStart + record.offset;
    entry.size = record.size;
    mounted.push_back(std::move(entry));
  }
  file.close();

  if (replace) {
    mEntries.clear();
  } else {
    removeContainer(archive);
  }
  mEntries.insert(mEntries.end(), mounted.begin(), mounted.end());
  logLine("The composed file " + archive.getFullText() + " contains " + std::to_string(directory.records.size()) +
          " files.");
  return true;
}

bool TComposedDirectory::removeContainer(const TFilePath& archive) {
  std::erase_if(mEntries, [&](const TComposedEntry& entry) { return entry.container == archive; });
  return true;
}

// The highest matchScore wins, then the shorter full path, then the earlier entry. A score equal
// to the file name's length means that no character before the name matched, as for the request
// "/a.bmp"; such a hit counts only with allowNameOnly. The index holds until the list changes.
int TComposedDirectory::findEntry(const TFilePath& request, bool allowNameOnly) const {
  int best = -1;
  int bestScore = 0;
  size_t bestLength = 0;
  for (size_t i = 0; i < mEntries.size(); ++i) {
    const int score = TFilePath::matchScore(mEntries[i].path, request);
    if (score <= 0) continue;
    const size_t length = mEntries[i].path.getFullText().size();
    if (score > bestScore || (score == bestScore && length < bestLength)) {
      best = static_cast<int>(i);
      bestScore = score;
      bestLength = length;
    }
  }
  if (best >= 0 && !allowNameOnly && bestScore == static_cast<int>(request.getFileName().size())) return -1;
  return best;
}

// Refuses an empty path, a file that cannot be opened and a path already listed. The size noted
// here is the one writeEntries later insists on.
bool TComposedDirectory::addFile(const TFilePath& path) {
  if (path.isEmpty()) return false;
  FILE* handle = platform::openFile(path.getFullText(), "rb");
  if (!handle) return false;
  std::fseek(handle, 0, SEEK_END);
  const long size = std::ftell(handle);
  std::fclose(handle);
  for (const TComposedEntry& entry : mEntries) {
    if (entry.path == path) return false;
  }
  TComposedEntry entry;
  entry.size = size < 0 ? 0 : size;
  entry.path = path;
  entry.file = path.getFullText();
  mEntries.push_back(std::move(entry));
  return true;
}

// Bodies lie back to back in list order, so sizes 100, 50 and 7 get offsets 0, 100 and 150. This
// overwrites the disk positions of mounted entries, so it belongs on a list of registered files
// only.
bool TComposedDirectory::placeEntries(const std::string& target) {
  int64_t offset = 0;
  for (TComposedEntry& entry : mEntries) {
    // The directory holds offset and size in 32-bit fields; a directory
    // written with them cut would no longer mount.
    if (entry.size > INT32_MAX) {
      logLine("The composed file " + target + " cannot hold " + entry.path.getFullText() + ": its size of " +
              std::to_string(entry.size) + " bytes does not fit the archive's 32-bit fields.");
      return false;
    }
    if (offset > INT32_MAX) {
      logLine("The composed file " + target + " cannot hold " + entry.path.getFullText() + ": it would begin " +
              std::to_string(offset) + " bytes after the directory, past the archive's 32-bit fields.");
      return false;
    }
    entry.offset = offset;
    offset += entry.size;
  }
  return true;
}

// Needs placeEntries to have succeeded first, as the casts rely on its limits. Both loops must
// keep the list order, or offsets and bodies would no longer agree.
bool TComposedDirectory::writeEntries(TFile& out, const std::string& target) {
  out.writeBytes("QAR", 3);
  out.writeInt(count());
  for (const TComposedEntry& entry : mEntries) {
    out.writePath(entry.path, target);
    out.writeInt(static_cast<int32_t>(entry.offset));
    out.writeInt(static_cast<int32_t>(entry.size));
  }
  for (const TComposedEntry& entry : mEntries) {
    int64_t copied = 0;
    if (!out.appendFile(entry.path, &copied)) {
      if (!out.hasWriteError()) mWriteFailure = entry.path.getFullText() + " cannot be read";
      return false;
    }
    // The directory already promised the size it had when it was listed:
    // other bytes would shift every body after it.
    if (copied != entry.size) {
      mWriteFailure = entry.path.getFullText() + " held " + std::to_string(entry.size) + " bytes when it was listed and " +
                      std::to_string(copied) + " when it was packed";
      return false;
    }
  }
  return !out.hasWriteError();
}

bool TComposedDirectory::write(const TFilePath& target, const char* password,
                               const std::function<void(const std::string&)>& beforeReplace) {
  mWriteFailure.clear();
  const std::string targetText = target.getFullText();
  if (!placeEntries(targetText)) return false;
  platform::ReplacementFile file(targetText);
  TFile out;
  if (!out.openWrite(file, password)) {
    mWriteFailure = file.failure();
    return false;
  }
  bool complete = writeEntries(out, targetText);
  // Closing can still report a failed write, so it comes before the decision to commit. It also
  // comes before beforeReplace, which is promised a complete file.
  if (out.close() != 0) complete = false;
  if (complete && beforeReplace) beforeReplace(file.nativeName());
  if (file.commit(complete, out.writeErrno())) return true;
  if (mWriteFailure.empty()) mWriteFailure = file.failure();
  return false;
}

// Sets offset only on success and returns null when the entry, its file or the seek fails. The
// reader is opened on the whole container file, so callers must keep to the entry's size
// themselves.
std::unique_ptr<TMmioFile> TComposedDirectory::openEntryMmio(const TFilePath& path, int64_t& offset) const {
  const int index = findEntry(path, true);
  if (index < 0) return nullptr;
  const TComposedEntry& found = mEntries[static_cast<size_t>(index)];
  std::unique_ptr<TMmioFile> reader(TMmioFile::open(found.file));
  if (!reader || reader->seek(found.offset, 0) < 0) return nullptr;
  offset = found.offset;
  return reader;
}

bool mountComposedFile(const TFilePath& archive, const char* password) {
  return gComposedDirectory.mount(archive, password, true);
}

// Removes the archive's entries before reading it again, so a failed mount leaves none of them,
// whereas mount by itself would keep them.
bool addComposedFile(const TFilePath& archive, const char* password) {
  gComposedDirectory.removeContainer(archive);
  return gComposedDirectory.mount(archive, password, false);
}

void unmountComposedFile(const TFilePath& archive) { gComposedDirectory.removeContainer(archive); }

// Answers false for the older format without a magic. Through readMagic, asking can also switch
// the global key addend.
bool isComposedFile(const TFilePath& path, const char* password) {
  TFile file;
  if (!file.openRead(path, password, true)) return false;
  return readMagic(file, path, password);
}

// The folder is dropped for the archive search, so an entry with the same file name in any folder
// counts.
bool fileExists(const TFilePath& path, bool searchComposed) {
  if (platform::isReadableFile(path.getFullText())) return true;
  if (!searchComposed) return false;
  const TFilePath request(path.getFileName(), kPathPlain);
  return gComposedDirectory.findEntry(request, true) >= 0;
}

// A file found only in an archive gets the time of the disk file that holds its body.
int64_t getFileTime(const TFilePath& path) {
  const int64_t onDisk = platform::fileModificationTime(path.getFullText());
  if (onDisk != 0) return onDisk;
  const int index = gComposedDirectory.findEntry(path, true);
  if (index < 0) return 0;
  return platform::fileModificationTime(gComposedDirectory.entry(index).file);
}
