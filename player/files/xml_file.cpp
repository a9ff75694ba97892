#include "player/files/xml_file.h"

#include <charconv>
#include <climits>
#include <cstdint>

#include "player/files/log.h"

const char* const kXMLDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n";

bool gXMLUseNames = true;
bool gXMLWriteObjectNames = true;

void setXMLWriteMode(bool useNames, bool writeObjectNames) {
  gXMLUseNames = useNames;
  gXMLWriteObjectNames = writeObjectNames;
}

bool getXMLWriteObjectNames() { return gXMLWriteObjectNames; }

namespace {

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// How many blanks text begins with.
size_t leadingBlanks(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
  return n;
}

}  // namespace

// The delimiters of a read, and the bytes that need readToken's attention:
// delimiters, line breaks and the escape.  A table of the bytes, so that
// the scan over the window costs one look-up a byte.
class TXMLFile::TStopSet {
 public:
  constexpr explicit TStopSet(std::string_view delimiters) {
    for (const char d : delimiters) mark(d, kDelimiter | kStop);
    mark('\r', kStop);
    mark('\n', kStop);
    mark('\\', kStop);
  }
  constexpr bool isDelimiter(char c) const { return (mKinds[index(c)] & kDelimiter) != 0; }
  constexpr bool stops(char c) const { return (mKinds[index(c)] & kStop) != 0; }
  // The first byte from `from` on that stops, or the text's size.  Four
  // look-ups a turn: the bytes between stops are most of what is read.
  size_t find(std::string_view text, size_t from) const {
    const size_t n = text.size();
    size_t i = from;
    for (; i + 4 <= n; i += 4) {
      if (stops(text[i])) return i;
      if (stops(text[i + 1])) return i + 1;
      if (stops(text[i + 2])) return i + 2;
      if (stops(text[i + 3])) return i + 3;
    }
    while (i < n && !stops(text[i])) ++i;
    return i;
  }
  // The delimiter that ends a token at the start of window (before is the
  // byte read before it), or the window's size; lines counts the line
  // breaks on the way, a pair of CR LF or LF CR as one.
  size_t findDelimiter(std::string_view window, char before, int& lines) const {
    for (size_t i = find(window, 0); i < window.size(); i = find(window, i + 1)) {
      const char c = window[i];
      const char previous = i > 0 ? window[i - 1] : before;
      if (isLineBreak(c) && !isLineBreak(previous)) ++lines;
      if (previous != '\\' && isDelimiter(c)) return i;
    }
    return window.size();
  }

 private:
  static constexpr uint8_t kStop = 1;
  static constexpr uint8_t kDelimiter = 2;
  static constexpr size_t index(char c) { return static_cast<unsigned char>(c); }
  constexpr void mark(char c, uint8_t kind) { mKinds[index(c)] |= kind; }
  uint8_t mKinds[256] = {};
};

namespace {

constexpr TXMLFile::TStopSet kTagStart("<");
constexpr TXMLFile::TStopSet kTagEnd(">");
constexpr TXMLFile::TStopSet kTagDelimiters("\r\n \t>");
constexpr TXMLFile::TStopSet kAttributeDelimiters("=>\r\n \t");
constexpr TXMLFile::TStopSet kEqualsOrEnd("=>");
constexpr TXMLFile::TStopSet kQuoteOrEnd("\">");
constexpr TXMLFile::TStopSet kQuote("\"");

}  // namespace

const std::string TXMLFile::kNoText;

TXMLFile::TXMLFile() { AddBasicXMLNames(); }

void TXMLFile::setVersions(int fileVersion, int programVersion) {
  mFileVersion = fileVersion;
  mProgramVersion = programVersion;
}

bool TXMLFile::isVersionInRange(int from, int to) const {
  const int version = isWriting() ? mProgramVersion : mFileVersion;
  return version >= from && (to == -1 || version < to);
}

// ---------------------------------------------------------------- opening

void TXMLFile::startReading() {
  mLine = 1;
  mCurrentChar = 0;
  mPreviousChar = 0;
  mTagId = -1;
  mTagClosing = false;
  clearAttributes();
  mLastUnknown.clear();
}

