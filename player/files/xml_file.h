#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "player/files/file_stream.h"
#include "player/files/geometry.h"
#include "player/files/picture_reference.h"
#include "player/files/xml_names.h"
#include "player/files/xml_value.h"

// The first line of every document the player writes.
extern const char* const kXMLDeclaration;

// Writer settings for the whole process: names or bare ids, and whether
// objects get their "name" attribute.
extern bool gXMLUseNames;
extern bool gXMLWriteObjectNames;
void setXMLWriteMode(bool useNames, bool writeObjectNames);
bool getXMLWriteObjectNames();

// A stream of the player's own XML dialect: tags with element ids and typed
// attributes, content only of elements.  The writer makes readable files
// (names, tabs, CR LF) or compact ones (bare ids, no layout); the reader
// takes both, skips comments and processing instructions, counts lines for
// its messages and stops at the first error.  Documents are walked with
// beginElement / hasMoreIn / getAttribute / addAttribute / endElement, one
// routine serving reading and writing.
class TXMLFile : public TFile {
 public:
  TXMLFile();

  void setVersions(int fileVersion, int programVersion);
  int getFileVersion() const { return mFileVersion; }
  int getProgramVersion() const { return mProgramVersion; }
  // The program version while writing, the file version while reading, is
  // >= from and (< to, or to is -1).
  bool isVersionInRange(int from, int to) const;
  void setSavegame(bool savegame) { setSavegameFlag(savegame); }
  bool isSavegame() const { return savegameFlag(); }

  // rootId -1 (or a password beginning with 0xFF): a plain open, no root
  // check.  Otherwise the file is tried with the password first and kept so
  // when it begins with "<"; else it is opened without key and must begin
  // with the root element, which then stays pending.
  bool openRead(const std::string& path, const char* password, int rootId);
  bool openRead(const TFilePath& path, const char* password, int rootId);

  // Writing.
  void writeText(const char* text);
  void addAttribute(int id, const TXMLValue& value);
  void writeStartTag(int id, bool hasChildren);
  void writeEndTag(int id);

  // Reading.
  // Reads up to one of the delimiters, which becomes the current character;
  // false (and an empty token) when the data ends first or more than limit
  // characters would be read.  A delimiter right after a backslash does not
  // end the token.
  bool readUntil(std::string_view delimiters, std::string& token, int limit = -1);
  class TStopSet;
  bool readUntil(const TStopSet& stops, std::string& token, int limit = -1);
  // Reads on to the next tag; true when one is pending.
  bool readTag();
  bool getTag(int& id, bool& closing);
  bool isTagPending() const { return mTagId != -1; }
  void consumeTag() { mTagId = -1; }
  TXMLValue getAttribute(int id, const TXMLValue& defaultValue) const;
  // The value read with the tag (the first of its id), or null: the typed
  // getters below read one member of it without copying the value.  Each
  // field of an object asks for one, so they are inline.
  const TXMLValue* findAttribute(int id) const {
    for (const TXMLAttribute& attribute : getAttributes()) {
      if (attribute.id == id) return &attribute.value;
    }
    return nullptr;
  }
  int getIntAttribute(int id, int defaultValue) const {
    const TXMLValue* value = findAttribute(id);
    return value ? value->intValue : defaultValue;
  }
  bool getBoolAttribute(int id, bool defaultValue) const {
    const TXMLValue* value = findAttribute(id);
    return value ? value->boolValue : defaultValue;
  }
  // The text, or "" when the tag has no such attribute.
  const std::string& getStringAttribute(int id) const {
    const TXMLValue* value = findAttribute(id);
    return value ? value->stringValue : kNoText;
  }
  std::span<const TXMLAttribute> getAttributes() const { return {mAttributes.data(), mAttributeCount}; }
  bool expectTag(int id, bool closing, bool quiet);
  // "XML Error line N: message" or "XML Warning line N: ..."; an error ends
  // the stream.  Nothing once the stream has ended.
  void report(const std::string& message, bool isError);
  int getLine() const { return mLine; }
  char getCurrentChar() const { return mCurrentChar; }
  const std::string& getLastUnknownText() const { return mLastUnknown; }

  // The element protocol, the same calls while reading and writing.
  bool beginElement(int id);
  bool atEndOf(int id);
  bool hasMoreIn(int id);
  bool endElement(int id, bool close);

