/*
 * Turns Latin-1 paths with either separator into names the system knows, then makes plain POSIX
 * calls on them. nativePath is the centre: it tries the path as written and, failing that, walks
 * it one folder at a time with findInFolder, which compares names ignoring case. The file
 * functions pass their path through it first, while createFileExclusively resolves just the folder
 * part. Names coming back from the system are converted to Latin-1 again. Nothing is cached, so
 * each call sees the disk as it is then.
 */
#include "player/platform/native_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <vector>

#include "player/platform/text_encoding.h"

namespace platform {
namespace {

// In Latin-1 the capitals 0xC0 to 0xDE lie 32 below their small letters, so 0xC9 becomes 0xE9.
// 0xD7 is the multiplication sign in the midst of them and must stay as it is.
unsigned char foldLatin1(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldLatin1(static_cast<unsigned char>(a[i])) != foldLatin1(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// lstat does not follow links, so a dangling link counts as existing.
bool exists(const std::string& native) {
  struct stat st{};
  return ::lstat(native.c_str(), &st) == 0;
}

// Empty parts are dropped, so "/a//b" gives "a" and "b"; the caller must remember a leading or
// trailing separator itself.
std::vector<std::string> splitComponents(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (c == '/' || c == '\\') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// The native name of `component` inside the folder `folder`, or "" when the
// folder holds nothing of that name in any case.
std::string findInFolder(const std::string& folder, const std::string& component) {
  const std::string asUtf8 = latin1ToUtf8(component);
  const std::string prefix = folder.empty() ? "" : (folder.back() == '/' ? folder : folder + "/");
  // An exact name wins over one differing in case, and spares reading the folder. The raw bytes
  // are tried too, for names stored on disk as Latin-1 instead of UTF-8.
  if (exists(prefix + asUtf8)) return asUtf8;
  if (exists(prefix + component)) return component;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return "";
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (equalsIgnoringCase(utf8ToLatin1(name), component)) {
      found = name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

// With a folder "/data" that holds no such picture, "\Data\Pic.PNG" becomes "/Data/Pic.PNG", then
// "Data" is found as "data" and the missing last part is kept, giving "/data/Pic.PNG".
std::string nativePath(const std::string& path) {
  std::string text = path;
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const std::string asUtf8 = latin1ToUtf8(text);
  if (text.empty() || exists(asUtf8)) return asUtf8;
  if (exists(text)) return text;

  const bool rooted = text[0] == '/';
  std::string resolved = rooted ? "/" : "";
  const std::vector<std::string> parts = splitComponents(text);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string found = findInFolder(resolved, parts[i]);
    const std::string name = found.empty() ? latin1ToUtf8(parts[i]) : found;
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    resolved += name;
    if (found.empty()) {
      // Nothing can be found below a missing folder, so the remaining parts are added without a
      // lookup.
      for (size_t j = i + 1; j < parts.size(); ++j) resolved += "/" + latin1ToUtf8(parts[j]);
      break;
    }
  }
  // Splitting lost the trailing separator. createFileExclusively relies on it being put back,
  // because it appends a file name directly.
  if (text.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
  return resolved;
}

FILE* openFile(const std::string& path, const char* mode) {
  if (path.empty()) return nullptr;
  FILE* file = std::fopen(nativePath(path).c_str(), mode);
  // The C library opens a folder for reading; its size then reads as the
  // largest long, and every read fails.
  struct stat st{};
  if (file && ::fstat(::fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file);
    // Set after fclose, which may change errno itself.
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

bool isReadableFile(const std::string& path) {
  if (path.empty()) return false;
  const std::string native = nativePath(path);
  struct stat st{};
  if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::access(native.c_str(), R_OK) == 0;
}

int64_t fileModificationTime(const std::string& path) {
  if (path.empty()) return 0;
  struct stat st{};
  if (::stat(nativePath(path).c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

bool isProgramFile(const std::string& path) {
  struct stat st{};
  if (path.empty() || ::stat(nativePath(path).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// Device and inode together identify a file, so different spellings, hard links and symbolic links
// to one file compare as the same. False when either path cannot be examined.
bool isSameFile(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  if (::stat(nativePath(a).c_str(), &sa) != 0 || ::stat(nativePath(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool removeFile(const std::string& path) { return !path.empty() && ::unlink(nativePath(path).c_str()) == 0; }

bool nameExists(const std::string& path) {
  if (path.empty()) return false;
  return exists(nativePath(path));
}

FILE* createFileExclusively(const std::string& path, bool replaceOld, bool* taken) {
  if (taken) *taken = false;
  if (path.empty()) return nullptr;
  // The folders as the system names them; the file's own name exactly as
  // given, so that only that name is removed and made.
  std::string text = path;
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const size_t slash = text.find_last_of('/');
  const std::string name = latin1ToUtf8(slash == std::string::npos ? text : text.substr(slash + 1));
  if (name.empty()) return nullptr;
  const std::string native = (slash == std::string::npos ? std::string() : nativePath(text.substr(0, slash + 1))) + name;
  // Unlinking a link removes the link, never the file it names.
  if (replaceOld) ::unlink(native.c_str());
  const int descriptor = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    // With O_EXCL and O_NOFOLLOW a name in use, even by a link, fails the open instead of being
    // followed. errno must be read here, before another call can change it.
    if (taken) *taken = errno == EEXIST || errno == ELOOP;
    return nullptr;
  }
  FILE* file = ::fdopen(descriptor, "wb");
  if (!file) ::close(descriptor);
  return file;
}

// Makes one level only; ParentMissing lets a caller make the parents first. As lookup ignores
// case, asking for "Save" beside an existing "save" gives AlreadyExists, and so does a plain file
// of that name. The process's umask narrows the 0777.
MakeDirectoryResult makeDirectory(const std::string& path) {
  if (::mkdir(nativePath(path).c_str(), 0777) == 0) return MakeDirectoryResult::Created;
  switch (errno) {
    case EEXIST: return MakeDirectoryResult::AlreadyExists;
    case ENOENT: return MakeDirectoryResult::ParentMissing;
    default: return MakeDirectoryResult::Failed;
  }
}

bool removeEmptyFolder(const std::string& path) {
  std::string native = nativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return ::rmdir(native.c_str()) == 0;
}

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer was too small, so it is doubled and tried again; any other error
    // ends with an empty text.
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return utf8ToLatin1(buffer.data());
}

std::string ownExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    // readlink neither terminates the text nor reports cutting it short. A result that fills the
    // buffer may be incomplete, so 4096 bytes out of 4096 leads to another try with 8192.
    if (static_cast<size_t>(n) < buffer.size()) return utf8ToLatin1(std::string(buffer.data(), static_cast<size_t>(n)));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform

namespace platform {

std::vector<std::string> filesWithExtension(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  const std::string native = nativePath(folder.empty() ? "." : folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = utf8ToLatin1(entry->d_name);
    // A name that is nothing but the extension, such as ".qdt", is skipped as well.
    if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    struct stat info {};
    // The check uses the name as the system gave it, since the Latin-1 copy may not lead back to
    // the file. stat follows links, so a link to a regular file is listed.
    if (::stat((native + "/" + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
