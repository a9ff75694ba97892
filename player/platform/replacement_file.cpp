#include "player/platform/replacement_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "player/platform/native_files.h"
#include "player/platform/text_encoding.h"

namespace platform {
namespace {

// As the system's path resolution allows.
constexpr int kMostLinks = 40;
// Fresh names tried before giving up on a folder full of them.
constexpr int kMostNames = 100;

std::string folderOf(const std::string& native) {
  const size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
}

std::string reasonOf(int error) { return utf8ToLatin1(std::strerror(error)); }

// The name the target stands for: links followed to what they name, which
// may not exist yet.  Empty, with the reason, for a loop of links.
std::string followLinks(std::string native, std::string& failure) {
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat st{};
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = ::readlink(native.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<size_t>(length) >= text.size()) {
      failure = "the link " + utf8ToLatin1(native) + " cannot be read";
      return std::string();
    }
    const std::string link(text.data(), static_cast<size_t>(length));
    native = link.starts_with('/') ? link : folderOf(native) + link;
  }
  failure = "too many symbolic links lead on from it";
  return std::string();
}

std::string randomSuffix() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the system's randomness the counter and the time still differ
    // from name to name; O_EXCL keeps a taken one from being used.
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter * 40503u +
                          static_cast<unsigned>(::time(nullptr));
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string suffix;
  for (unsigned char byte : bytes) suffix.push_back(kLetters[byte % (sizeof kLetters - 1)]);
  return suffix;
}

// The system's own names (/dev/stdout, /proc/self/fd/N) lead to what the
// process holds open, which a new file would not replace.
bool isSystemName(const std::string& native) { return native.starts_with("/dev/") || native.starts_with("/proc/"); }

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) {
  const std::string named = nativePath(target);
  mTarget = isSystemName(named) ? named : followLinks(named, mFailure);
  if (mTarget.empty()) return;
  struct stat st{};
  const bool exists = ::stat(mTarget.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    mFailure = utf8ToLatin1(mTarget) + " is a folder";
    return;
  }
  if (isSystemName(mTarget) || (exists && !S_ISREG(st.st_mode))) {
    // A device, a pipe or what a system name leads to is no file to
    // replace: it takes the bytes itself.
    mInPlace = true;
    mWritten = mTarget;
    mFile = std::fopen(mTarget.c_str(), "wb");
    if (!mFile) mFailure = utf8ToLatin1(mTarget) + " cannot be opened (" + reasonOf(errno) + ")";
    return;
  }
  // Hidden and with the target's name first, so that listings by name
  // (the save games') never take it for one of theirs.
  const std::string folder = folderOf(mTarget);
  const std::string stem = folder + "." + mTarget.substr(folder.size()) + ".";
  for (int attempt = 0; attempt < kMostNames; ++attempt) {
    const std::string name = stem + randomSuffix();
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      mFailure = "no file can be made in " + utf8ToLatin1(folder.empty() ? std::string(".") : folder) + " (" +
                 reasonOf(errno) + ")";
      return;
    }
    mFile = ::fdopen(descriptor, "wb");
    if (!mFile) {
      ::close(descriptor);
      ::unlink(name.c_str());
      mFailure = "no file can be made in " + utf8ToLatin1(folder) + " (" + reasonOf(errno) + ")";
      return;
    }
    mWritten = name;
    if (exists) mMode = static_cast<int>(st.st_mode & 0777);
    return;
  }
  mFailure = "no fresh name is free in " + utf8ToLatin1(folder);
}

ReplacementFile::~ReplacementFile() { abandon(); }

bool ReplacementFile::takeModeOf(const std::string& path) {
  struct stat st{};
  if (::stat(nativePath(path).c_str(), &st) != 0) return false;
  mMode = static_cast<int>(st.st_mode & 07777);
  return true;
}

void ReplacementFile::abandon() {
  if (mFile) {
    std::fclose(mFile);
    mFile = nullptr;
    if (!mInPlace) ::unlink(mWritten.c_str());
  }
}

bool ReplacementFile::commit(bool written, int writeError) {
  if (!mFile) return false;
  if (!written) {
    if (writeError != 0) mFailure = "writing failed (" + reasonOf(writeError) + ")";
    abandon();
    return false;
  }
  const int descriptor = ::fileno(mFile);
  bool ok = std::fflush(mFile) == 0 && !std::ferror(mFile);
  if (!ok) mFailure = "writing failed (" + reasonOf(errno) + ")";
  if (ok && !mInPlace) {
    if (mMode >= 0 && ::fchmod(descriptor, static_cast<mode_t>(mMode)) != 0) {
      ok = false;
      mFailure = "its permissions cannot be set (" + reasonOf(errno) + ")";
    } else if (::fsync(descriptor) != 0) {
      ok = false;
      mFailure = "it cannot be flushed to the disk (" + reasonOf(errno) + ")";
    }
  }
  FILE* file = mFile;
  mFile = nullptr;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    mFailure = "closing it failed (" + reasonOf(errno) + ")";
  }
  if (mInPlace) return ok;
  if (ok && ::rename(mWritten.c_str(), mTarget.c_str()) != 0) {
    ok = false;
    mFailure = "it cannot take the place of " + utf8ToLatin1(mTarget) + " (" + reasonOf(errno) + ")";
  }
  if (!ok) ::unlink(mWritten.c_str());
  return ok;
}

}  // namespace platform