bool TXMLFile::openRead(const std::string& path, const char* password, int rootId) {
  return openRead(TFilePath(path, kPathPlain), password, rootId);
}

bool TXMLFile::openRead(const TFilePath& path, const char* password, int rootId) {
  if (!password) password = "";
  startReading();
  if (rootId == -1 || static_cast<unsigned char>(password[0]) == 0xFF) {
    return TFile::openRead(path, nullptr, true);
  }
  setXMLWriteMode(false, true);
  if (TFile::openRead(path, password, true)) {
    std::string token;
    const bool opensWithTag = readUntil("<", token, 1);
    // The look ahead must not count as a line of the document.
    startReading();
    if (opensWithTag) {
      seek(0, 0);
      return true;
    }
  }
  setXMLWriteMode(true, true);
  if (!TFile::openRead(path, nullptr, true)) return false;
  return expectTag(rootId, false, true);
}

// ---------------------------------------------------------------- writing

void TXMLFile::writeText(const char* text) {
  if (!text) return;
  while (*text) writeByte(*text++);
}

void TXMLFile::addAttribute(int id, const TXMLValue& value) {
  // Copied before the slots grow: the value may be one of them.
  if (mAttributeCount == mAttributes.size()) {
    mAttributes.push_back(TXMLAttribute{id, value});
    ++mAttributeCount;
    return;
  }
  nextAttributeSlot(id) = value;
}

void TXMLFile::addAttributeSlot() { mAttributes.push_back(TXMLAttribute{0, TXMLValue()}); }

void TXMLFile::writeTabs() {
  if (!gXMLUseNames) return;
  for (int i = 0; i < mDepth; ++i) writeByte('\t');
}

void TXMLFile::writeNameOrId(int id) {
  const std::string text = gXMLUseNames ? GetXMLName(id) : std::to_string(id);
  writeBytes(text.data(), static_cast<int>(text.size()));
}

void TXMLFile::writeStartTag(int id, bool hasChildren) {
  writeTabs();
  writeByte('<');
  writeNameOrId(id);
  for (const TXMLAttribute& attribute : getAttributes()) {
    writeByte(' ');
    writeNameOrId(attribute.id);
    writeText(" = \"");
    const std::string text = attribute.value.toText();
    writeBytes(text.data(), static_cast<int>(text.size()));
    writeByte('"');
  }
  if (hasChildren) {
    writeByte('>');
    ++mDepth;
  } else {
    writeText(" />");
  }
  if (gXMLUseNames) writeText("\r\n");
  clearAttributes();
}

void TXMLFile::writeEndTag(int id) {
  --mDepth;
  writeTabs();
  writeText("</");
  writeNameOrId(id);
  writeByte('>');
  if (gXMLUseNames) writeText("\r\n");
}

// ---------------------------------------------------------------- reading

char TXMLFile::readCountingLines() {
  const char c = readByte();
  if (eof()) return 0;
  if (isLineBreak(c) && !isLineBreak(mPreviousChar)) ++mLine;
  return c;
}

bool TXMLFile::readUntil(std::string_view delimiters, std::string& token, int limit) {
  return readUntil(TStopSet(delimiters), token, limit);
}

bool TXMLFile::readUntil(const TStopSet& stops, std::string& token, int limit) {
  std::string_view text;
  const bool found = readToken(stops, text, token, limit);
  if (text.data() != token.data()) token.assign(text);
  return found;
}

void TXMLFile::passDelimiter(std::string_view window, size_t end, int lines) {
  skipWindow(end + 1);
  mLine += lines;
  mPreviousChar = window[end];
  mCurrentChar = window[end];
}

// Inline where it is used: most tokens end in the window, and there the
// call is a scan from stop to stop and a few stores.
inline bool TXMLFile::readToken(const TStopSet& stops, std::string_view& token, std::string& buffer, int limit) {
  if (limit < 0) {
    const std::string_view window = peekWindow();
    int lines = 0;
    const size_t end = stops.findDelimiter(window, mPreviousChar, lines);
    if (end < window.size()) {
      token = window.substr(0, end);
      passDelimiter(window, end, lines);
      return true;
    }
  }
  return readTokenAcrossWindows(stops, token, buffer, limit);
}

