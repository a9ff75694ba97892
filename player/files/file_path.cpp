/*
 * Splits a path into drive, directory, name and extension, and keeps a relative folder apart from
 * the directory it starts from. set fills the parts and anchors relative text at gStartDirectory,
 * setRelative hangs new text on the directory already there, and getDirectory resolves the two
 * when asked. normalize feeds the resolved text back through set, which folds the relative part
 * into the directory. Comparison and matching work on the resolved text.
 */
#include "player/files/file_path.h"

#include <algorithm>
#include <cctype>

#include "player/platform/native_files.h"

// Both folder texts need a trailing separator: "c:/game" would be split into folder "/" and name
// "game", and the name is then overwritten. gTempFiles lists the full text of each temporary path
// constructed below.
std::string gStartDirectory = "c:/";
std::string gTempPath = "c:/";
std::vector<std::string> gTempFiles;

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool hasDrive(const std::string& text) { return text.size() >= 2 && text[1] == ':'; }

// Here a text that begins with a separator names a folder from the root.
bool isRooted(const std::string& text) { return !text.empty() && isSeparator(text[0]); }

std::string slashed(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

// Removes the last folder of a directory text; the root stays the root.
void dropLastFolder(std::string& dir) {
  // Without this, "/" would shrink to nothing, and getDirectory would leave further "../" steps
  // standing in the text.
  if (dir == "/") return;
  if (!dir.empty() && isSeparator(dir.back())) dir.pop_back();
  while (!dir.empty() && !isSeparator(dir.back())) dir.pop_back();
}

}  // namespace

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

TFilePath::TFilePath(const std::string& text, TPathMode mode) {
  switch (mode) {
    case kPathPlain:
      set(text);
      break;
    case kPathTempNamed:
      set(gTempPath);
      setFileName(text);
      gTempFiles.push_back(getFullText());
      break;
    case kPathTempNumbered: {
      set(gTempPath);
      mExtension = ".qmp";
      // A number handed out before stays taken even while its file is
      // not written yet.
      for (int n = 1;; ++n) {
        // With 1.qmp listed and 2.qmp on disk, the result is 3.qmp.
        mName = std::to_string(n);
        const std::string full = getFullText();
        bool listed = false;
        for (const std::string& taken : gTempFiles) listed = listed || taken == full;
        if (!listed && !platform::nameExists(full)) break;
      }
      gTempFiles.push_back(getFullText());
      break;
    }
    default:
      break;
  }
}

void TFilePath::clear() {
  mName.clear();
  mExtension.clear();
  mDrive.clear();
  mDirectory.clear();
  mRelativeDirectory.clear();
  mAbsolute = true;
}

void TFilePath::split(const std::string& text) {
  size_t start = 0;
  mDrive.clear();
  if (hasDrive(text)) {
    mDrive = text.substr(0, 2);
    start = 2;
  }
  const size_t lastSeparator = text.find_last_of("/\\");
  std::string finalPart;
  // A separator before start belongs to the two drive characters. Taking it as the directory's end
  // would make the substring length below wrap around.
  if (lastSeparator == std::string::npos || lastSeparator < start) {
    mDirectory.clear();
    finalPart = text.substr(start);
  } else {
    mDirectory = text.substr(start, lastSeparator + 1 - start);
    finalPart = text.substr(lastSeparator + 1);
  }
  const size_t dot = finalPart.rfind('.');
  if (dot == std::string::npos) {
    mName = finalPart;
    mExtension.clear();
  } else {
    mName = finalPart.substr(0, dot);
    mExtension = finalPart.substr(dot);
  }
}

void TFilePath::set(const std::string& text) {
  if (text.empty()) {
    clear();
    return;
  }
  const std::string converted = slashed(text);
  split(converted);
  mRelativeDirectory.clear();
  mAbsolute = true;
  if (mDrive.empty() && !isRooted(converted)) {
    const std::string anchor = gStartDirectory;
    const std::string relative = text;
    // A start directory that is itself relative must not go through set, which would try to anchor
    // it at itself without end.
    if (hasDrive(anchor) || isRooted(anchor)) {
      set(anchor);
    } else {
      split(slashed(anchor));
      mRelativeDirectory.clear();
      mAbsolute = true;
    }
    setRelative(relative);
  }
}

// Text with a drive or a leading separator replaces the whole path. Otherwise drive and directory
// stay as the anchor, and the folder part keeps its separators as written until normalize.
void TFilePath::setRelative(const std::string& text) {
  if ((text.size() > 2 && text[1] == ':') || isRooted(text)) {
    set(text);
    return;
  }
  const size_t lastSeparator = text.find_last_of("/\\");
  const std::string finalPart = lastSeparator == std::string::npos ? text : text.substr(lastSeparator + 1);
  mRelativeDirectory = lastSeparator == std::string::npos ? std::string() : text.substr(0, lastSeparator + 1);
  const size_t dot = finalPart.rfind('.');
  mName = dot == std::string::npos ? finalPart : finalPart.substr(0, dot);
  mExtension = dot == std::string::npos ? std::string() : finalPart.substr(dot);
  mAbsolute = false;
}

