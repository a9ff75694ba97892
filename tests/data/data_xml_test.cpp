/*
 * Drives the data store through TXMLFile and checks both directions: the exact text that objects
 * and tables write, and the objects that come back from written or hand-made text. writeObject
 * covers a single row, while readGameData walks a whole document and ends with afterLoad, which
 * turns stored link keys into live targets. Both work in the fixture's temporary folder. The XML
 * names and the write mode are shared by the whole process, so they are set before a test and put
 * back after it.
 */
#include <gtest/gtest.h>

#include "player/data/data_entry.h"
#include "player/files/xml_file.h"
#include "tests/data/test_store.h"
#include "tests/support/temp_folder.h"

using namespace test_store;

namespace {

class DataXML : public ::testing::Test {
 protected:
  void SetUp() override {
    // Streams name elements by number, so the names must be in place before a file is opened: id
    // 98 reads and writes as N98.
    registerTestNames();
    setXMLWriteMode(true, true);
  }
  void TearDown() override {
    resetXMLNamesForTests();
    setXMLWriteMode(true, true);
  }

  // Writes one object as its row element, into a game-data or a save-game
  // stream, and answers the file's text.
  std::string writeObject(const TDataHandle& object, const std::string& name = "object.xml", bool savegame = false) {
    TXMLFile stream;
    EXPECT_TRUE(stream.openWrite(folder.file(name), nullptr));
    // The save-game flag must be set before serialize, since it decides which fields are written.
    stream.setSavegame(savegame);
    stream.setVersions(57, 57);
    object.getEntry()->serialize(stream);
    // Closing comes before the read, so that the text on disk is complete.
    stream.close();
    return folder.read(name);
  }

  // Reads a game-data document the way the game-file reader lays it out:
  // root element, root object, the tables in order; then the links are
  // resolved.
  bool readGameData(TDataDocument& document, const std::string& name) {
    TXMLFile stream;
    // A file that cannot be opened ends here, with the document untouched and no afterLoad.
    if (!stream.openRead(folder.file(name), nullptr, -1)) return false;
    stream.setVersions(57, 57);
    // Element 50 is the root, QuillardenAdventure in the test names. The root object stands before
    // the tables in the file and so is read first; a failure at either step skips all tables.
    bool ok = stream.beginElement(50) && document.store().rootEntry().serialize(stream);
    // Once a table fails, ok stays false and the short circuit skips the later ones. The closing
    // calls and afterLoad still run.
    for (const auto& table : document.store().tables()) ok = ok && table->serialize(stream, document.getRoot());
    stream.endElement(50, true);
    stream.close();
    // A link can point at a row further down the file, as object 0 does to object 1 in the
    // ownership test, so links are resolved only after the last table.
    document.store().afterLoad();
    return ok;
  }

  TempFolder folder;
};

// Things with only the fields the hand-written files carry, in this order.
class TinyDocument : public TDataDocument {
 public:
  // The int and float are attributes of the N98 row. The link fields are child elements and stand
  // in the text even when empty, as in <N311 />.
  TinyDocument() : TDataDocument(rootDefinition(), 57) {
    TTableDefinition things(kThingElement, kThings, 1, -1);
    things.addField(TFieldDefinition(kInt, kDataInt, 1, -1));
    things.addField(TFieldDefinition(kFloat, kDataFloat, 1, -1));
    things.addField(TFieldDefinition(kChildren, kDataLinks, kThings, 1, -1));
    things.addField(TFieldDefinition(kPartner, kDataLink, kThings, 1, -1));
    things.addField(TFieldDefinition(kChild, kDataLink, kThings, 1, -1));
    addTable(kThingsElement, kThings, things);
    // One hand-written file has an empty N482 element for this table and the other has none; both
    // must load.
    addTable(kSavesElement, kSaves, saveDefinition());
  }
};

// Three new things of orders 5, 2 and 9 (ids 1 to 3) in holder's list.
std::vector<TDataHandle> linkTargets(TestDocument& document, const TDataHandle& holder, int fieldId = kRefs) {
  // The orders 5, 2, 9 belong to ids 1, 2, 3, so sorting by order gives ids 2, 1, 3 and can be
  // told apart from list order. The ids hold only if holder is the one object made before.
  std::vector<TDataHandle> targets;
  for (int order : {5, 2, 9}) {
    targets.push_back(document.thing());
    targets.back().setOrder(order);
    holder.setLink(fieldId, targets.back());
  }
  return targets;
}

}  // namespace