  // Values of the data model (xml_serialize.cpp).
  void addPointAttributes(const TPoint& point);
  void getPointAttributes(TPoint& point) const;
  void addRectAttributes(const TRect& rect);
  void getRectAttributes(TRect& rect) const;
  void addPathAttribute(const TFilePath& path);
  void getPathAttribute(TFilePath& path) const;
  void serializePathAttribute(TFilePath& path, int attributeId);
  bool serializePoint(TPoint& point, int id);
  bool serializeRect(TRect& rect, int id);
  bool serializeRectList(std::vector<TRect>& list, int id);
  bool serializePointList(std::vector<TPoint>& list, int id);
  bool serializeIntList(std::vector<int>& list, int id);
  bool serializeFloatList(std::vector<float>& list, int id);
  bool serializeStringList(std::vector<std::string>& list, int id);
  bool serializePathList(std::vector<TFilePath>& list, int id);
  bool serializeMotiv(TMotiv& motiv, int id);
  bool serializeNamedSprite(TNamedSprite& sprite, int id);
  bool serializeMotivList(std::vector<TMotiv>& list, int id);
  bool serializeNamedSpriteList(std::vector<TNamedSprite>& list, int id);

 private:
  static const std::string kNoText;
  void startReading();
  char readCountingLines();
  void writeTabs();
  void writeNameOrId(int id);
  // A tag or attribute token as an id: digits are a bare id, anything else
  // a registered name; 0 when it is neither.
  static int tokenToId(std::string_view token);
  // The same through a sequence of earlier lookups (see TXMLNameSequence).
  static int tokenToId(std::string_view token, TXMLNameSequence& names, int previous);
  // Passes over the blanks at the start of the window and then over stop
  // (unless it is 0), as reads up to a delimiter would, there being no line
  // break or escape among them.  False, and nothing passed, when the window
  // does not begin so.
  bool skipBlanksInWindow(char stop);
  // readUntil with the token as a view: of the stream's window when it lies
  // wholly in it, else of buffer.  The view lasts until the next read.
  bool readToken(const TStopSet& stops, std::string_view& token, std::string& buffer, int limit = -1);
  // readToken's general case: a token that runs past the window's edge, a
  // keyed stream, a limit.
  bool readTokenAcrossWindows(const TStopSet& stops, std::string_view& token, std::string& buffer, int limit);
  // Passes over the window up to and over the byte at end, which becomes
  // the byte read last; lines are the line breaks passed.
  void passDelimiter(std::string_view window, size_t end, int lines);
  void reportUnknown(std::string_view token);
  // The next attribute in the form every written file has, ` name = "value"`
  // with blanks before, when it lies whole in the window with no line break
  // or backslash in it: passed over, its id as attributeId gives it after
  // previousId, and its value a view of the window.  False, and nothing
  // passed, otherwise.
  bool readAttributeInWindow(int& previousId, int& id, std::string_view& value);
  // The blanks, a "/" if there is one and the ">" that end a tag, when
  // they lie in the window; the "/" makes the element empty.  False, and
  // nothing passed, otherwise.
  bool readTagEndInWindow(bool& emptyElement);
  // The id of an attribute's name after the previous one's (which it
  // becomes); 0, reported, for an unknown name.
  int attributeId(std::string_view name, int& previousId);
  bool readAttributes(bool& emptyElement);
  // The text up to the next "<" and the name after it, read as two reads
  // up to their delimiters would read them, when both end in the window.
  // False, and nothing read, otherwise.
  bool readTagStartInWindow(std::string_view& name);
  // The attributes of a tag are slots kept from tag to tag, so that their
  // values' strings keep their storage; the first mAttributeCount are the
  // current tag's.
  TXMLValue& nextAttributeSlot(int id) {
    if (mAttributeCount == mAttributes.size()) addAttributeSlot();
    TXMLAttribute& slot = mAttributes[mAttributeCount++];
    slot.id = id;
    return slot.value;
  }
  void addAttributeSlot();
  void clearAttributes() { mAttributeCount = 0; }
  void addPathAttributeAs(const TFilePath& path, int attributeId);
  void getPathAttributeAs(TFilePath& path, int attributeId) const;
  bool readSpriteParts();

  int mFileVersion = 0;
  int mProgramVersion = 0;
  std::vector<TXMLAttribute> mAttributes;
  size_t mAttributeCount = 0;
  int mTagId = -1;
  bool mTagClosing = false;
  int mDepth = 0;
  int mLine = 0;
  char mCurrentChar = 0;
  // The character read before the current one: a line break after a line
  // break is not counted again, and a backslash escapes a delimiter.
  char mPreviousChar = 0;
  std::string mLastUnknown;
  // Buffers of the reader, kept between tags so that tokens reuse their
  // storage instead of allocating each time.
  std::string mTagToken;
  std::string mAttributeToken;
  // Names in the order they came: attributes after the tag's previous
  // attribute, tags after the previous tag.
  TXMLNameSequence mAttributeNames;
  TXMLNameSequence mTagNames;
  int mPreviousTagKey = 0;
  // The file's own path as paths read from it start (getPathAttributeAs).
  mutable TFilePath mPathBase;
  mutable bool mPathBaseMade = false;
  mutable unsigned mPathBaseChanges = 0;
  mutable std::string mPathBaseStart;
};
