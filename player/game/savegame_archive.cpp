#include "player/game/savegame_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "player/files/composed_directory.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/game/savegame_steps.h"
#include "player/platform/native_files.h"
#include "player/platform/text_encoding.h"

namespace {

// The open temporary file; removed unless it was renamed.
class TTempArchive {
 public:
  explicit TTempArchive(const std::string& target) {
    std::string pattern = platform::nativePath(savegameArchiveTempPrefix(target)) + "XXXXXX";
    // mkstemp opens with O_CREAT | O_EXCL: an existing name, a symbolic
    // link among them, is never opened.
    mDescriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (mDescriptor >= 0) mNativeName = pattern;
  }
  ~TTempArchive() {
    if (mDescriptor >= 0) ::close(mDescriptor);
    if (!mKept && !mNativeName.empty()) ::unlink(mNativeName.c_str());
  }
  TTempArchive(const TTempArchive&) = delete;
  TTempArchive& operator=(const TTempArchive&) = delete;

  bool isOpen() const { return mDescriptor >= 0; }
  std::string path() const { return platform::utf8ToLatin1(mNativeName); }
  const std::string& nativeName() const { return mNativeName; }
  // The name still leads to the file made exclusively.
  bool stillOurs() const {
    struct stat named{}, held{};
    if (::lstat(mNativeName.c_str(), &named) != 0 || ::fstat(mDescriptor, &held) != 0) return false;
    return S_ISREG(named.st_mode) && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
  }
  bool sync() const { return ::fsync(mDescriptor) == 0; }
  bool renameTo(const std::string& target) {
    if (::rename(mNativeName.c_str(), platform::nativePath(target).c_str()) != 0) return false;
    mKept = true;
    return true;
  }

 private:
  int mDescriptor = -1;
  std::string mNativeName;
  bool mKept = false;
};

// Test hook: QUELP_TEST_SAVE_STOP_AFTER=N (bytes, read once) stops the
// player in the middle of its next save.  The archive is written under its
// temporary name as always; then only its first N bytes are kept, as if the
// rest had never reached the disk, and the process is killed (SIGKILL)
// before the rename, as a crash there would end it.  Tests of the whole
// player check with it that the earlier save game survives.
int64_t stopAfterBytes() {
  static const int64_t limit = [] {
    const char* text = std::getenv("QUELP_TEST_SAVE_STOP_AFTER");
    if (!text || !*text) return int64_t{-1};
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value >= 0 ? static_cast<int64_t>(value) : int64_t{-1};
  }();
  return limit;
}

void stopHereWhenTested(const std::string& nativeName) {
  const int64_t limit = stopAfterBytes();
  if (limit < 0) return;
  struct stat written{};
  if (::stat(nativeName.c_str(), &written) == 0 && written.st_size > limit) {
    if (::truncate(nativeName.c_str(), static_cast<off_t>(limit)) != 0) std::abort();
  }
  std::raise(SIGKILL);
}

}  // namespace

bool mountSavegameArchive(const TFilePath& archive, std::string& password) {
  password = gKeySettings.savePassword;
  const bool keyed = addComposedFile(archive, password.c_str());
  noteSavegameStep("mounted with the password", keyed ? "yes" : "no");
  if (keyed) return true;
  password.clear();
  const bool plain = addComposedFile(archive, "");
  noteSavegameStep("mounted without password", plain ? "yes" : "no");
  return plain;
}

std::string savegameArchiveTempPrefix(const std::string& target) {
  const size_t slash = target.find_last_of("/\\");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, start) + "." + target.substr(start) + ".";
}

bool writeSavegameArchive(const std::string& target, const std::vector<TFilePath>& files, const char* password) {
  TComposedDirectory directory;
  for (const TFilePath& file : files) {
    if (!directory.addFile(file)) return false;
  }
  if (!directory.placeEntries(target)) return false;
  TTempArchive temp(target);
  if (!temp.isOpen()) return false;
  TFile out;
  if (!out.openWrite(temp.path(), password)) return false;
  bool complete = temp.stillOurs() && directory.writeEntries(out, target);
  if (out.close() != 0) complete = false;
  if (complete) stopHereWhenTested(temp.nativeName());
  if (!complete || !temp.sync()) return false;
  return temp.renameTo(target);
}
