#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/files/file_path.h"
#include "player/files/mmio_file.h"

class TFile;

// One file of a mounted archive, or one file registered for writing.
struct TComposedEntry {
  int64_t offset = 0;      // after mounting: the body's absolute offset in `file`
  int64_t size = 0;
  TFilePath container;     // the archive mounted; empty for a registered file
  TFilePath path;          // absolute after mounting
  std::string file;        // the file on disk holding the body (the outer one
                           // for an archive that was itself an archive entry)
};

// A directory record as the archive stores it.
struct TComposedRecord {
  std::string text;  // relative path text, after the stream's character conversion
  int32_t offset = 0;
  int32_t size = 0;
};

// The directory of mounted composed archives: a keyed "QAR", a keyed count
// and records, then the raw bodies.  Every stream opened with archive
// search looks here first.
class TComposedDirectory {
 public:
  bool mount(const TFilePath& archive, const char* password, bool replace);
  bool removeContainer(const TFilePath& archive);
  int findEntry(const TFilePath& request, bool allowNameOnly) const;
  bool addFile(const TFilePath& path);
  // Packs the registered files into the target, written whole under a
  // fresh name beside it and renamed over it when complete
  // (platform::ReplacementFile).  False, with the log line of placeEntries,
  // when the archive cannot hold them, or, with writeFailure(), when a file
  // cannot be read whole or the archive cannot be written.  `beforeReplace`,
  // when given, sees the complete file's system name just before it takes
  // the target's place.
  bool write(const TFilePath& target, const char* password,
             const std::function<void(const std::string&)>& beforeReplace = {});
  // Why the last write failed; empty when placeEntries logged it.
  const std::string& writeFailure() const { return mWriteFailure; }
  // Gives each registered file its offset among the bodies.  False, with a
  // log line naming the file, when an offset or a size does not fit the
  // directory's 32-bit fields; nothing should be written then.
  bool placeEntries(const std::string& target);
  // The placed files' directory, then their bodies, into a stream whose
  // next byte is the archive's first; paths relative to the target.  False
  // when a file cannot be read or written.
  bool writeEntries(TFile& out, const std::string& target);
  // A raw reader on the entry's container, positioned at the entry's body.
  std::unique_ptr<TMmioFile> openEntryMmio(const TFilePath& path, int64_t& offset) const;

  // Reads an archive's directory without mounting it: the records as
  // stored, and the logical position of the first body.  False (with the
  // log line) when the file is no archive or its directory is damaged.
  static bool readRecords(const TFilePath& archive, const char* password, std::vector<TComposedRecord>& records);

  int count() const { return static_cast<int>(mEntries.size()); }
  const TComposedEntry& entry(int index) const { return mEntries[static_cast<size_t>(index)]; }
  const std::vector<TComposedEntry>& entries() const { return mEntries; }
  void clear() { mEntries.clear(); }

 private:
  std::vector<TComposedEntry> mEntries;
  std::string mWriteFailure;
};

extern TComposedDirectory gComposedDirectory;

bool mountComposedFile(const TFilePath& archive, const char* password);
bool addComposedFile(const TFilePath& archive, const char* password);
void unmountComposedFile(const TFilePath& archive);
bool isComposedFile(const TFilePath& path, const char* password);
// Whether three stored bytes are the magic "QAR" written with the password
// under some key addend (the plain magic included).
bool storedMagicFitsPassword(const unsigned char stored[3], const char* password);
bool fileExists(const TFilePath& path, bool searchComposed);
// Seconds since the epoch of the last write; 0 when there is no such file.
int64_t getFileTime(const TFilePath& path);
