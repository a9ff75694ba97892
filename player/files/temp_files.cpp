#include "player/files/file_path.h"

#include <algorithm>

#include "player/files/log.h"
#include "player/platform/native_files.h"
#include "player/platform/user_folders.h"

namespace {
bool endsWithSeparator(const std::string& text) {
  return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

std::string gPrivateTempFolder;
// The start folder's "tmp" when this run made it; else empty.
std::string gMadeTempFolder;
// False when the process's current folder had no name at start-up.
bool gStartDirectoryRead = true;

// A name of TPathMode 2: the temporary folder, a number, ".qmp".
bool isNumberedTempName(const std::string& full) {
  if (full.size() <= gTempPath.size() + 4 || full.compare(0, gTempPath.size(), gTempPath) != 0) return false;
  const std::string name = full.substr(gTempPath.size());
  const size_t dot = name.size() - 4;
  if (name.compare(dot, 4, ".qmp") != 0) return false;
  return std::all_of(name.begin(), name.begin() + static_cast<long>(dot), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

void rememberStartDirectory() {
  gStartDirectory = platform::currentDirectory();
  // A folder deleted while the player was started in it has no name.
  gStartDirectoryRead = !gStartDirectory.empty();
  if (!endsWithSeparator(gStartDirectory)) gStartDirectory += "/";
}

std::string getStartDirectory() { return gStartDirectory; }

void setTempPath(const std::string& folder) {
  gTempPath = folder;
  if (!endsWithSeparator(gTempPath)) gTempPath += "/";
  if (!makeDirectories(gTempPath)) {
    logLine("Path " + folder +
            " for temporary files could not be created. Use command line parameter or ini file to specify a path!");
  }
}

void setDefaultTempPath(const std::string& folder) {
  std::string wanted = folder;
  if (!endsWithSeparator(wanted)) wanted += "/";
  std::string reason;
  if (!gStartDirectoryRead) {
    // The start folder would be "/", and the folder "/tmp" itself.
    reason = "the start folder cannot be read";
  } else {
    // Asked before making it: a read-only start folder is left untouched.
    // A new one is closed to others whatever the umask, so that it passes
    // the test below next time too.
    if (!platform::nameExists(wanted) && platform::isWritable(wanted) && makeDirectories(wanted)) {
      platform::closeFolderToOthers(wanted);
      gMadeTempFolder = wanted;
    }
    if (!platform::isWritable(wanted)) {
      // A game installed read-only, or started from a read-only folder.
      reason = wanted + " cannot be written";
    } else if (!platform::isOwnUnsharedFolder(wanted)) {
      // Made by another user (a game started from /tmp or a shared folder),
      // who could put links at the names written there.
      reason = wanted + " is not a folder of this user alone";
    } else {
      gTempPath = wanted;
      return;
    }
  }
  const std::string own = platform::makePrivateTempFolder();
  if (own.empty()) {
    if (gStartDirectoryRead) {
      setTempPath(folder);
    } else {
      gTempPath.clear();
      logLine("Temporary files cannot be made: the start folder cannot be read, and no private folder could be made.");
    }
    return;
  }
  gPrivateTempFolder = own;
  gTempPath = own + "/";
  logLine("Temporary files go to " + gTempPath + ", because " + reason + ".");
}

const std::string& privateTempFolder() { return gPrivateTempFolder; }

bool makeDirectories(const std::string& folder) {
  std::string target = folder;
  // "a/b/" and "a/b" are the same folder; the root is never stripped.
  while (target.size() > 1 && endsWithSeparator(target)) target.pop_back();
  if (target.empty()) return false;
  switch (platform::makeDirectory(target)) {
    case platform::MakeDirectoryResult::Created:
    case platform::MakeDirectoryResult::AlreadyExists:
      return true;
    case platform::MakeDirectoryResult::Failed:
      return false;
    case platform::MakeDirectoryResult::ParentMissing:
      break;
  }
  const size_t slash = target.find_last_of("/\\");
  if (slash == std::string::npos || slash == 0) return false;
  const std::string parent = target.substr(0, slash);
  // A drive letter alone ("c:") is a root as well.
  if (parent.size() == 2 && parent[1] == ':') return false;
  if (!makeDirectories(parent)) return false;
  const platform::MakeDirectoryResult again = platform::makeDirectory(target);
  return again == platform::MakeDirectoryResult::Created || again == platform::MakeDirectoryResult::AlreadyExists;
}

void deleteTempFile(const TFilePath& path) {
  const std::string full = path.getFullText();
  for (auto it = gTempFiles.begin(); it != gTempFiles.end(); ++it) {
    if (*it == full) {
      platform::removeFile(*it);
      gTempFiles.erase(it);
      return;
    }
  }
}

void forgetTempFile(const std::string& fullText) {
  const auto it = std::find(gTempFiles.begin(), gTempFiles.end(), fullText);
  if (it != gTempFiles.end()) gTempFiles.erase(it);
}

void deleteTempFiles() {
  for (const std::string& file : gTempFiles) platform::removeFile(file);
  gTempFiles.clear();
  if (!gPrivateTempFolder.empty()) {
    platform::removeFolderTree(gPrivateTempFolder);
    gPrivateTempFolder.clear();
  }
}

void removeUnusedTempFolder() {
  if (gMadeTempFolder.empty()) return;
  platform::removeEmptyFolder(gMadeTempFolder);
  gMadeTempFolder.clear();
}

void resetFilePathGlobalsForTests() {
  gMadeTempFolder.clear();
  gStartDirectory = "c:/";
  gTempPath = "c:/";
  gTempFiles.clear();
  gPrivateTempFolder.clear();
  gStartDirectoryRead = true;
}

FILE* openFileForWriting(const std::string& fullText, bool* nameTaken) {
  if (nameTaken) *nameTaken = false;
  if (std::find(gTempFiles.begin(), gTempFiles.end(), fullText) == gTempFiles.end()) {
    return platform::openFile(fullText, "wb");
  }
  // The temporary folder may be one others can write to: a link planted at
  // the name must not take the write elsewhere.
  return platform::createFileExclusively(fullText, !isNumberedTempName(fullText), nameTaken);
}