bool TXMLFile::readTokenAcrossWindows(const TStopSet& stops, std::string_view& token, std::string& buffer,
                                      int limit) {
  buffer.clear();
  token = {};
  int count = 0;
  for (;;) {
    if (limit < 0) {
      // The window is scanned in place; only a token that runs past its
      // edge is gathered in the buffer.
      const std::string_view window = peekWindow();
      int lines = 0;
      const size_t end = stops.findDelimiter(window, mPreviousChar, lines);
      if (end < window.size()) {
        if (buffer.empty()) {
          token = window.substr(0, end);
        } else {
          buffer.append(window.data(), end);
          token = buffer;
        }
        passDelimiter(window, end, lines);
        return true;
      }
      if (!window.empty()) {
        buffer.append(window);
        skipWindow(window.size());
        mLine += lines;
        mPreviousChar = window.back();
      }
    }
    // A byte at a time: in a keyed stream, with a limit, and for the byte
    // that refills the window.
    if (limit >= 0 && count >= limit) {
      buffer.clear();
      return false;
    }
    const char c = readCountingLines();
    if (eof()) {
      buffer.clear();
      mCurrentChar = 0;
      return false;
    }
    ++count;
    const bool escaped = mPreviousChar == '\\';
    mPreviousChar = c;
    if (!escaped && stops.isDelimiter(c)) {
      mCurrentChar = c;
      token = buffer;
      return true;
    }
    buffer += c;
  }
}

int TXMLFile::tokenToId(std::string_view token) {
  if (token.empty()) return 0;
  if (token[0] >= '0' && token[0] <= '9') {
    // The leading digits; too many for an int give 0.
    int id = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), id);
    return result.ec == std::errc() ? id : 0;
  }
  return FindXMLName(token);
}

inline int TXMLFile::tokenToId(std::string_view token, TXMLNameSequence& names, int previous) {
  if (token.empty() || (token[0] >= '0' && token[0] <= '9')) return tokenToId(token);
  return names.find(previous, token);
}

namespace {

constexpr int kXMLMaxSequenceId = 1 << 20;

}  // namespace

inline bool TXMLFile::skipBlanksInWindow(char stop) {
  const std::string_view window = peekWindow();
  size_t passed = leadingBlanks(window);
  if (stop != 0) {
    if (passed == window.size() || window[passed] != stop) return false;
    ++passed;
  }
  // A backslash before would escape the first of them.
  if (passed == 0 || mPreviousChar == '\\') return false;
  passDelimiter(window, passed - 1, 0);
  return true;
}

void TXMLFile::reportUnknown(std::string_view token) {
  mLastUnknown = token;
  if (token == "\"") {
    report("there is an open string \"", true);
  } else {
    report("unknown tag: " + mLastUnknown, false);
  }
}

bool TXMLFile::readAttributeInWindow(int& previousId, int& id, std::string_view& value) {
  // A backslash before would escape the first byte.
  if (mPreviousChar == '\\') return false;
  const std::string_view window = peekWindow();
  const size_t start = leadingBlanks(window);
  // The name that followed the previous one in the tags before is compared
  // where it lies, without a scan or a look-up; any other is scanned.
  size_t length = 0;
  int predicted = mAttributeNames.findAtStart(previousId, window.substr(start), length);
  size_t nameEnd = start + length;
  if (predicted == 0 || window.substr(nameEnd, 4) != " = \"") {
    predicted = 0;
    nameEnd = kAttributeDelimiters.find(window, start);
    // A bare "/" ends an empty element on the general path.
    if (nameEnd == start || window.substr(nameEnd, 4) != " = \"" || window.substr(start, nameEnd - start) == "/") {
      return false;
    }
  }
  // After the quote every byte up to the next stop is the value's; only
  // the closing quote may stop it.
  const size_t valueStart = nameEnd + 4;
  const size_t valueEnd = kQuote.find(window, valueStart);
  if (valueEnd == window.size() || window[valueEnd] != '"') return false;
  if (predicted != 0) {
    id = predicted;
    previousId = predicted;
  } else {
    id = attributeId(window.substr(start, nameEnd - start), previousId);
  }
  value = window.substr(valueStart, valueEnd - valueStart);
  passDelimiter(window, valueEnd, 0);
  return true;
}

