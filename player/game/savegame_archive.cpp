#include "player/game/savegame_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "player/files/composed_directory.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/game/savegame_steps.h"
#include "player/platform/native_files.h"
#include "player/platform/text_encoding.h"

namespace {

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

bool writeSavegameArchive(const std::string& target, const std::vector<TFilePath>& files, const char* password) {
  TComposedDirectory directory;
  for (const TFilePath& file : files) {
    if (!directory.addFile(file)) return false;
  }
  const bool written = directory.write(TFilePath(target, kPathPlain), password, stopHereWhenTested);
  if (!written && !directory.writeFailure().empty()) {
    logLine("The save game " + target + " could not be written: " + directory.writeFailure() + ".");
  }
  return written;
}
