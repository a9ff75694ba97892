#pragma once
#include <cstdio>
#include <string>

namespace platform {

// A file written whole under a fresh name beside the file it replaces and
// renamed over it only when every write, the flush to the disk and the
// close succeeded: a failed write leaves the old file as it was, and an
// input of the writer that is also its output is read to the end before it
// is replaced.  The fresh name is made exclusively (O_EXCL, never through a
// link), so it is never an existing file, whatever the folder holds.
//
// A target that is a symbolic link is written through it: the file goes
// beside what the link names (also when that does not exist yet), and the
// link stays.  A target that is a device or a pipe, or is named under /dev
// or /proc (/dev/stdout), is written as it is.  The
// new file gets the permission bits of the file it replaces, or those a new
// file gets under the umask.  Paths are Latin-1 full texts (see
// native_files.h).
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Open for writing; null when no file could be made (see failure()).
  FILE* handle() const { return mFile; }
  // Why the file could not be made or replace the target (Latin-1), empty
  // while nothing failed.
  const std::string& failure() const { return mFailure; }
  // The system's name of the file being written.
  const std::string& nativeName() const { return mWritten; }
  // The new file takes the permission bits of that file instead.
  bool takeModeOf(const std::string& path);

  // When `written` (every write of the caller succeeded), flushes the file
  // to the disk, closes it and puts it in the target's place; true when all
  // of that succeeded.  Otherwise, or when a step fails, the fresh file is
  // removed and the target stays as it was; `writeError` is the errno of
  // the caller's failed write, for failure().
  bool commit(bool written, int writeError = 0);

 private:
  void abandon();

  std::string mTarget;   // native, links followed
  std::string mWritten;  // native: the fresh file, or the target itself
  FILE* mFile = nullptr;
  bool mInPlace = false;
  int mMode = -1;
  std::string mFailure;
};

}  // namespace platform