bool TXMLFile::readTagEndInWindow(bool& emptyElement) {
  if (mPreviousChar == '\\') return false;
  const std::string_view window = peekWindow();
  size_t end = leadingBlanks(window);
  const bool slash = window.substr(end, 2) == "/>";
  if (slash) ++end;
  if (end == window.size() || window[end] != '>') return false;
  if (slash) emptyElement = true;
  passDelimiter(window, end, 0);
  return true;
}

int TXMLFile::attributeId(std::string_view name, int& previousId) {
  const int id = tokenToId(name, mAttributeNames, previousId);
  previousId = id;
  if (id == 0) reportUnknown(name);
  return id;
}

// The attributes after the tag's name, up to the ">" that ends the tag.
// False when the data ends inside the tag.
bool TXMLFile::readAttributes(bool& emptyElement) {
  std::string& buffer = mAttributeToken;
  std::string_view token;
  int previousId = 0;
  while (mCurrentChar != '>') {
    int id = 0;
    if (readAttributeInWindow(previousId, id, token)) {
      if (eof()) return false;
    } else if (readTagEndInWindow(emptyElement)) {
      break;
    } else {
      // The blanks between attributes, and " = \"" after a name, are
      // passed over in the window where they lie whole in it.
      skipBlanksInWindow(0);
      if (!readToken(kAttributeDelimiters, token, buffer)) return false;
      if (token == "/") {
        emptyElement = true;
        continue;
      }
      if (token.empty()) continue;
      id = attributeId(token, previousId);
      if (eof()) return false;
      if (mCurrentChar == '>') break;
      if (mCurrentChar != '=' && !skipBlanksInWindow('=')) {
        if (!readToken(kEqualsOrEnd, token, buffer)) return false;
        if (mCurrentChar == '>') break;
      }
      if (!skipBlanksInWindow('"') && !readToken(kQuoteOrEnd, token, buffer)) return false;
      if (mCurrentChar != '"') {
        report("Error with \"", true);
        return false;
      }
      // An unknown attribute's value is read as well, so that it is left
      // out whole, blanks and all.
      if (!readToken(kQuote, token, buffer)) return false;
    }
    if (id != 0) nextAttributeSlot(id).assignText(token);
    mCurrentChar = '"';
  }
  return true;
}

bool TXMLFile::readTagStartInWindow(std::string_view& name) {
  const std::string_view window = peekWindow();
  int lines = 0;
  size_t start = 0;
  // Written files have a line break and tabs before each tag, passed
  // here without the table.
  if (window.starts_with("\r\n") && !isLineBreak(mPreviousChar)) {
    start = 2;
    while (start < window.size() && window[start] == '\t') ++start;
    if (start < window.size() && window[start] == '<') {
      lines = 1;
    } else {
      start = 0;
    }
  }
  if (start == 0) start = kTagStart.findDelimiter(window, mPreviousChar, lines);
  if (start == window.size()) return false;
  const std::string_view rest = window.substr(start + 1);
  const size_t end = kTagDelimiters.findDelimiter(rest, '<', lines);
  if (end == rest.size()) return false;
  name = rest.substr(0, end);
  passDelimiter(window, start + 1 + end, lines);
  return true;
}

