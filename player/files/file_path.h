#pragma once
#include <cstdio>
#include <string>
#include <vector>

// How a text becomes a path: 0 the text itself, 1 a temporary file of the
// text's name in the temporary folder, 2 a new numbered temporary file.
using TPathMode = int;
constexpr TPathMode kPathPlain = 0;
constexpr TPathMode kPathTempNamed = 1;
constexpr TPathMode kPathTempNumbered = 2;

// A file path split into drive, directory, name and extension, with "/" as
// separator.  Texts without a drive (and, here, not beginning with a
// separator) are anchored at the start directory.  A path can carry a
// directory relative to its base directory; that is the form written into
// files, so that a game folder can be moved.
class TFilePath {
 public:
  TFilePath() = default;
  explicit TFilePath(const std::string& text, TPathMode mode = kPathPlain);

  void clear();
  void set(const std::string& text);
  void setRelative(const std::string& text);
  void setFileName(const std::string& text);
  void normalize();
  void makeRelativeTo(const TFilePath& base);
  void makeRelativeTo(const std::string& base);

  bool isEmpty() const { return mName.empty(); }
  const std::string& getName() const { return mName; }
  const std::string& getExtension() const { return mExtension; }
  std::string getFileName() const { return mName + mExtension; }
  std::string getDirectory() const;
  std::string getFullText() const;
  std::string getText() const;

  const std::string& drive() const { return mDrive; }
  const std::string& directory() const { return mDirectory; }
  const std::string& relativeDirectory() const { return mRelativeDirectory; }
  bool isAbsolute() const { return mAbsolute; }

  void setName(const std::string& name) { mName = name; }
  void setExtension(const std::string& extension) { mExtension = extension; }

  // Full texts equal without regard to case.
  bool operator==(const TFilePath& other) const;

  // How well an archive entry's path fits a requested path: 0 when the
  // file names differ, else the file name's length plus the characters
  // that agree walking backwards from before the file name.
  static int matchScore(const TFilePath& entry, const TFilePath& request);

 private:
  void split(const std::string& text);

  std::string mName;
  std::string mExtension;
  std::string mDrive;
  std::string mDirectory;
  std::string mRelativeDirectory;
  bool mAbsolute = true;
};

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b);

extern std::string gStartDirectory;
extern std::string gTempPath;
extern std::vector<std::string> gTempFiles;

void rememberStartDirectory();
std::string getStartDirectory();
void setTempPath(const std::string& folder);
// The folder the player picks itself (the start folder's "tmp"): as
// setTempPath where it can be made and written, else a private folder under
// the system's temporary folder, named in a log line.
void setDefaultTempPath(const std::string& folder);
// The private folder in use, empty when there is none.
const std::string& privateTempFolder();
bool makeDirectories(const std::string& folder);
// A file opened to be written.  A listed temporary file is made anew for
// this user alone, never through a symbolic link: a named one replaces an
// old file of its name, a numbered one needs its name free (`nameTaken`
// tells when it was not).  Any other file is created or truncated.
FILE* openFileForWriting(const std::string& fullText, bool* nameTaken = nullptr);
void deleteTempFile(const TFilePath& path);
// Takes the path off the list, leaving the file of that name alone.
void forgetTempFile(const std::string& fullText);
// Deletes the listed files, and a private folder with all that is in it.
void deleteTempFiles();
// Removes the start folder's "tmp" when this run made it and it is empty,
// so that a game that did not start leaves no folder behind.
void removeUnusedTempFolder();
void pathFromCommandLine(TFilePath& out, const std::string& commandLine);

// Back to the start-up state ("c:/" for both folders, no temporary files).
void resetFilePathGlobalsForTests();
