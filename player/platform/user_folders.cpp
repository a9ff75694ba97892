/*
 * Finds, checks, makes and removes folders through POSIX calls and the environment. Paths are
 * Latin-1 at the interface and become native just before a system call, while values from the
 * environment are converted the other way. The probe is the one piece of shared state, and it
 * replaces the answer of isWritable alone.
 */
#include "player/platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "player/platform/native_files.h"
#include "player/platform/text_encoding.h"

namespace platform {
namespace {

WritableProbe gWritableProbe = nullptr;

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? utf8ToLatin1(value) : std::string();
}

// HOME wins; the password database is asked only when it is unset or empty. With neither, the
// result is empty.
std::string homeFolder() {
  std::string home = environmentValue("HOME");
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid())) home = utf8ToLatin1(user->pw_dir ? user->pw_dir : "");
  }
  return home;
}

// A lone "/" stays, since the root has no shorter name.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool isWritable(const std::string& path) {
  if (gWritableProbe) return gWritableProbe(path);
  if (path.empty()) return false;
  const std::string native = withoutTrailingSlash(nativePath(path));
  // An existing file is judged by its own permission: a read-only file in a writable folder gives
  // false.
  if (::access(native.c_str(), F_OK) == 0) return ::access(native.c_str(), W_OK) == 0;
  const size_t slash = native.find_last_of('/');
  // The folder of "a.txt" is ".", of "/a.txt" it is "/", and of "/x/a.txt" it is "/x".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void setWritableProbe(WritableProbe probe) { gWritableProbe = probe; }

bool isOwnUnsharedFolder(const std::string& path) {
  if (path.empty()) return false;
  struct stat st{};
  const std::string native = withoutTrailingSlash(nativePath(path));
  // lstat looks at a link itself, but a slash at the end would make it follow the link, hence the
  // trimming above.
  return ::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool closeFolderToOthers(const std::string& path) {
  if (path.empty()) return false;
  struct stat st{};
  const std::string native = withoutTrailingSlash(nativePath(path));
  if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Other mode bits stay as they are: 0775 becomes 0755.
  return ::chmod(native.c_str(), (st.st_mode & 07777) & ~static_cast<mode_t>(S_IWGRP | S_IWOTH)) == 0;
}

std::string userStateFolder() {
  const std::string state = environmentValue("XDG_STATE_HOME");
  if (!state.empty() && state[0] == '/') return withoutTrailingSlash(state);
  return withoutTrailingSlash(homeFolder()) + "/.local/state";
}

std::string userDataFolder() {
  const std::string data = environmentValue("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return withoutTrailingSlash(data);
  return withoutTrailingSlash(homeFolder()) + "/.local/share";
}

std::string makePrivateTempFolder() {
  std::string base = environmentValue("TMPDIR");
  if (base.empty()) base = "/tmp";
  std::string pattern = latin1ToUtf8(withoutTrailingSlash(base)) + "/quelp-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return std::string();
  return utf8ToLatin1(name.data());
}

void removeFolderTree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(nativePath(path), ignored);
}

}  // namespace platform