TEST_F(DataXML, LinkListIsWrittenSortedAndTheListKeepsItsOrder) {
  TestDocument document;
  const TDataHandle holder = document.thing();
  linkTargets(document, holder);
  // An empty link goes straight into the list, past setLink. It stays in memory but must not reach
  // the file, where the closing tag follows the third link.
  holder.getEntry()->group().findQuiet(kRefs)->peek<t_links>()->push_back(t_link::makeAny());
  const std::string text = writeObject(holder);
  const std::string links =
      "\t<N313>\r\n"
      "\t\t<Link parentLink = \"F\" id = \"2\" tableId = \"0\" />\r\n"
      "\t\t<Link parentLink = \"F\" id = \"1\" tableId = \"0\" />\r\n"
      "\t\t<Link parentLink = \"F\" id = \"3\" tableId = \"0\" />\r\n"
      "\t</N313>\r\n";
  EXPECT_NE(text.find(links), std::string::npos) << text;
  // rfind from position 0 can match only at the very start, so the row element has to open the
  // text. N300 is the int field, never set here and so written as -1.
  EXPECT_EQ(text.rfind("<N98 id = \"0\" order = \"0\" name = \"Unbenannt\" N300 = \"-1\"", 0), 0u) << text;

  std::vector<int> order;
  for (const t_link& link : *holder.getEntry()->group().findQuiet(kRefs)->peek<t_links>()) {
    order.push_back(link.getTarget().getOrder());
  }
  // Writing sorts only the output: the list is as it was, and the empty link answers -1 as its
  // target's order.
  EXPECT_EQ(order, (std::vector<int>{5, 2, 9, -1}));
}

TEST_F(DataXML, ASaveOnlyLinkListIsWrittenInItsOwnOrder) {
  // The running game's list (a person's items in the order taken) comes
  // back from a save game as it was: it is not sorted by the targets.
  TestDocument document;
  const TDataHandle holder = document.thing();
  linkTargets(document, holder, kSaveRefs);
  // Sorted like kRefs in the test above, these targets would come out as 2, 1, 3.
  const std::string text = writeObject(holder, "save.xml", true);
  const std::string links =
      "\t<N321>\r\n"
      "\t\t<Link parentLink = \"F\" id = \"1\" tableId = \"0\" />\r\n"
      "\t\t<Link parentLink = \"F\" id = \"2\" tableId = \"0\" />\r\n"
      "\t\t<Link parentLink = \"F\" id = \"3\" tableId = \"0\" />\r\n"
      "\t</N321>\r\n";
  EXPECT_NE(text.find(links), std::string::npos) << text;
}

TEST_F(DataXML, ObjectsRoundTripThroughAFile) {
  TestDocument source;
  const TDataHandle holder = source.thing();
  const std::vector<TDataHandle> targets = linkTargets(source, holder);
  // Object 3 is now linked twice by the holder, through kPartner and through kRefs, which gives
  // the two back-references counted at the end.
  holder.setLink(kPartner, targets[2]);
  const TDataHandle owned = source.thing(holder, kChildren);
  // Quotes, ampersands and angle brackets have a meaning in XML, so this text survives only if the
  // writer escapes them and the reader undoes it.
  owned.setString(kString, "a \"quoted\" & <text>");
  holder.setInt(kInt, 42);
  holder.setFloat(kFloat, 1.5f);
  holder.setBool(kBool, true);
  holder.setPoint(kPoint, TPoint(3, -4));
  holder.setRect(kRect, TRect(1, 2, 3, 4));
  holder.setIntList(kIntList, {7, 8});
  holder.setName("Holder");

  {
    TXMLFile stream;
    ASSERT_TRUE(stream.openWrite(folder.file("game.qdt"), nullptr));
    stream.setVersions(57, 57);
    stream.writeText(kXMLDeclaration);
    // The attribute is added before the start tag is written, so that the tag can carry it. The
    // sequence then mirrors readGameData: root element, root object, tables.
    stream.addAttribute(kXMLversion, TXMLValue(57));
    stream.writeStartTag(50, true);
    source.store().rootEntry().serialize(stream);
    for (const auto& table : source.store().tables()) table->serialize(stream, source.getRoot());
    stream.writeEndTag(50);
    stream.close();
  }
  const std::string written = folder.read("game.qdt");
  EXPECT_EQ(written.find("N482"), std::string::npos) << "save-only table written into game data";
  EXPECT_EQ(written.find("N322"), std::string::npos) << "field with a default written into game data";

  TestDocument copy;
  ASSERT_TRUE(readGameData(copy, "game.qdt"));
  // The holder, three targets and the owned child make five, with ids 0 to 4, so the next free id
  // further down is 5.
  ASSERT_EQ(copy.getObjectCount(kThings), 5);
  TDataHandle read;
  ASSERT_TRUE(copy.store().findTable(kThings)->getObject(TDataKey(0, -1, kThings, -1), read, false));
  EXPECT_EQ(read.getName(), "Holder");
  EXPECT_EQ(read.getInt(kInt), 42);
  EXPECT_EQ(read.getFloat(kFloat), 1.5f);
  EXPECT_TRUE(read.getBool(kBool));
  EXPECT_EQ(read.getPoint(kPoint), TPoint(3, -4));
  EXPECT_EQ(read.getRect(kRect), TRect(1, 2, 3, 4));
  std::vector<int> ints;
  EXPECT_EQ(read.getIntList(kIntList, ints), 2);
  EXPECT_EQ(read.getLink(kPartner).getKey().objectId, 3);
  TDataList refs;
  ASSERT_TRUE(read.getLinkList(kRefs, refs));
  std::vector<int> ids;
  for (refs.rewind(); !refs.atEnd(); refs.next()) ids.push_back(refs.current().getKey().objectId);
  // Reading keeps the order of the file, which was sorted on writing. The source list ran 1, 2, 3;
  // the copy runs 2, 1, 3.
  EXPECT_EQ(ids, (std::vector<int>{2, 1, 3}));
  TDataList children;
  ASSERT_TRUE(read.getLinkList(kChildren, children));
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children.at(0).getParent(), read);
  EXPECT_EQ(children.at(0).getString(kString), "a \"quoted\" & <text>");
  EXPECT_EQ(copy.store().findTable(kThings)->nextFreeId(), 5);
  // Back-references of the plain links are restored.
  TDataList referrers;
  EXPECT_TRUE(read.getLink(kPartner).getEntry()->group().getReferrers(referrers));
  EXPECT_EQ(read.getLink(kPartner).getEntry()->group().isLinkedBy().size(), 2u);
  // Deleting the holder takes its owned child along.
  const TDataHandle child = children.at(0);
  read.deleteObject();
  // The handle was taken before the deletion and must notice that its object is gone.
  EXPECT_TRUE(child.isEmpty());
}

