/*
 * Checks how rects, points, lists, motivs and named sprites are turned into XML and back. The
 * serialize methods work in both directions, so a test usually hands one body to the fixture's
 * write, compares the bytes, opens them in a second TXMLFile and runs the same body or method
 * again to read. Paths are saved relative to the start directory, which the fixture points at its
 * temporary folder. Documents written by hand cover missing attributes, foreign values and
 * elements in the wrong place, where a read fails with one logged line.
 */
#include <gtest/gtest.h>

#include "player/files/xml_file.h"
#include "tests/files/xml_fixture.h"

namespace {

class XMLSerializeTest : public XMLFixture {
 protected:
  // Fields of the lists; a list named like its items could not be told
  // from them.
  static constexpr int kRects = 54, kPoints = 55, kInts = 56, kFloats = 57, kStrings = 58, kPaths = 59;
  // Ids must be added in sequence. The fixture ends with kNumbers at 53, so these six follow as 54
  // to 59, and the names in the loop must stand in the same order as the constants above.
  void SetUp() override {
    XMLFixture::SetUp();
    int id = kRects;
    for (const char* name : {"rects", "points", "ints", "floats", "strings", "paths"}) AddXMLName(name, id++);
  }
};

TEST_F(XMLSerializeTest, RectAttributesInTheirOrder) {
  TRect rect(1, 2, 3, 4);
  const std::string bytes = write([&](TXMLFile& out) { out.serializeRect(rect, kXMLrect); });
  // The constructor takes left, top, right, bottom, while the attributes go top, left, bottom,
  // right: TRect(1, 2, 3, 4) therefore writes top 2 and left 1.
  EXPECT_EQ(bytes, "<rect top = \"2\" left = \"1\" bottom = \"4\" right = \"3\" />\r\n");
  TXMLFile in;
  open(in, bytes);
  TRect back;
  ASSERT_TRUE(in.serializeRect(back, kXMLrect));
  EXPECT_EQ(back, rect);
  // The element closed itself with "/>", so it is ended with false, where the containers below
  // pass true. Nothing of it may stay pending for the next read.
  EXPECT_TRUE(in.endElement(kXMLrect, false));
  EXPECT_FALSE(in.isTagPending());

  TXMLFile partial;
  open(partial, "<rect left = \"5\" /><point y = \"-4\" />");
  ASSERT_TRUE(partial.serializeRect(back, kXMLrect));
  // The rect still held 1, 2, 3, 4 from the read above: an attribute that is missing gives 0 and
  // does not leave the old value. The point below shows the same with its 9.
  EXPECT_EQ(back, TRect(5, 0, 0, 0));
  TPoint point(9, 9);
  ASSERT_TRUE(partial.serializePoint(point, kXMLpoint));
  EXPECT_EQ(point, TPoint(0, -4));
  TXMLFile wrong;
  open(wrong, "<point x = \"1\" />");
  EXPECT_FALSE(wrong.serializeRect(back, kXMLrect));
  EXPECT_EQ(log.all(), "XML Error line 1: expected rect instead of point\n");
}

TEST_F(XMLSerializeTest, ListsRoundTrip) {
  std::vector<TRect> rects{{1, 2, 3, 4}, {-1, -1, -1, -1}};
  std::vector<TPoint> points{{5, 6}, {-7, 8}};
  std::vector<int> ints{3, -1, 1000};
  std::vector<float> floats{0.5f, -2.25f};
  std::vector<std::string> strings{"a \"b\"\nc", "", "12", "x\\"};
  std::vector<TFilePath> paths{TFilePath(folder.file("pics/a.png")), TFilePath("/elsewhere/b.wav")};
  std::vector<int> noInts;
  // One body for both directions, working on the variables outside it: it writes from them and
  // later reads into them. Only the start tag of the outer element has to be written by hand.
  const auto body = [&](TXMLFile& xml) {
    bool ok = xml.beginElement(50);
    if (xml.isWriting()) xml.writeStartTag(50, true);
    // Once a step has failed, the remaining fields are skipped, so the first failure is the one
    // that decides the result.
    const auto field = [&](int id, auto serialize) {
      ok = ok && xml.beginElement(id) && serialize(id) && xml.endElement(id, true);
    };
    field(kRects, [&](int id) { return xml.serializeRectList(rects, id); });
    field(kPoints, [&](int id) { return xml.serializePointList(points, id); });
    field(kInts, [&](int id) { return xml.serializeIntList(ints, id); });
    field(kFloats, [&](int id) { return xml.serializeFloatList(floats, id); });
    field(kStrings, [&](int id) { return xml.serializeStringList(strings, id); });
    field(kPaths, [&](int id) { return xml.serializePathList(paths, id); });
    field(kNumbers, [&](int id) { return xml.serializeIntList(noInts, id); });
    return ok && xml.endElement(50, true);
  };
  const std::string bytes = write([&](TXMLFile& out) { EXPECT_TRUE(body(out)); });
  EXPECT_NE(bytes.find("\t<ints>\r\n"
                       "\t\t<int int = \"3\" />\r\n"
                       "\t\t<int int = \"-1\" />\r\n"
                       "\t\t<int int = \"1000\" />\r\n"
                       "\t</ints>\r\n"),
            std::string::npos)
      << bytes;
  // The first path lies in the start directory and is saved without it. The second lies elsewhere
  // and must come back with its full text.
  EXPECT_NE(bytes.find("\t\t<path path = \"pics/a.png\" />\r\n"), std::string::npos) << bytes;
  // An empty list still writes its two tags, so that the reading body finds the element it
  // expects.
  EXPECT_NE(bytes.find("\t<numbers>\r\n\t</numbers>\r\n"), std::string::npos) << bytes;

  // A line break reads back as the "<br>" that the texts' users break at.
  const auto expected =
      std::make_tuple(rects, points, ints, floats, std::vector<std::string>{"a \"b\"<br>c", "", "12", "x\\"});
  // Taken before the variables are overwritten, as the body reads back into the same ones.
  const std::vector<std::string> savedPaths{paths[0].getFullText(), paths[1].getFullText()};
  // Some lists get leftovers here: five rects, one 42, two ints in the list that was written
  // empty. Reading must replace them, not append to them.
  rects.assign(5, TRect());
  points.clear();
  ints = {42};
  floats.clear();
  strings.clear();
  paths.clear();
  noInts = {1, 2};
  TXMLFile in;
  open(in, bytes);
  EXPECT_TRUE(body(in));
  // The floats can be compared exactly, because 0.5 and -2.25 are exact both in binary and in six
  // decimals.
  EXPECT_EQ(std::make_tuple(rects, points, ints, floats, strings), expected);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].getFullText(), savedPaths[0]);
  EXPECT_EQ(paths[0].getText(), "pics/a.png");
  EXPECT_EQ(paths[1].getFullText(), savedPaths[1]);
  EXPECT_TRUE(noInts.empty());
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(XMLSerializeTest, ListItemsWithMissingOrForeignValues) {
  TXMLFile in;
  open(in,
       "<ints><int /><int int = \"x\" /><int int = \"7\" /></ints>"
       "<floats><float /><float float = \"2\" /><float float = \"0.5\" /><float float = \"1.500000\" /></floats>"
       "<strings><string /></strings><paths><path /></paths><rects><rect top = \"3\" /></rects><points/>");
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
  std::vector<TFilePath> paths;
  std::vector<TRect> rects;
  std::vector<TPoint> points{{1, 1}};
  ASSERT_TRUE(in.beginElement(kInts) && in.serializeIntList(ints, kInts) && in.endElement(kInts, true));
  // An item without its attribute gives -1, a text that is no number gives 0.
  EXPECT_EQ(ints, (std::vector<int>{-1, 0, 7}));
  ASSERT_TRUE(in.beginElement(kFloats) && in.serializeFloatList(floats, kFloats) && in.endElement(kFloats, true));
  // Three spellings reach the float by different types: "2" is typed as an int, "0.5" as a string
  // because it lacks the six decimals, and "1.500000" as a float. The missing one is -1 again.
  EXPECT_EQ(floats, (std::vector<float>{-1.0f, 2.0f, 0.5f, 1.5f}));
  ASSERT_TRUE(in.beginElement(kStrings) && in.serializeStringList(strings, kStrings) &&
              in.endElement(kStrings, true));
  EXPECT_EQ(strings, (std::vector<std::string>{""}));
  ASSERT_TRUE(in.beginElement(kPaths) && in.serializePathList(paths, kPaths) && in.endElement(kPaths, true));
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_TRUE(paths[0].isEmpty());
  ASSERT_TRUE(in.beginElement(kRects) && in.serializeRectList(rects, kRects) && in.endElement(kRects, true));
  // Unlike the single numbers, a missing side of a rect counts as 0, not -1.
  EXPECT_EQ(rects, (std::vector<TRect>{TRect(0, 3, 0, 0)}));
  // An empty element is an empty list.
  ASSERT_TRUE(in.beginElement(kPoints) && in.serializePointList(points, kPoints) &&
              in.endElement(kPoints, true));
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

// A motiv with its fields set to telling values, so that a lost or swapped one shows. The path is
// joined without a separator, so folderPath must end with one. The scale of 150 and the standing
// flag are set although the file does not carry them.
TMotiv sampleMotiv(const std::string& folderPath) {
  TMotiv motiv(folderPath + "pics/room.png");
  motiv.setRect(TRect(10, 20, 30, 40));
  motiv.setPosition(TPoint(-5, 7), 150);
  motiv.setTransparent(TPoint(0, 3));
  motiv.setPause(250);
  motiv.setStanding(true);
  return motiv;
}

// Compares what the file carries. The scale is left out: the sample's 150 is not saved, and a new
// motiv keeps its 100 when it is read.
void expectSameMotiv(const TMotiv& back, const TMotiv& motiv) {
  EXPECT_EQ(back.getRect(), motiv.getRect());
  EXPECT_EQ(back.getPosition(), motiv.getPosition());
  EXPECT_EQ(back.getTransparent(), motiv.getTransparent());
  EXPECT_EQ(back.getPath().getFullText(), motiv.getPath().getFullText());
  EXPECT_EQ(back.getPause(), motiv.getPause());
  // Never written.
  EXPECT_FALSE(back.isStanding());
}

TEST_F(XMLSerializeTest, MotivBytesWithAndWithoutTheOldArea) {
  TMotiv motiv = sampleMotiv(folder.path());
  const auto writeMotiv = [&](TXMLFile& out) {
    // Writing a motiv leaves its element open, so the caller adds the end tag; when reading,
    // endElement takes that part.
    out.serializeMotiv(motiv, kXMLmotiv);
    out.writeEndTag(kXMLmotiv);
  };
  // 23 and 22 are the two sides of the gate: from 23 on there is no areaInFront, at 22 it is still
  // written as a rect of four times -1.
  const std::string current = write(writeMotiv, true, 23);
  EXPECT_EQ(current,
            "<motiv pause = \"250\" path = \"pics/room.png\">\r\n"
            "\t<position x = \"-5\" y = \"7\" />\r\n"
            "\t<cutting top = \"20\" left = \"10\" bottom = \"40\" right = \"30\" />\r\n"
            "\t<transparent x = \"0\" y = \"3\" />\r\n"
            "</motiv>\r\n");
  const std::string old = write(writeMotiv, true, 22);
  EXPECT_EQ(old,
            "<motiv pause = \"250\" path = \"pics/room.png\">\r\n"
            "\t<position x = \"-5\" y = \"7\" />\r\n"
            "\t<cutting top = \"20\" left = \"10\" bottom = \"40\" right = \"30\" />\r\n"
            "\t<transparent x = \"0\" y = \"3\" />\r\n"
            "\t<areaInFront top = \"-1\" left = \"-1\" bottom = \"-1\" right = \"-1\" />\r\n"
            "</motiv>\r\n");
  // Without names the ids stand in their place, 23 for motiv and 32 for pause, and the line breaks
  // and tabs go too.
  EXPECT_EQ(write(writeMotiv, false, 30),
            "<23 32 = \"250\" 7 = \"pics/room.png\"><8 1 = \"-5\" 2 = \"7\" />"
            "<9 3 = \"20\" 4 = \"10\" 5 = \"40\" 6 = \"30\" /><10 1 = \"0\" 2 = \"3\" /></23>");

  // Round trips on both sides of the gate.
  struct Case {
    int writtenWith, readAs;
    bool ok;
    const char* message;
  };
  for (const Case& c : {Case{20, 20, true, ""}, Case{24, 24, true, ""}, Case{30, 31, true, ""},
                        Case{24, 20, false, "XML Error line 5: expected areaInFront instead of motiv\n"},
                        Case{20, 24, false, "XML Error line 5: expected end of motiv instead of areaInFront\n"}}) {
    SCOPED_TRACE(std::to_string(c.writtenWith) + " read as " + std::to_string(c.readAs));
    log.clear();
    const std::string bytes = write(writeMotiv, true, c.writtenWith);
    TXMLFile in;
    open(in, bytes, c.readAs);
    TMotiv back;
    EXPECT_EQ(in.serializeMotiv(back, kXMLmotiv) && in.endElement(kXMLmotiv, true), c.ok);
    EXPECT_EQ(log.all(), c.message);
    if (c.ok) {
      expectSameMotiv(back, motiv);
      EXPECT_EQ(back.getScale(), 100);
    }
  }
}

TEST_F(XMLSerializeTest, MotivReadFromOtherWriters) {
  TXMLFile in;
  open(in,
       "<motiv standing = \"T\">"
       "<position x = \"1\" y = \"2\" /><cutting top = \"0\" left = \"0\" bottom = \"0\" right = \"0\" />"
       "<transparent x = \"-7\" y = \"-7\" /></motiv>");
  TMotiv back;
  // The scale of 40 shows that reading a position replaces the point and leaves the scale alone.
  back.setPosition(TPoint(0, 0), 40);
  ASSERT_TRUE(in.serializeMotiv(back, kXMLmotiv));
  EXPECT_TRUE(in.endElement(kXMLmotiv, true));
  // A cutting of four zeros is read as the rect of four times -1.
  EXPECT_EQ(back.getRect(), TRect(-1, -1, -1, -1));
  EXPECT_EQ(back.getPause(), -1);
  // The flag is never written by the serializer above, yet it is read when a document has it.
  EXPECT_TRUE(back.isStanding());
  EXPECT_EQ(back.getPosition(), TPoint(1, 2));
  EXPECT_EQ(back.getScale(), 40);
  EXPECT_EQ(back.getTransparent(), TPoint(-7, -7));
  EXPECT_TRUE(back.getPath().isEmpty());
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(XMLSerializeTest, NamedSpritesAndMotivListsRoundTrip) {
  TNamedSprite walk(sampleMotiv(folder.path()));
  walk.setName("walk \"left\"");
  TNamedSprite still(std::string(folder.file("pics/still.png")));
  std::vector<TNamedSprite> sprites{walk, still};
  std::vector<TMotiv> motivs{sampleMotiv(folder.path()), TMotiv()};
  const auto body = [&](TXMLFile& xml) {
    return xml.beginElement(kScene) && xml.serializeNamedSprite(walk, kScene) && xml.endElement(kScene, true) &&
           xml.beginElement(kPictures) && xml.serializeMotivList(motivs, kPictures) &&
           xml.endElement(kPictures, true) && xml.beginElement(kNumbers) &&
           xml.serializeNamedSpriteList(sprites, kNumbers) && xml.endElement(kNumbers, true);
  };
  const std::string bytes = write([&](TXMLFile& out) { EXPECT_TRUE(body(out)); });
  // Only the first of the three elements is compared as text; the lists after it are checked by
  // reading them back.
  EXPECT_EQ(bytes.substr(0, bytes.find("<pictures>")),
            "<Scene name = \"walk &quot;left&quot;\">\r\n"
            "\t<motiv pause = \"250\" path = \"pics/room.png\">\r\n"
            "\t\t<position x = \"-5\" y = \"7\" />\r\n"
            "\t\t<cutting top = \"20\" left = \"10\" bottom = \"40\" right = \"30\" />\r\n"
            "\t\t<transparent x = \"0\" y = \"3\" />\r\n"
            "\t</motiv>\r\n"
            "\t<spriteparts>\r\n"
            "\t</spriteparts>\r\n"
            "</Scene>\r\n");

  const TNamedSprite savedWalk = walk;
  const std::vector<TNamedSprite> savedSprites = sprites;
  const std::vector<TMotiv> savedMotivs = motivs;
  walk.reset();
  sprites.clear();
  // Three leftover motivs, so the list has to shrink to the two that were written.
  motivs.assign(3, TMotiv());
  TXMLFile in;
  open(in, bytes);
  ASSERT_TRUE(body(in));
  EXPECT_EQ(walk.getName(), savedWalk.getName());
  expectSameMotiv(walk, savedWalk);
  ASSERT_EQ(motivs.size(), 2u);
  expectSameMotiv(motivs[0], savedMotivs[0]);
  EXPECT_TRUE(motivs[1].getPath().isEmpty());
  EXPECT_EQ(motivs[1].getTransparent(), TPoint(-3, -3));
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].getName(), savedSprites[0].getName());
  expectSameMotiv(sprites[0], savedSprites[0]);
  // The second sprite never got a name and must read back with an empty one.
  EXPECT_EQ(sprites[1].getName(), "");
  EXPECT_EQ(sprites[1].getPath().getFullText(), savedSprites[1].getPath().getFullText());
  EXPECT_TRUE(log.messages().empty()) << log.all();
}

