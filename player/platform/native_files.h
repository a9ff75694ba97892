#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The one native step under the player's path logic.  Every path given here
// is the Latin-1 full text of a file path, with "/" or "\" separators, as
// game data written on Windows holds it.  A name that does not exist as
// written is looked up folder by folder ignoring case; names reach the
// system as UTF-8.
namespace platform {

// The system's name for the path: an existing file or folder found ignoring
// case; for a missing one, the existing folders resolved and the rest as
// written.
std::string nativePath(const std::string& path);

// Null for a folder too: it is no file to read.
FILE* openFile(const std::string& path, const char* mode);
bool isReadableFile(const std::string& path);
// Last-write time in seconds since the epoch; 0 when there is no such file.
int64_t fileModificationTime(const std::string& path);
// A regular file the system would run (an execute permission bit is set).
bool isProgramFile(const std::string& path);
bool isSameFile(const std::string& a, const std::string& b);
bool removeFile(const std::string& path);
// Anything of that name, a dangling link too.
bool nameExists(const std::string& path);
// Makes the file anew for writing, for this user alone (mode 0600), never
// through a symbolic link: the name must be free when the file is made.
// With `replaceOld` an old file of the name is removed first (a link
// itself, never what it names).  `taken` tells that the name was in use.
FILE* createFileExclusively(const std::string& path, bool replaceOld, bool* taken);

enum class MakeDirectoryResult { Created, AlreadyExists, ParentMissing, Failed };
MakeDirectoryResult makeDirectory(const std::string& path);
// Removes the folder only when nothing is in it.
bool removeEmptyFolder(const std::string& path);

// The names (Latin-1) of the regular files in a folder whose extension is
// `extension` (".qdt"; compared as written), sorted by name so the choice
// among several never depends on the file system's order.
std::vector<std::string> filesWithExtension(const std::string& folder, const std::string& extension);

// Latin-1 texts of the process's current folder and of its own program file.
std::string currentDirectory();
std::string ownExecutablePath();

}  // namespace platform