TEST_F(DataXML, StoredKeyFormSurvivesReadingAndWriting) {
  // N312 names object 17 of table 4, but the document has only tables 0 and 24, so this link
  // cannot be resolved. An id and tableId of -1, as in N314, is the form of a link to nothing.
  folder.write("game.qdt",
               "<QuillardenAdventure version = \"57\">\r\n"
               "<N66 id = \"1\" order = \"1\"><N200></N200></N66>\r\n"
               "<Persons newId = \"1\" tableId = \"0\">\r\n"
               "<N98 id = \"0\" order = \"0\" N300 = \"3\">\r\n"
               "<N311 />\r\n"
               "<N312 parentLink = \"F\" version = \"-2\" tableId = \"4\" id = \"17\" />\r\n"
               "<N314 parentLink = \"F\" id = \"-1\" tableId = \"-1\" />\r\n"
               "</N98>\r\n"
               "</Persons>\r\n"
               "<N482 newId = \"0\" tableId = \"24\"></N482>\r\n"
               "</QuillardenAdventure>\r\n");
  TinyDocument document;
  LogCapture log;
  ASSERT_TRUE(readGameData(document, "game.qdt")) << log.all();
  TDataHandle object;
  ASSERT_TRUE(document.store().findTable(kThings)->getObject(TDataKey(0, -1, kThings, -1), object, false));
  EXPECT_EQ(object.getInt(kInt), 3);
  EXPECT_EQ(object.getFloat(kFloat), 0.0f);  // absent attribute: 0, not -1
  const t_link* link = object.getEntry()->group().findQuiet(kPartner)->peek<t_link>();
  EXPECT_TRUE(link->getTarget().isEmpty());
  // The unresolved link keeps its key, so writing the object again does not lose the reference.
  // The version of -2 has to come back as well.
  EXPECT_EQ(link->getStoredKey(), TDataKey(17, -1, 4, -1));
  EXPECT_NE(writeObject(object).find("<N312 parentLink = \"F\" version = \"-2\" tableId = \"4\" id = \"17\" />"),
            std::string::npos);
}