TEST_F(XMLSerializeTest, SpritePartsAreReadAndDropped) {
  TXMLFile in;
  open(in,
       "<sprite name = \"door\"><motiv pause = \"5\"><position /><cutting /><transparent /></motiv>"
       "<spriteparts><spritepart path = \"a.png\" x = \"1\" /><spritepart /></spriteparts></sprite>"
       "<sprite name = \"broken\"><motiv><position /></motiv></sprite>");
  TNamedSprite sprite;
  // The parts are read past up to their end tag. If they were not, the sprite could not be ended
  // and the next one would not be found.
  ASSERT_TRUE(in.serializeNamedSprite(sprite, kXMLsprite));
  EXPECT_TRUE(in.endElement(kXMLsprite, true));
  EXPECT_EQ(sprite.getName(), "door");
  EXPECT_EQ(sprite.getPause(), 5);
  // The cutting has no attributes, so its sides are 0, and four zeros become the rect of -1.
  EXPECT_EQ(sprite.getRect(), TRect(-1, -1, -1, -1));
  // The name is taken at once, the motiv only when all of it was read.
  EXPECT_FALSE(in.serializeNamedSprite(sprite, kXMLsprite));
  EXPECT_EQ(sprite.getName(), "broken");
  // Still the 5 of the first sprite: the second motiv failed at its missing cutting before
  // anything was taken over.
  EXPECT_EQ(sprite.getPause(), 5);
  EXPECT_EQ(log.all(), "XML Error line 1: expected cutting instead of motiv\n");
}

}  // namespace