void TFilePath::setFileName(const std::string& text) {
  const std::string converted = slashed(text);
  const size_t lastSeparator = converted.rfind('/');
  const std::string finalPart = lastSeparator == std::string::npos ? converted : converted.substr(lastSeparator + 1);
  const size_t dot = finalPart.rfind('.');
  mName = dot == std::string::npos ? finalPart : finalPart.substr(0, dot);
  mExtension = dot == std::string::npos ? std::string() : finalPart.substr(dot);
}

void TFilePath::normalize() { set(getFullText()); }

// Resolves leading steps only: "/game/data/" with "../img/" gives "/game/img/", while a ".."
// behind a folder name stays. If the directory runs empty, the remaining "../" is kept in the
// result.
std::string TFilePath::getDirectory() const {
  if (mRelativeDirectory.empty() || mAbsolute) return mDrive + mDirectory;
  std::string dir = mDirectory;
  std::string rel = mRelativeDirectory;
  // Only "../" (or "..\") steps up a folder; "./" stays where it is.
  for (;;) {
    if (rel.size() >= 3 && rel[0] == '.' && rel[1] == '.' && isSeparator(rel[2])) {
      if (dir.empty()) break;
      rel.erase(0, 3);
      dropLastFolder(dir);
    } else if (rel.size() >= 2 && rel[0] == '.' && isSeparator(rel[1])) {
      rel.erase(0, 2);
    } else {
      break;
    }
  }
  return mDrive + dir + rel;
}

std::string TFilePath::getFullText() const {
  std::string full = getDirectory() + mName;
  if (!mName.empty()) full += mExtension;
  return full;
}

std::string TFilePath::getText() const {
  if (mName.empty()) return "";
  if (mAbsolute) return mDrive + mDirectory + mName + mExtension;
  return mRelativeDirectory + mName + mExtension;
}

// Ignores ASCII case, unlike matchScore, which compares characters exactly.
bool TFilePath::operator==(const TFilePath& other) const {
  return equalsIgnoringAsciiCase(getFullText(), other.getFullText());
}

void TFilePath::makeRelativeTo(const std::string& base) { makeRelativeTo(TFilePath(base, kPathPlain)); }

// Cuts both directories after their last common separator: "/game/img/" against "/game/data/"
// leaves "img/" and "data/", and one "../" per folder of the base gives "../img/". Taking over the
// base's directory keeps the full text on the same file. With another drive or no directory, the
// path only gets normalized.
void TFilePath::makeRelativeTo(const TFilePath& base) {
  normalize();
  TFilePath anchor = base;
  anchor.normalize();
  if (mDirectory.empty() || !equalsIgnoringAsciiCase(mDrive, anchor.mDrive)) return;
  const std::string& own = mDirectory;
  const std::string& other = anchor.mDirectory;
  const size_t common = std::min(own.size(), other.size());
  size_t lastSeparator = 0;
  for (size_t i = 0; i < common; ++i) {
    if (std::toupper(static_cast<unsigned char>(own[i])) != std::toupper(static_cast<unsigned char>(other[i]))) break;
    if (isSeparator(own[i])) lastSeparator = i;
  }
  // The limits matter for an empty base directory, where substr from position 1 would throw.
  const std::string ownRest = own.substr(std::min(own.size(), lastSeparator + 1));
  const std::string otherRest = other.substr(std::min(other.size(), lastSeparator + 1));
  std::string relative;
  for (char c : otherRest) {
    if (isSeparator(c)) relative += "../";
  }
  relative += ownRest;
  mRelativeDirectory = relative;
  mDirectory = other;
  mAbsolute = false;
}

// Zero means different file names. Otherwise each equal character before the name adds one:
// "c:/game/img/a.bmp" and "c:/other/img/a.bmp" share "/img/", so the score is 5 + 5 = 10.
int TFilePath::matchScore(const TFilePath& entry, const TFilePath& request) {
  const std::string fileName = entry.getFileName();
  if (fileName != request.getFileName()) return 0;
  const std::string a = entry.getFullText();
  const std::string b = request.getFullText();
  int score = static_cast<int>(fileName.size());
  // Walk backwards from the character before the file name; the first
  // character of either text is never compared.
  long i = static_cast<long>(a.size()) - static_cast<long>(fileName.size()) - 1;
  long j = static_cast<long>(b.size()) - static_cast<long>(fileName.size()) - 1;
  while (i >= 1 && j >= 1 && a[static_cast<size_t>(i)] == b[static_cast<size_t>(j)]) {
    ++score;
    --i;
    --j;
  }
  return score;
}

// With a leading quote, only the text up to the next quote is used, or all the rest when none
// follows. Without one, the whole line becomes the path, arguments included.
void pathFromCommandLine(TFilePath& out, const std::string& commandLine) {
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    out.set(commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else {
    out.set(commandLine);
  }
}