TEST_F(DataXML, OwnershipCycleInAFileLoadsAndDeletesWithoutHanging) {
  // 0 owns 1, 1 owns 0 back, 2 owns itself, 3 claims 1 a second time.
  const std::string none = "<N312 parentLink = \"F\" id = \"-1\" tableId = \"-1\" />";
  // kChildren is a list, so its link is a Link element inside N311; kChild is a single link with
  // the attributes on N314 itself. The letter T marks an owning link, F a plain one.
  auto owns = [](int field, int id) {
    const std::string link = "parentLink = \"T\" id = \"" + std::to_string(id) + "\" tableId = \"0\" />";
    return field == kChildren ? "<N311><Link " + link + "</N311>" : "<N314 " + link;
  };
  folder.write("game.qdt",
               "<QuillardenAdventure version = \"57\">\r\n"
               "<N66 id = \"1\" order = \"1\"><N200></N200></N66>\r\n"
               "<Persons tableId = \"0\">\r\n"
               "<N98 id = \"0\" order = \"0\">" + owns(kChildren, 1) + none + "<N314 /></N98>\r\n"
               "<N98 id = \"1\" order = \"1\"><N311 />" + none + owns(kChild, 0) + "</N98>\r\n"
               "<N98 id = \"2\" order = \"2\"><N311 />" + none + owns(kChild, 2) + "</N98>\r\n"
               "<N98 id = \"3\" order = \"3\">" + owns(kChildren, 1) + none + "<N314 /></N98>\r\n"
               "</Persons>\r\n"
               "</QuillardenAdventure>\r\n");
  TinyDocument document;
  LogCapture log;
  // Refused ownership is logged but does not fail the load, and all four rows stay.
  EXPECT_TRUE(readGameData(document, "game.qdt")) << log.all();
  ASSERT_EQ(document.getObjectCount(kThings), 4) << log.all();
  // In turn: 1 claims 0, which already owns it; 2 claims itself; 3 claims 1, which belongs to 0.
  EXPECT_TRUE(log.contains("would own its own ancestor"));
  EXPECT_TRUE(log.contains("would own itself"));
  EXPECT_TRUE(log.contains("is owned by another object"));
  // No "newId": the table hands out ids above the highest it holds.
  EXPECT_EQ(document.createObject(kThings, TDataHandle(), -1).getKey().objectId, 4);

  std::vector<TDataHandle> all = document.store().findTable(kThings)->handles();
  TDataList owned, referrers;
  bool vetoed = false;
  // The results are not looked at. What counts is that the walk through owned objects comes to an
  // end, which a loop left in the data could prevent.
  for (const TDataHandle& object : all) object.checkDelete(owned, referrers, -100, vetoed);
  const TDataHandle zero = all[0];
  const TDataHandle one = all[1];
  // Object 0 owns 1, so one call empties both handles copied above.
  all[0].deleteObject();
  EXPECT_TRUE(zero.isEmpty());
  EXPECT_TRUE(one.isEmpty());
  // The handles of 0 and 1 in this list are empty by now, so deleteObject has to accept an empty
  // handle. The others are deleted one by one.
  for (const TDataHandle& object : all) object.deleteObject();
  EXPECT_EQ(document.getObjectCount(kThings), 0);
}

TEST_F(DataXML, SavegameFilesHoldOnlySaveFieldsAndSaveTables) {
  TestDocument document;
  const TDataHandle thing = document.thing();
  thing.setInt(kInt, 9);
  const TDataHandle saved = thing.createSaveObject(kSaves);
  // The same field id holds 9 in the thing and 4 in its save object, so the text shows which of
  // the two a save game lets through.
  saved.setInt(kInt, 4);
  TXMLFile stream;
  ASSERT_TRUE(stream.openWrite(folder.file("save.xml"), nullptr));
  stream.setSavegame(true);
  stream.setVersions(57, 57);
  // Only the tables are written here, with no root element or root object around them.
  for (const auto& table : document.store().tables()) table->serialize(stream, document.getRoot());
  stream.close();
  // The thing's row keeps id, order and name but has no N300, and its empty save list is still a
  // pair of tags. SavedObject ties save row 0 to thing 0.
  EXPECT_EQ(folder.read("save.xml"),
            "<Persons newId = \"1\" tableId = \"0\">\r\n"
            "\t<N98 id = \"0\" order = \"0\" name = \"Unbenannt\">\r\n"
            "\t\t<N321>\r\n"
            "\t\t</N321>\r\n"
            "\t</N98>\r\n"
            "</Persons>\r\n"
            "<N482 newId = \"1\" tableId = \"24\">\r\n"
            "\t<N481 id = \"0\" order = \"0\" name = \"Unbenannt\" N300 = \"4\">\r\n"
            "\t\t<SavedObject parentLink = \"F\" id = \"0\" tableId = \"0\" />\r\n"
            "\t</N481>\r\n"
            "</N482>\r\n");

  // Read back over a fresh game: the save object is made again and linked.
  TestDocument game;
  // This thing gets id 0 like the one in the file, which is how the stored SavedObject key finds
  // it.
  const TDataHandle gameThing = game.thing();
  game.clearSavegameData();
  TXMLFile reader;
  ASSERT_TRUE(reader.openRead(folder.file("save.xml"), nullptr, -1));
  reader.setSavegame(true);
  reader.setVersions(57, 57);
  for (const auto& table : game.store().tables()) ASSERT_TRUE(table->serialize(reader, game.getRoot()));
  reader.close();
  game.store().afterLoad();
  const TDataHandle again = gameThing.findSaveObject(kSaves);
  ASSERT_FALSE(again.isEmpty());
  EXPECT_EQ(again.getInt(kInt), 4);
  EXPECT_EQ(gameThing.getInt(kInt), -1);  // a game-data field is not in save games
}
