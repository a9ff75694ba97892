/*
 * Tests the reading and the writing side of TXMLFile. In writing, attributes are gathered first
 * and go out with the next start tag. In reading, one tag at a time is pending: beginElement()
 * checks it against an id, the attribute getters read from it, and hasMoreIn() and endElement()
 * move on. The tests open small documents, walk them this way and compare values, line numbers and
 * the log; some shift the text byte by byte over the edge of the stream's window, where a token
 * has to be pieced together.
 */
#include "player/files/xml_file.h"

#include <gtest/gtest.h>

#include "player/files/key_settings.h"
#include "tests/files/xml_fixture.h"

namespace {

using XMLFileTest = XMLFixture;
using Messages = std::vector<std::string>;

// Holds the characters that need care on the way out and back: the byte 0xD6, which is one letter
// in ISO-8859-1, quotes, an ampersand, a line feed and a final backslash. The hex escape ends by
// itself before the n, which is no hex digit.
const char* const kName = "K\xD6nig \"Ed\" & Co\nline 2\\";

// Attributes are added before the start tag that carries them. With true the element stays open
// until writeEndTag() with the same id; with false it is written closed in one tag and gets no end
// tag.
void writeSample(TXMLFile& out) {
  out.writeText(kXMLDeclaration);
  out.addAttribute(kXMLversion, 3);
  out.addAttribute(kXMLname, kName);
  out.writeStartTag(50, true);
  out.addAttribute(kXMLfloat, 0.25f);
  out.addAttribute(kXMLstanding, true);
  out.writeStartTag(51, true);
  out.addAttribute(kXMLtop, 1);
  out.addAttribute(kXMLleft, -2);
  out.writeStartTag(kXMLrect, false);
  out.writeEndTag(51);
  out.writeStartTag(51, false);
  out.writeEndTag(50);
}

// Walks the sample with the element protocol and checks every value.
void readSample(TXMLFile& in) {
  // The calls follow the document: begin an element, read its attributes, ask hasMoreIn() before
  // each child, then end it. Attributes are read before moving on, because the next tag brings its
  // own. The second argument of getAttribute() comes back when the attribute is missing, as 99
  // does for right.
  ASSERT_TRUE(in.beginElement(50));
  EXPECT_EQ(in.getAttribute(kXMLversion, TXMLValue(0)).intValue, 3);
  const TXMLValue name = in.getAttribute(kXMLname, TXMLValue(""));
  EXPECT_EQ(name.type, kXMLTypeString);
  // The line feed does not come back: the writer turns it into a break tag, and the reader undoes
  // the escaping of that tag but not the change itself.
  EXPECT_EQ(name.stringValue, "K\xD6nig \"Ed\" & Co<br>line 2\\");
  ASSERT_TRUE(in.hasMoreIn(50));
  ASSERT_TRUE(in.beginElement(51));
  const TXMLValue number = in.getAttribute(kXMLfloat, TXMLValue(0));
  EXPECT_EQ(number.type, kXMLTypeFloat);
  EXPECT_EQ(number.floatValue, 0.25f);
  EXPECT_TRUE(in.getAttribute(kXMLstanding, TXMLValue(false)).boolValue);
  ASSERT_TRUE(in.hasMoreIn(51));
  ASSERT_TRUE(in.beginElement(kXMLrect));
  EXPECT_EQ(in.getAttribute(kXMLtop, TXMLValue(0)).intValue, 1);
  EXPECT_EQ(in.getAttribute(kXMLleft, TXMLValue(0)).intValue, -2);
  EXPECT_EQ(in.getAttribute(kXMLright, TXMLValue(99)).intValue, 99);
  EXPECT_TRUE(in.endElement(kXMLrect, false));
  EXPECT_FALSE(in.hasMoreIn(51));
  EXPECT_TRUE(in.endElement(51, true));
  ASSERT_TRUE(in.hasMoreIn(50));
  ASSERT_TRUE(in.beginElement(51));
  EXPECT_TRUE(in.getAttributes().empty());
  EXPECT_FALSE(in.hasMoreIn(51));
  EXPECT_TRUE(in.endElement(51, true));
  EXPECT_FALSE(in.hasMoreIn(50));
  EXPECT_TRUE(in.endElement(50, true));
  int id = 0;
  bool closing = false;
  EXPECT_FALSE(in.getTag(id, closing));
  EXPECT_TRUE(in.eof());
}

TEST_F(XMLFileTest, NamesModeBytesAndReadBack) {
  const std::string bytes = write(writeSample);
  // Each child is indented by one tab more than its parent, and each line ends in CR LF. Inside
  // values the quotes, the ampersand and angle brackets become entities and the final backslash a
  // numeric reference, while the 0xD6 byte goes out as it is.
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
            "<Game version = \"3\" name = \"K\xD6nig &quot;Ed&quot; &amp; Co&lt;br&gt;line 2&#92;\">\r\n"
            "\t<Scene float = \"0.250000\" standing = \"T\">\r\n"
            "\t\t<rect top = \"1\" left = \"-2\" />\r\n"
            "\t</Scene>\r\n"
            "\t<Scene />\r\n"
            "</Game>\r\n");
  TXMLFile in;
  open(in, bytes);
  readSample(in);
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(XMLFileTest, CompactModeBytesAndReadBack) {
  const std::string bytes = write(writeSample, false);
  // With false the writer puts ids in place of names, 50 for Game, 51 for Scene, 17 for version,
  // and leaves out the line breaks and tabs after the declaration. The reader is opened as before
  // and yields the same values.
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
            "<50 17 = \"3\" 12 = \"K\xD6nig &quot;Ed&quot; &amp; Co&lt;br&gt;line 2&#92;\">"
            "<51 34 = \"0.250000\" 28 = \"T\"><22 3 = \"1\" 4 = \"-2\" /></51><51 /></50>");
  TXMLFile in;
  open(in, bytes);
  readSample(in);
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(XMLFileTest, BackslashBeforeTheClosingQuoteKeepsTheRestOfTheFile) {
  const std::string bytes = write([](TXMLFile& out) {
    out.addAttribute(kXMLpath, "C:\\games\\");
    out.addAttribute(kXMLtext, "\\");
    out.addAttribute(kXMLversion, 7);
    out.writeStartTag(50, false);
  });
  // Only a backslash right before the closing quote is written as a reference, since the reader
  // takes a backslash and a quote together as an escaped quote and would run on into the next
  // attribute. The backslash after C: stays.
  EXPECT_EQ(bytes, "<Game path = \"C:\\games&#92;\" text = \"&#92;\" version = \"7\" />\r\n");
  TXMLFile in;
  open(in, bytes);
  ASSERT_TRUE(in.beginElement(50));
  EXPECT_EQ(in.getAttribute(kXMLpath, TXMLValue("")).stringValue, "C:\\games\\");
  EXPECT_EQ(in.getAttribute(kXMLtext, TXMLValue("")).stringValue, "\\");
  EXPECT_EQ(in.getAttribute(kXMLversion, TXMLValue(0)).intValue, 7);
  // A backslash inside a value still stands before an escaped quote.
  TXMLFile old;
  open(old, "<Game text = \"say \\\" twice\" version = \"2\" />");
  ASSERT_TRUE(old.beginElement(50));
  EXPECT_EQ(old.getAttribute(kXMLtext, TXMLValue("")).stringValue, "say \\\" twice");
  EXPECT_EQ(old.getAttribute(kXMLversion, TXMLValue(0)).intValue, 2);
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

// Values are scanned a window of the stream at a time: an escaped quote
// and a line break right at the window's edge read as anywhere else.
TEST_F(XMLFileTest, EscapesAndLineBreaksAtTheStreamWindowsEdgeReadAsElsewhere) {
  for (int shift = -2; shift <= 2; ++shift) {
    const std::string head = "<Game text = \"";
    // head is 14 bytes, so window size - 15 + shift letters put the backslash at offset window
    // size - 1 + shift. With shift 0 it is the last byte of the first window and its quote the
    // first byte of the next; -2 and 2 move the pair clear of the edge on either side.
    std::string value(static_cast<size_t>(TFile::kWindowSize - static_cast<int>(head.size()) - 1 + shift), 'a');
    value += "\\\"b";
    TXMLFile in;
    open(in, head + value + "\" version = \"4\"\r\n\r\n/>\r\n<Game>");
    ASSERT_TRUE(in.beginElement(50)) << shift;
    EXPECT_EQ(in.getAttribute(kXMLtext, TXMLValue("")).stringValue, value) << shift;
    EXPECT_EQ(in.getAttribute(kXMLversion, TXMLValue(0)).intValue, 4) << shift;
    in.consumeTag();
    in.readTag();
    // The two line breaks before the tag's end count as one and the break after it as another: 1 +
    // 1 + 1 = 3. readTag() has to fetch the next tag first, as its line is the one asked for.
    EXPECT_EQ(in.getLine(), 3) << shift;
  }
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

// Tokens are looked at in the window where they lie whole and gathered
// where they run past its edge: with each byte of a tag in turn first in
// the next window, its name, attribute names, values, an escaped quote and
// a line break read as anywhere else.
TEST_F(XMLFileTest, TagsAcrossTheStreamWindowsEdgeReadAsElsewhere) {
  const std::string head = "<Game>\r\n";
  const std::string tag = "<Scene version = \"12\"\r\n name = \"a\\\"b\" standing = \"T\" />";
  for (size_t edge = 0; edge <= tag.size(); ++edge) {
    SCOPED_TRACE(edge);
    // The tag starts at window size - edge, so its byte at index edge is the first one of the next
    // window. Edge 0 puts the whole tag behind the border, and edge tag.size() lets it end exactly
    // there, which is why the loop includes the size.
    const std::string padding(static_cast<size_t>(TFile::kWindowSize) - head.size() - edge, ' ');
    TXMLFile in;
    // What follows fills the next window whole, over the bytes of the last.
    const std::string tail(static_cast<size_t>(TFile::kWindowSize), ' ');
    open(in, head + padding + tag + "\r\n" + tail + "</Game>");
    ASSERT_TRUE(in.beginElement(50));
    ASSERT_TRUE(in.hasMoreIn(50));
    ASSERT_TRUE(in.beginElement(51));
    EXPECT_EQ(in.getLine(), 3);
    ASSERT_EQ(in.getAttributes().size(), 3u);
    EXPECT_EQ(in.getIntAttribute(kXMLversion, 0), 12);
    EXPECT_EQ(in.getStringAttribute(kXMLname), "a\\\"b");
    EXPECT_TRUE(in.getBoolAttribute(kXMLstanding, false));
    EXPECT_TRUE(in.endElement(51, true));
    EXPECT_FALSE(in.hasMoreIn(50));
    EXPECT_TRUE(in.endElement(50, true));
  }
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

// The written layout (a line break and tabs before the tag, " = \"" after
// each name, " />" at the end) is read in one pass where it lies in the
// window; other blanks, line breaks and forms, and each byte of the tag in
// turn first in the next window, read the same.
TEST_F(XMLFileTest, TagFormsReadAlikeInAndAcrossTheStreamWindowsEdge) {
  struct Case {
    const char* what;
    std::string tag;
    int line;
    Messages messages;
  };
  // In each case the tag must read as a Scene with version 12 and the name a b. The unknown colour
  // costs a warning and is left out of the two attributes counted, and a blank between the slash
  // and the closing bracket still ends the element.
  const Case cases[] = {
      {"written layout", "\r\n\t\t<Scene version = \"12\" name = \"a b\" />", 2, {}},
      {"no blank before the slash", "\r\n<Scene version = \"12\" name = \"a b\"/>", 2, {}},
      {"blanks on one side of =", "\r\n<Scene version= \"12\" name =\"a b\" />", 2, {}},
      {"tabs and double blanks", "<Scene\tversion\t=\t\"12\"  name  =  \"a b\"\t/ >", 1, {}},
      {"a run of line breaks counts once", "\n\r\r\n\t<Scene version = \"12\" name = \"a b\" />", 2, {}},
      {"tabs without a line break", "\t\t<Scene version = \"12\" name = \"a b\" />", 1, {}},
      {"a start tag and its end tag", "\r\n\t<Scene version = \"12\" name = \"a b\">\r\n\t</Scene>", 2, {}},
      {"an unknown attribute between", "\r\n\t<Scene version = \"12\" colour = \"red\" name = \"a b\" />", 2,
       {"XML Warning line 2: unknown tag: colour\n"}},
  };
  // The tag follows the ">" before it, as in written files.
  const std::string head = "<Game text = \"";
  const std::string headEnd = "\">";
  for (const Case& c : cases) {
    for (size_t edge = 0; edge <= c.tag.size(); ++edge) {
      SCOPED_TRACE(std::string(c.what) + ", edge " + std::to_string(edge));
      // Messages are compared as a whole, so the log starts empty for each edge and not just for
      // each case.
      log.clear();
      // The filler is the value of text, so no blank comes between the root's start tag and the
      // tag under test. It takes what head, headEnd and edge leave of one window, which again puts
      // the tag at window size - edge.
      const std::string padding(static_cast<size_t>(TFile::kWindowSize) - head.size() - headEnd.size() - edge, 'a');
      const std::string tail(static_cast<size_t>(TFile::kWindowSize), ' ');
      TXMLFile in;
      open(in, head + padding + headEnd + c.tag + tail + "</Game>");
      ASSERT_TRUE(in.beginElement(50));
      ASSERT_TRUE(in.hasMoreIn(50));
      ASSERT_TRUE(in.beginElement(51));
      EXPECT_EQ(in.getLine(), c.line);
      ASSERT_EQ(in.getAttributes().size(), 2u);
      EXPECT_EQ(in.getIntAttribute(kXMLversion, 0), 12);
      EXPECT_EQ(in.getStringAttribute(kXMLname), "a b");
      EXPECT_FALSE(in.hasMoreIn(51));
      EXPECT_TRUE(in.endElement(51, true));
      EXPECT_FALSE(in.hasMoreIn(50));
      EXPECT_TRUE(in.endElement(50, true));
      EXPECT_EQ(log.messages(), c.messages);
    }
  }
}

TEST_F(XMLFileTest, ShortNumbersKeepTheirTextForTextFields) {
  TXMLFile in;
  open(in, "<Game text = \"7\" name = \"-5\" path = \"100\" />");
  ASSERT_TRUE(in.beginElement(50));
  // Each value looks like a number, but its text is kept next to intValue, so an attribute holding
  // 100 gives back 100 both as text and as a number.
  EXPECT_EQ(in.getAttribute(kXMLtext, TXMLValue("")).stringValue, "7");
  EXPECT_EQ(in.getAttribute(kXMLname, TXMLValue("")).stringValue, "-5");
  EXPECT_EQ(in.getAttribute(kXMLpath, TXMLValue("")).stringValue, "100");
  EXPECT_EQ(in.getAttribute(kXMLpath, TXMLValue("")).intValue, 100);
}

// Walks whatever the document holds with the element protocol.
void walkElement(TXMLFile& in, int id) {
  if (!in.beginElement(id)) return;
  while (in.hasMoreIn(id)) {
    int child = 0;
    bool closing = false;
    // getTag() looks at the next tag without taking it, so the call below can begin the same tag.
    // It fails when no tag can be read, which ends the loop.
    if (!in.getTag(child, closing)) break;
    walkElement(in, child);
  }
  in.endElement(id, true);
}

bool walk(TXMLFile& in) {
  int id = 0;
  bool closing = false;
  if (!in.getTag(id, closing)) return false;
  walkElement(in, id);
  return true;
}

TEST_F(XMLFileTest, MalformedInputReports) {
  struct Case {
    const char* what;
    std::string input;
    // Drives the reader over input and returns what result is compared with. messages is the
    // complete log in order, so a message too many fails as well as one missing.
    std::function<bool(TXMLFile&)> read;
    bool result;
    Messages messages;
  };
  const auto expectGame = [](TXMLFile& in) { return in.beginElement(50); };
  const Case cases[] = {
      {"unknown tag on line 3", "<Game>\r\n<Scene />\r\n<foo>\r\n</Game>\r\n", walk, true,
       {"XML Warning line 3: unknown tag: foo\n"}},
      {"blank lines are not counted", "<Game>\r\n\r\n\r\n<foo />\r\n</Game>", walk, true,
       {"XML Warning line 2: unknown tag: /foo\n"}},
      {"LF line ends, slash after the name", "<Game>\n<Scene>\n<bar/>\n</Scene></Game>", walk, true,
       {"XML Warning line 3: unknown tag: bar/\n"}},
      {"comment holding >", "<Game>\r\n<!-- a > b\r\n c -->\r\n<!--x>y--><!---->\r\n<foo/>\r\n</Game>", walk, true,
       {"XML Warning line 5: unknown tag: foo/\n"}},
      {"processing instruction", "<?xml version=\"1.0\"?>\r\n<?pi?><Game />", expectGame, true, {}},
      {"mismatched close", "<Game>\r\n<Scene>\r\n</Game>\r\n",
       [](TXMLFile& in) { return in.beginElement(50) && in.beginElement(51) && in.endElement(51, true); }, false,
       {"XML Error line 3: expected end of Scene instead of Game\n"}},
      {"start tag in place of the end tag", "<Scene>\r\n<Scene>\r\n",
       [](TXMLFile& in) { return in.beginElement(51) && in.endElement(51, true); }, false,
       {"XML Error line 2: expected end of Scene\n"}},
      {"another element", "<Game>\r\n<rect />\r\n",
       [](TXMLFile& in) { return in.beginElement(50) && in.beginElement(51); }, false,
       {"XML Error line 2: expected Scene instead of rect\n"}},
      {"the last unknown text is that of the tag found", "<Game colour = \"x\">\r\n<rect />\r\n<rect shade = \"y\" />",
       [](TXMLFile& in) {
         // The || true drops the failure of beginElement(51) so that isTagPending() can be asked
         // next. It gives false: the rect that did not match is no longer pending, and the tag
         // with shade after it has not been read, as no warning for it is logged.
         return in.beginElement(50) && (in.beginElement(51) || true) && in.isTagPending();
       },
       false,
       {"XML Warning line 1: unknown tag: colour\n", "XML Error line 2: expected Scene instead of rect\n"}},
      {"unknown attribute inside the tag found", "<Game>\r\n<rect shade = \"y\" />",
       [](TXMLFile& in) { return in.beginElement(50) && in.beginElement(51); }, false,
       {"XML Warning line 2: unknown tag: shade\n", "XML Error line 2: expected Scene instead of shade\n"}},
      {"unknown attribute with blanks in its value", "<Game colour = \"dark red\" version = \"3\">\r\n</Game>",
       [](TXMLFile& in) {
         // The unknown attribute is passed over with its whole value, blank included, so version
         // after it still reads as 3 and the element can be ended.
         return in.beginElement(50) && in.getAttribute(kXMLversion, TXMLValue(0)).intValue == 3 &&
                in.endElement(50, true);
       },
       true, {"XML Warning line 1: unknown tag: colour\n"}},
      {"stray quote", "<Game \" version = \"3\">", expectGame, false,
       {"XML Error line 1: there is an open string \"\n"}},
      {"unclosed string", "<Game name = \"abc />\r\n", expectGame, false, {}},
      {"value without quotes", "<Game name = abc>\r\n</Game>", expectGame, false, {"XML Error line 1: Error with \"\n"}},
      {"bare numeric names", "<50 17 = \"3\">\r\n<0051 /><007 /></50>",
       [](TXMLFile& in) {
         // Bare ids are read as decimal numbers with leading zeros ignored: 0051 is 51, the Scene,
         // and 007 is 7, the id of kXMLpath.
         return in.beginElement(50) && in.getAttribute(kXMLversion, TXMLValue(0)).intValue == 3 && in.hasMoreIn(50) &&
                in.beginElement(51) && in.endElement(51, true) && in.beginElement(kXMLpath) &&
                in.endElement(kXMLpath, true) && !in.hasMoreIn(50);
       },
       true, {}},
      {"numeric id without a name", "<999 />", expectGame, false, {"XML Error line 1: expected Game instead of \n"}},
      {"numeric id 0", "<0 /><Game/>", expectGame, true, {"XML Warning line 1: unknown tag: /0\n"}},
      {"nothing after an error", "<Game \">\r\n<foo>",
       [](TXMLFile& in) { return in.beginElement(50) || in.beginElement(51) || !in.eof(); }, false,
       {"XML Error line 1: there is an open string \"\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // Each case gets its own reader because an error is final: after the stray quote in the last
    // case nothing more can be begun, eof() holds and foo draws no warning.
    TXMLFile in;
    open(in, c.input);
    EXPECT_EQ(c.read(in), c.result);
    EXPECT_EQ(log.messages(), c.messages);
  }
}

// The reader keeps the storage of a tag's values for the next tag: what
// the next tag reads is its own, whole and freshly typed.
TEST_F(XMLFileTest, ATagReadsOnlyItsOwnAttributesAfterALongerTag) {
  TXMLFile in;
  open(in, "<Game name = \"a name long enough to live on the heap\" version = \"2.500000\" top = \"T\">"
           "<Scene name = \"7\" left = \"x\" /></Game>");
  ASSERT_TRUE(in.beginElement(50));
  EXPECT_EQ(in.getAttributes().size(), 3u);
  EXPECT_EQ(in.findAttribute(kXMLversion)->type, kXMLTypeFloat);
  in.consumeTag();
  ASSERT_TRUE(in.beginElement(51));
  ASSERT_EQ(in.getAttributes().size(), 2u);
  const TXMLValue* name = in.findAttribute(kXMLname);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->stringValue, "7");
  EXPECT_EQ(name->type, kXMLTypeInt);
  EXPECT_EQ(name->intValue, 7);
  // An int does not fill floatValue. Fields that do not belong to the type found read as zero or
  // false, also in left, whose place in the list held the float 2.5 one tag before.
  EXPECT_EQ(name->floatValue, 0.0f);
  const TXMLValue* left = in.findAttribute(kXMLleft);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->type, kXMLTypeString);
  EXPECT_FALSE(left->boolValue);
  EXPECT_EQ(left->intValue, 0);
  EXPECT_EQ(in.findAttribute(kXMLversion), nullptr);
  EXPECT_EQ(in.findAttribute(kXMLtop), nullptr);
  EXPECT_EQ(in.getStringAttribute(kXMLversion), "");
}

// An id given twice in a tag reads as its first value, be it a name or a
// bare id, and the next tag has only its own.
TEST_F(XMLFileTest, ARepeatedAttributeReadsAsItsFirstValue) {
  TXMLFile in;
  open(in, "<Game name = \"first\" 4000 = \"7\" 70000 = \"T\" name = \"second\" 4000 = \"8\" 70000 = \"F\">"
           "<Scene 70000 = \"x\" /><Scene /></Game>");
  ASSERT_TRUE(in.beginElement(50));
  // Both copies of each id stay in the list, 3 x 2 = 6; it is the look-up by id that stops at the
  // first.
  EXPECT_EQ(in.getAttributes().size(), 6u);
  EXPECT_EQ(in.getStringAttribute(kXMLname), "first");
  EXPECT_EQ(in.getIntAttribute(4000, -1), 7);
  EXPECT_TRUE(in.getBoolAttribute(70000, false));
  EXPECT_EQ(in.getIntAttribute(4001, -1), -1);
  EXPECT_EQ(in.findAttribute(-1), nullptr);
  in.consumeTag();
  ASSERT_TRUE(in.beginElement(51));
  EXPECT_EQ(in.getStringAttribute(70000), "x");
  EXPECT_EQ(in.findAttribute(kXMLname), nullptr);
  EXPECT_EQ(in.findAttribute(4000), nullptr);
  in.consumeTag();
  ASSERT_TRUE(in.beginElement(51));
  EXPECT_TRUE(in.getAttributes().empty());
  EXPECT_EQ(in.findAttribute(70000), nullptr);
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

// Names that begin alike, after the same name and after each other in
// changing orders: each attribute reads as its own name, whichever names
// came after that name in the tags before.
TEST_F(XMLFileTest, EachAttributeReadsAsItsOwnNameWhateverFollowedTheNameBefore) {
  // The names' ids follow the fixture's.
  constexpr int kSound = kNumbers + 1, kSoundFile = kNumbers + 2, kSound2 = kNumbers + 3, kS = kNumbers + 4;
  // The four names begin alike, Sound being the start of two others and S of all, so a comparison
  // that stops short would pick the wrong id. SortXMLNames() comes after the last of them is in
  // the table.
  ASSERT_TRUE(AddXMLName("Sound", kSound));
  ASSERT_TRUE(AddXMLName("SoundFile", kSoundFile));
  ASSERT_TRUE(AddXMLName("Sound_2", kSound2));
  ASSERT_TRUE(AddXMLName("S", kS));
  SortXMLNames();
  using Attributes = std::vector<std::pair<std::string, int>>;
  // After name come in turn Sound, SoundFile, Sound_2, Sound, S and the number of SoundFile in
  // place of its name, so what followed name in one tag is wrong for the next. Two tags hold the
  // same pair in both orders.
  const std::vector<Attributes> tags = {
      {{"name", kXMLname}, {"Sound", kSound}},
      {{"name", kXMLname}, {"SoundFile", kSoundFile}},
      {{"name", kXMLname}, {"Sound_2", kSound2}, {"S", kS}},
      {{"name", kXMLname}, {"Sound", kSound}, {"SoundFile", kSoundFile}, {"Sound_2", kSound2}},
      {{"name", kXMLname}, {"S", kS}, {"Sound", kSound}},
      {{"name", kXMLname}, {std::to_string(kSoundFile), kSoundFile}, {"Sound", kSound}},
      {{"Sound", kSound}, {"SoundFile", kSoundFile}},
      {{"SoundFile", kSoundFile}, {"Sound", kSound}},
      {{"name", kXMLname}, {"Sound", kSound}},
      {{"name", kXMLname}, {"SoundFile", kSoundFile}},
  };
  std::string text = "<Game>";
  int value = 0;
  for (const Attributes& tag : tags) {
    text += "\r\n\t<Scene";
    // The values count on through all tags, 1 to 25, so each is unique and shows which attribute
    // it came from; S in the third tag has 7.
    for (const auto& [name, id] : tag) text += " " + name + " = \"" + std::to_string(++value) + "\"";
    text += " />";
  }
  text += "</Game>";
  // Read twice, so that the second time every name has been seen after
  // every one before it.
  TXMLFile in;
  open(in, text + text);
  for (int round = 0; round < 2; ++round) {
    // The second copy of the text holds the same values, so the count starts over.
    value = 0;
    ASSERT_TRUE(in.beginElement(kGame));
    for (size_t t = 0; t < tags.size(); ++t) {
      ASSERT_TRUE(in.beginElement(kScene)) << t;
      ASSERT_EQ(in.getAttributes().size(), tags[t].size()) << t;
      for (size_t a = 0; a < tags[t].size(); ++a) {
        EXPECT_EQ(in.getAttributes()[a].id, tags[t][a].second) << "tag " << t << " " << tags[t][a].first;
        EXPECT_EQ(in.getAttributes()[a].value.intValue, ++value) << "tag " << t << " " << tags[t][a].first;
      }
      in.consumeTag();
    }
    EXPECT_FALSE(in.hasMoreIn(kGame));
    ASSERT_TRUE(in.endElement(kGame, true));
  }
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

// Values of the heap's size pass their storage between the reader's token
// and the attribute slots; each must still read as its own text, decoded
// or not, in the tag it came with.
TEST_F(XMLFileTest, LongValuesKeepTheirOwnTextFromTagToTag) {
  // The lengths 40, 50 and 60 are above what common std::string implementations keep inside the
  // object, and they differ so that a length left over from another value would show.
  const std::string plainA(40, 'a');
  const std::string plainB(50, 'b');
  const std::string plainC(60, 'c');
  TXMLFile in;
  // The second tag has text and name in the opposite order, so each long value comes to a place in
  // the list that held a different one.
  open(in, "<Game name = \"" + plainA + "\" text = \"" + plainB + " &amp; &lt;br&gt;\" path = \"" + plainC +
               "\"><Scene text = \"" + plainC + "\" name = \"" + plainB + "\" /><Scene name = \"x &quot;" +
               plainA + "\" /></Game>");
  ASSERT_TRUE(in.beginElement(50));
  EXPECT_EQ(in.getStringAttribute(kXMLname), plainA);
  EXPECT_EQ(in.getStringAttribute(kXMLtext), plainB + " & <br>");
  EXPECT_EQ(in.getStringAttribute(kXMLpath), plainC);
  in.consumeTag();
  ASSERT_TRUE(in.beginElement(51));
  EXPECT_EQ(in.getStringAttribute(kXMLtext), plainC);
  EXPECT_EQ(in.getStringAttribute(kXMLname), plainB);
  EXPECT_EQ(in.getStringAttribute(kXMLpath), "");
  in.consumeTag();
  ASSERT_TRUE(in.beginElement(51));
  ASSERT_EQ(in.getAttributes().size(), 1u);
  EXPECT_EQ(in.getStringAttribute(kXMLname), "x \"" + plainA);
  EXPECT_EQ(in.getStringAttribute(kXMLtext), "");
}

TEST_F(XMLFileTest, ClosingAndEmptyTagForms) {
  for (const char* text : {"<Scene/>", "<Scene />", "</Scene>", "<Scene version = \"1\"/>", "</ Scene>"}) {
    SCOPED_TRACE(text);
    TXMLFile in;
    open(in, std::string("<Game>") + text);
    int id = 0;
    bool closing = false;
    ASSERT_TRUE(in.beginElement(50));
    in.consumeTag();
    const bool found = in.getTag(id, closing);
    if (std::string(text) == "</ Scene>") {
      // A lone slash names no tag.
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(id, 51);
    // The flag is true for a tag closed in itself as well as for an end tag; getTag() does not
    // tell the two apart.
    EXPECT_TRUE(closing);
  }
}

TEST_F(XMLFileTest, ElementEnds) {
  struct Case {
    const char* input;
    bool hasChildren;
  };
  for (const Case& c : {Case{"<Game></Game>", false}, Case{"<Game />", false}, Case{"<Game><Scene /></Game>", true},
                        Case{"<Game>", false}}) {
    SCOPED_TRACE(c.input);
    TXMLFile in;
    open(in, c.input);
    ASSERT_TRUE(in.beginElement(50));
    EXPECT_EQ(in.hasMoreIn(50), c.hasChildren);
    if (c.hasChildren) {
      // Ending an element that is not pending leaves the child alone.
      EXPECT_TRUE(in.endElement(50, false));
      EXPECT_TRUE(in.isTagPending());
      EXPECT_TRUE(in.endElement(51, false));
      EXPECT_FALSE(in.isTagPending());
      EXPECT_FALSE(in.hasMoreIn(50));
    }
    // With true the end is demanded. Only the input that stops after the start tag fails, and the
    // empty log shows that it does so without a message.
    EXPECT_EQ(in.endElement(50, true), std::string(c.input) != "<Game>");
  }
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(XMLFileTest, KeyedAndPlainFilesOpenedWithAPassword) {
  const std::string password = gKeySettings.gameDataPassword;
  const auto document = [](TXMLFile& out) {
    out.writeText(kXMLDeclaration);
    out.addAttribute(kXMLversion, 5);
    out.writeStartTag(50, false);
  };
  const std::string plain = write(document);
  const std::string keyed = write(document, true, 30, password.c_str());
  ASSERT_NE(keyed, plain);
  folder.write("plain.xml", plain);
  folder.write("keyed.xml", keyed);
  const std::string plainPath = folder.file("plain.xml");
  const std::string keyedPath = folder.file("keyed.xml");

  {
    // The key stays, the declaration is read through it.
    TXMLFile in;
    // The last argument is the id expected as the root, or -1 for none. openRead() also sets the
    // global gXMLUseNames, false after the keyed file and true after the plain one.
    ASSERT_TRUE(in.openRead(keyedPath, password.c_str(), 50));
    EXPECT_FALSE(gXMLUseNames);
    EXPECT_FALSE(in.isTagPending());
    ASSERT_TRUE(in.beginElement(50));
    EXPECT_EQ(in.getAttribute(kXMLversion, TXMLValue(0)).intValue, 5);
    EXPECT_EQ(in.getLine(), 2);
  }
  {
    // Reopened without key; the root is checked and stays pending.
    TXMLFile in;
    ASSERT_TRUE(in.openRead(plainPath, password.c_str(), 50));
    EXPECT_TRUE(gXMLUseNames);
    EXPECT_TRUE(in.isTagPending());
    ASSERT_TRUE(in.beginElement(50));
    EXPECT_EQ(in.getAttribute(kXMLversion, TXMLValue(0)).intValue, 5);
  }
  {
    TXMLFile in;
    EXPECT_FALSE(in.openRead(plainPath, password.c_str(), kXMLSaveGame));
  }
  {
    // A null password is the empty one.
    TXMLFile in;
    ASSERT_TRUE(in.openRead(plainPath, nullptr, 50));
    EXPECT_TRUE(in.beginElement(50));
  }
  {
    // No key and no root check.
    TXMLFile in;
    // openRead() gives true with this password too, so its result alone does not mean that the
    // content can be read.
    EXPECT_TRUE(in.openRead(keyedPath, "\xFFxyz", 50));
    EXPECT_FALSE(in.isTagPending());
    TXMLFile other;
    // Here the password is right, but with -1 as the root the key is not used, so Game must not
    // come out as the first tag.
    EXPECT_TRUE(other.openRead(keyedPath, password.c_str(), -1));
    int id = 0;
    bool closing = false;
    EXPECT_FALSE(other.getTag(id, closing) && id == 50);
  }
  {
    TXMLFile in;
    EXPECT_FALSE(in.openRead(folder.file("missing.xml"), password.c_str(), 50));
    EXPECT_FALSE(in.openRead(folder.file("missing.xml"), "", -1));
  }
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(XMLFileTest, VersionRanges) {
  TXMLFile reading;
  open(reading, "<Game />", 20);
  // From the same pair the file being read takes 20 and the file being written 30. The lower bound
  // is inclusive, the upper one exclusive, and -1 means no upper bound: 20 is within 20 to 21 but
  // not within 0 to 20, and 30 is not within 20 to 30.
  reading.setVersions(20, 30);
  EXPECT_TRUE(reading.isVersionInRange(20, 21));
  EXPECT_TRUE(reading.isVersionInRange(0, -1));
  EXPECT_FALSE(reading.isVersionInRange(21, -1));
  EXPECT_FALSE(reading.isVersionInRange(0, 20));
  TXMLFile writing;
  ASSERT_TRUE(writing.openWrite(docPath(), ""));
  writing.setVersions(20, 30);
  EXPECT_TRUE(writing.isVersionInRange(30, -1));
  EXPECT_FALSE(writing.isVersionInRange(20, 30));
  writing.setSavegame(true);
  EXPECT_TRUE(writing.isSavegame());
}

}  // namespace
