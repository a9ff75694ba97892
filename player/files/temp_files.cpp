#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/platform/native_files.h"
#include "player/platform/user_folders.h"

namespace {
bool endsWithSeparator(const std::string& text) {
  return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

std::string gPrivateTempFolder;
}  // namespace

void rememberStartDirectory() {
  gStartDirectory = platform::currentDirectory();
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
  // Asked before and after making it: a read-only start folder is left
  // untouched, and a "tmp" that exists may still be closed to this user.
  if (platform::isWritable(wanted) && makeDirectories(wanted) && platform::isWritable(wanted)) {
    gTempPath = wanted;
    return;
  }
  // A game installed read-only, or started from a read-only folder.
  const std::string own = platform::makePrivateTempFolder();
  if (own.empty()) {
    setTempPath(folder);
    return;
  }
  gPrivateTempFolder = own;
  gTempPath = own + "/";
  logLine("Temporary files go to " + gTempPath + ", because " + wanted + " cannot be written.");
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

void deleteTempFiles() {
  for (const std::string& file : gTempFiles) platform::removeFile(file);
  gTempFiles.clear();
  if (!gPrivateTempFolder.empty()) {
    platform::removeFolderTree(gPrivateTempFolder);
    gPrivateTempFolder.clear();
  }
}

void resetFilePathGlobalsForTests() {
  gStartDirectory = "c:/";
  gTempPath = "c:/";
  gTempFiles.clear();
  gPrivateTempFolder.clear();
}
