/*
 * Makes a folder appear closed to writing, by permission bits or by a probe given to the platform
 * layer, and undoes this in the destructor. The probe compares with one global folder, so only one
 * object at a time can use it.
 */
#include "tests/support/read_only_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/platform/user_folders.h"

namespace {

std::string gClosedFolder;

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool closedProbe(const std::string& path) {
  const std::string p = withoutTrailingSlash(path);
  // The added slash keeps neighbours apart: with "/tmp/a" closed, "/tmp/a/b" is closed and
  // "/tmp/ab" is not.
  const bool inside = p == gClosedFolder || p.rfind(gClosedFolder + "/", 0) == 0;
  return !inside;
}

// Whether a new file can still be made there, by making one.
bool canCreateIn(const std::string& folder) {
  const std::string probe = folder + "/.write-probe";
  const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& path, Way way) : mPath(withoutTrailingSlash(path)) {
  if (way == Way::BitsWhereTheyHold) {
    ::chmod(mPath.c_str(), 0555);
    // Permission bits do not stop root, so the outcome is tried out; where they fail, the probe
    // takes over.
    mByPermissions = !canCreateIn(mPath);
    if (!mByPermissions) ::chmod(mPath.c_str(), 0755);
  }
  if (!mByPermissions) {
    gClosedFolder = mPath;
    platform::setWritableProbe(closedProbe);
  }
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (mByPermissions) {
    ::chmod(mPath.c_str(), 0755);
  } else {
    platform::setWritableProbe(nullptr);
    gClosedFolder.clear();
  }
}