bool TXMLFile::readTag() {
  mLastUnknown.clear();
  std::string& buffer = mTagToken;
  std::string_view token;
  // The "<" and the name after it, which mostly lie in the window.
  bool named = readTagStartInWindow(token);
  if (!named && !readToken(kTagStart, token, buffer)) return false;
  for (;;) {
    if (!named && !readToken(kTagDelimiters, token, buffer)) return false;
    named = false;
    if (token.starts_with('?')) {
      if (mCurrentChar != '>' && !readToken(kTagEnd, token, buffer)) return false;
      if (!readToken(kTagStart, token, buffer)) return false;
      continue;
    }
    if (token.starts_with("!--")) {
      std::string text(token);
      if (text == "!--") {
        if (!readUntil(kTagEnd, text)) return false;
      }
      while (text.size() < 2 || text.compare(text.size() - 2, 2, "--") != 0) {
        if (!readUntil(kTagEnd, text)) return false;
      }
      if (!readToken(kTagStart, token, buffer)) return false;
      continue;
    }
    if (!token.empty()) break;
    // "<>" holds no tag; look for the next one.
    if (mCurrentChar == '>' && !readToken(kTagStart, token, buffer)) return false;
  }

  clearAttributes();
  bool emptyElement = false;
  if (mCurrentChar != '>') {
    // The attributes may move the window on: the name is kept apart.
    if (token.data() != buffer.data()) {
      buffer.assign(token);
      token = buffer;
    }
    if (!readAttributes(emptyElement)) {
      clearAttributes();
      return false;
    }
  }

  // An empty element counts as "/" before the name.
  bool closing = emptyElement;
  const bool slashFirst = !emptyElement && token.starts_with('/');
  if (slashFirst) closing = true;
  std::string_view name = token.substr(slashFirst ? 1 : 0);
  if (name.ends_with('/')) {
    closing = true;
    name.remove_suffix(1);
  }
  if (name.empty()) return false;
  const int id = tokenToId(name, mTagNames, mPreviousTagKey);
  if (id == 0) {
    reportUnknown(emptyElement ? "/" + std::string(token) : std::string(token));
    return false;
  }
  // Bare ids can be any number; only registered ones make a key.
  mPreviousTagKey = id < kXMLMaxSequenceId ? 2 * id + (closing ? 1 : 0) : -1;
  mTagId = id;
  mTagClosing = closing;
  return true;
}

bool TXMLFile::getTag(int& id, bool& closing) {
  while (!isTagPending() && !eof()) readTag();
  if (!isTagPending()) return false;
  id = mTagId;
  closing = mTagClosing;
  return true;
}

TXMLValue TXMLFile::getAttribute(int id, const TXMLValue& defaultValue) const {
  const TXMLValue* value = findAttribute(id);
  return value ? *value : defaultValue;
}

bool TXMLFile::expectTag(int id, bool closing, bool quiet) {
  const bool wasPending = isTagPending();
  int found = -1;
  bool foundClosing = false;
  getTag(found, foundClosing);
  auto matches = [&] { return isTagPending() && found == id && (!closing || foundClosing); };
  if (matches()) return true;

  if (wasPending && !quiet) {
    // The tag left over from the caller's last step is passed over.
    consumeTag();
    found = -1;
    getTag(found, foundClosing);
    if (matches()) {
      if (closing) consumeTag();
      return true;
    }
  }

  std::string message;
  if (closing && isTagPending() && found == id) {
    message = "expected end of " + GetXMLName(id);
  } else {
    message = (closing ? "expected end of " : "expected ") + GetXMLName(id) + " instead of " +
              (mLastUnknown.empty() ? GetXMLName(found) : mLastUnknown);
  }
  if (!quiet) report(message, true);
  return false;
}

void TXMLFile::report(const std::string& message, bool isError) {
  if (eof()) return;
  logLine(std::string("XML ") + (isError ? "Error " : "Warning ") + "line " + std::to_string(mLine) + ": " + message);
  if (isError) {
    // Nothing of the document is handed out after an error.
    close();
    consumeTag();
    clearAttributes();
  }
}

// ---------------------------------------------------------------- elements

bool TXMLFile::beginElement(int id) {
  if (isWriting()) return true;
  return expectTag(id, false, false);
}

bool TXMLFile::atEndOf(int id) {
  if (isWriting() || eof()) return true;
  int found = -1;
  bool closing = false;
  if (!getTag(found, closing)) return true;
  if (found != id) return false;
  if (closing) return true;
  // The element's own start tag: what follows it decides.
  consumeTag();
  if (!getTag(found, closing)) return true;
  return found == id && closing;
}

bool TXMLFile::hasMoreIn(int id) { return !isWriting() && !atEndOf(id) && !eof(); }

bool TXMLFile::endElement(int id, bool close) {
  if (isWriting()) {
    if (close) writeEndTag(id);
    return true;
  }
  if (close) {
    if (!expectTag(id, true, false)) return false;
    consumeTag();
    return true;
  }
  if (isTagPending() && mTagId == id) consumeTag();
  return true;
}
