#include <gtest/gtest.h>

#include <string>

#include "player/data/adventure_tables.h"
#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/game_element_ids.h"
#include "player/data/game_element_names.h"
#include "player/data/link.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"
#include "player/files/xml_file.h"
#include "player/files/xml_names.h"
#include "tests/data/adventure_standins.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using namespace adventure_standins;

namespace {

class AdventureDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    resetXMLNamesForTests();
    registerStandIns();
    setXMLWriteMode(true, true);
  }
  void TearDown() override {
    resetAdventureTableDefinitionsForTests();
    resetXMLNamesForTests();
    setXMLWriteMode(true, true);
  }

  // Two screens owned by the Game, an object on the first with a point,
  // and a person standing on the second.
  static void fillGame(TQuillardenAdventure& game) {
    const TDataHandle root = game.getRoot();
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the B
    // would join \xD6. The byte lies outside ASCII, so the text's way through the file is tested
    // too.
    root.setString(kElemDescription, "K\xD6" "BRIM");
    const TDataHandle hall = game.createObject(kScreens, root, kElemScreenLinks);
    const TDataHandle yard = game.createObject(kScreens, root, kElemScreenLinks);
    game.setName(hall, "Hall");
    game.setName(yard, "Yard");
    hall.setString(kElemScreenName, "hall");
    hall.setRectList(kElemScreenBorders, {TRect{1, 2, 3, 4}});
    // The first screen is the Hall and the hero stands in the Yard, so the two links can't be
    // mistaken for each other when read back.
    root.setLink(kElemFirstScreen, hall);
    // Points, persons and values are created with an empty owner and -1 for the link list, unlike
    // the screens and the lamp, which hang on a list of their owner.
    const TDataHandle point = game.createObject(kPoints, TDataHandle(), -1);
    point.setPoint(kElemPointPosition, TPoint{7, 8});
    const TDataHandle lamp = game.createObject(kObjects, hall, kElemScreenObjects);
    game.setName(lamp, "Lamp");
    lamp.setLink(kElemObjectPoint, point);
    const TDataHandle hero = game.createObject(kPersons, TDataHandle(), -1);
    game.setName(hero, "Hero");
    hero.setString(kElemPersonName, "Hero");
    hero.setFloat(kElemPersonSpeed, 1.5f);
    hero.setLink(kElemPersonScreen, yard);
    hero.setPoint(kElemPersonPosition, TPoint{10, 20});
    const TDataHandle keys = game.createObject(kValues, TDataHandle(), -1);
    game.setName(keys, "Keys");
    keys.setInt(kElemValueInt, 3);
  }

  // Reading a file sets the stream's write mode; the tests write names.
  std::string writeGame(TQuillardenAdventure& game, const std::string& name, const std::string& key = "") {
    setXMLWriteMode(true, true);
    // EXPECT and not ASSERT, as the fatal form works only in functions that return void.
    EXPECT_TRUE(game.store().saveGameData(folder.file(name), key));
    return folder.read(name);
  }

  TempFolder folder;
};

// The loop checks both directions of the name table. A second document must then find the names
// registered and add none.
TEST_F(AdventureDocument, EveryNameMapsBackToItsIdAndIsRegisteredOnce) {
  TQuillardenAdventure first;
  const size_t registered = gXMLNames.size();
  for (int i = 0; i < kGameElementNameCount; ++i) {
    const int id = kGameElementFirstId + i;
    EXPECT_EQ(FindXMLName(kGameElementNames[i]), id) << kGameElementNames[i];
    EXPECT_EQ(GetXMLName(id), kGameElementNames[i]);
  }
  // Ids written out as numbers catch a shift of the whole table, which the loop can't see since it
  // counts from kGameElementFirstId itself. The lower-case name gives 0, so the lookup heeds case
  // and 0 means unknown.
  EXPECT_EQ(FindXMLName("Game"), kElemGame);
  EXPECT_EQ(FindXMLName("gameholdtime"), 0);
  EXPECT_EQ(FindXMLName("QuillardenAdventureMax"), 532);
  TQuillardenAdventure second;
  EXPECT_EQ(gXMLNames.size(), registered);
  EXPECT_EQ(FindXMLName("Screen"), 79);
}

TEST_F(AdventureDocument, TablesAreRegisteredInFileOrderAndANewGameHasDefaults) {
  TQuillardenAdventure game;
  ASSERT_TRUE(game.isComplete());
  // Table 21 comes first, the others follow in ascending order, 0 to 20 and 22 to 28: 29 tables in
  // all.
  const int expected[] = {21, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                          15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28};
  // Fatal, since the loop below indexes the tables by the length of the expected list.
  ASSERT_EQ(game.store().tables().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(game.store().tables()[i]->getTableId(), expected[i]);
    EXPECT_EQ(game.store().tables()[i]->getObjectCount(), 0);
  }
  EXPECT_EQ(GetXMLName(game.store().tables()[0]->getTableElementId()), "Loadings");
  EXPECT_EQ(game.getRoot().getInt(kElemGameHoldTime), kHoldTimeDefault);
  // Filling in the defaults must not count as a change.
  EXPECT_FALSE(game.isModified());
}

// The file is written while all the definitions are there, so the refusal comes from the
// incomplete document and not from the file.
TEST_F(AdventureDocument, MissingDefinitionIsLoggedAndTheDocumentRefusesToLoad) {
  TQuillardenAdventure complete;
  fillGame(complete);
  writeGame(complete, "game.qdt");
  registerStandInsWithout(kObjects);
  // The capture has to exist before the document, as the missing table is logged during
  // construction.
  LogCapture log;
  TQuillardenAdventure game;
  EXPECT_FALSE(game.isComplete());
  EXPECT_TRUE(log.contains("the definition of table 6 is missing"));
  EXPECT_FALSE(game.load(folder.file("game.qdt"), ""));
  EXPECT_EQ(game.getObjectCount(kPersons), 0);
}

// Comparing the second text with the first covers every field, id and link that is written, beyond
// the few looked at singly.
TEST_F(AdventureDocument, GameWrittenAgainReadsBackByteForByte) {
  TQuillardenAdventure source;
  fillGame(source);
  const std::string text = writeGame(source, "first.qdt");
  // rfind from position 0 can match only at the start, so this asks whether the text begins with
  // the declaration.
  EXPECT_EQ(text.rfind(kXMLDeclaration, 0), 0u);
  EXPECT_NE(text.find("<QuillardenAdventure version = \"57\""), std::string::npos);

  TQuillardenAdventure game;
  ASSERT_TRUE(game.load(folder.file("first.qdt"), ""));
  EXPECT_FALSE(game.isModified());
  EXPECT_EQ(game.getObjectCount(kScreens), 2);
  // The link leads to the Hall again, so loading has turned the stored key back into an object.
  const TDataHandle hero = game.getRoot().getLink(kElemFirstScreen);
  EXPECT_EQ(hero.getName(), "Hall");
  EXPECT_EQ(game.getRoot().getString(kElemDescription), "K\xD6" "BRIM");
  EXPECT_EQ(writeGame(game, "second.qdt"), text);
}

// The matching key is tried here; the wrong key has its turn at the end of
// DamagedGameFilesFailWithTheirMessage.
TEST_F(AdventureDocument, KeyedGameReadsWithItsKeyOnly) {
  TQuillardenAdventure source;
  fillGame(source);
  writeGame(source, "game.dat", "secret");
  TQuillardenAdventure game;
  ASSERT_TRUE(game.load(folder.file("game.dat"), "secret"));
  EXPECT_EQ(game.getObjectCount(kPersons), 1);
}

TEST_F(AdventureDocument, ProgressIsReportedFiveTimesAndOlderVersionsAreLogged) {
  TQuillardenAdventure source;
  fillGame(source);
  std::string text = writeGame(source, "game.qdt");
  // The 14 characters are those of version = "57" with its quotes, so only the number changes and
  // the rest stays valid.
  text.replace(text.find("version = \"57\""), 14, "version = \"50\"");
  folder.write("old.qdt", text);
  TQuillardenAdventure game;
  int calls = 0;
  game.setProgressCallback([&calls] { ++calls; });
  LogCapture log;
  ASSERT_TRUE(game.load(folder.file("old.qdt"), ""));
  // The number of calls is part of the contract; an older version still loads, with a log line in
  // place of an upgrade.
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(game.store().getReadVersion(), 50);
  EXPECT_TRUE(log.contains("game data of version 50 was not upgraded"));
}

// One way to spoil a good file: the name for the failure trace, the change to the text, and a part
// of the log line it must cause. apply is a plain function pointer, so its lambdas can't capture.
struct Damage {
  const char* what;
  std::string (*apply)(const std::string& text);
  const char* message;
};

// Only the first match is replaced. Text without a match comes back unchanged, so callers check
// that something did change.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The blank after the name keeps a longer name from matching, as TextsSave would for Texts. The
// end tag is three characters longer than the name: "</Persons>" has 10 for the 7 of Persons.
std::string withoutElement(const std::string& text, const std::string& name) {
  const size_t begin = text.find("<" + name + " ");
  const size_t end = text.find("</" + name + ">");
  if (begin == std::string::npos || end == std::string::npos) return text;
  return text.substr(0, begin) + text.substr(end + name.size() + 3);
}

TEST_F(AdventureDocument, DamagedGameFilesFailWithTheirMessage) {
  TQuillardenAdventure source;
  fillGame(source);
  // A second object, so that the ids can be put out of order.
  source.createObject(kObjects, TDataHandle(), -1);
  const std::string good = writeGame(source, "good.qdt");
  writeGame(source, "keyed.dat", "right");
  // Each case breaks one rule of the format. For the order of ids the first object gets 5 and so
  // stands before a lower one; 2147483647 is the largest 32-bit int, so no next id can follow it.
  // The truncated file stops right before a table, and the message names the table that was
  // expected there.
  const Damage cases[] = {
      {"missing table", [](const std::string& t) { return withoutElement(t, "Persons"); },
       "Problem reading from table 0 Persons"},
      {"field out of order",
       [](const std::string& t) { return replaced(t, "<ScreenObjects", "<ScreenBordersX"); },
       "Problem reading from table 4 Screens"},
      {"ids not ascending",
       [](const std::string& t) { return replaced(t, "<Object id = \"0\"", "<Object id = \"5\""); },
       "Problem reading from table 6 Objects"},
      {"negative id", [](const std::string& t) { return replaced(t, "<Person id = \"0\"", "<Person id = \"-3\""); },
       "Problem reading from table 0 Persons"},
      {"id without a next one",
       [](const std::string& t) { return replaced(t, "<Person id = \"0\"", "<Person id = \"2147483647\""); },
       "Problem reading from table 0 Persons"},
      {"other table id", [](const std::string& t) { return replaced(t, "newId = \"1\" tableId = \"0\"", "newId = \"1\" tableId = \"3\""); },
       "Problem reading from table 0 Persons"},
      {"wrong root", [](const std::string& t) { return replaced(t, "QuillardenAdventure version", "SaveGame version"); },
       "expected QuillardenAdventure"},
      {"truncated", [](const std::string& t) { return t.substr(0, t.find("<Objects")); },
       "Problem reading from table 6 Objects"},
      {"only the declaration", [](const std::string& t) { return t.substr(0, t.find("<QuillardenAdventure")); },
       "XML Error: the file ends before its element QuillardenAdventure"},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.what);
    folder.write("bad.qdt", damage.apply(good));
    // A replacement that found nothing would leave a good file, and the case would then prove
    // nothing.
    ASSERT_NE(folder.read("bad.qdt"), good);
    TQuillardenAdventure game;
    LogCapture log;
    EXPECT_FALSE(game.load(folder.file("bad.qdt"), ""));
    EXPECT_TRUE(log.contains(damage.message)) << log.all();
    // A failed load leaves no objects behind, even from tables that were read before the damage.
    EXPECT_EQ(game.getObjectCount(kScreens), 0);
    EXPECT_EQ(game.getObjectCount(kPersons), 0);
  }
  // With the wrong key the file already fails at opening, so the message names no table.
  TQuillardenAdventure game;
  LogCapture log;
  EXPECT_FALSE(game.load(folder.file("keyed.dat"), "wrong"));
  EXPECT_TRUE(log.contains("can't open game data")) << log.all();
}

// A loaded game, its run-time state changed and saved.
class AdventureSavegame : public AdventureDocument {
 protected:
  void SetUp() override {
    // The base comes first, as the game built below needs the registered definitions.
    AdventureDocument::SetUp();
    // A save game's read keeps the running game in a temporary file.
    previousTempPath = gTempPath;
    setTempPath(temp.path());
    TQuillardenAdventure source;
    fillGame(source);
    gameText = writeGame(source, "game.qdt");
    project = TFilePath(folder.file("game.qdt"));
  }
  void TearDown() override {
    // Put back by plain assignment, so that later tests find the path they would have had without
    // this fixture.
    gTempPath = previousTempPath;
    AdventureDocument::TearDown();
  }

  // An empty handle stands for a table without objects, so callers need no check of their own.
  static TDataHandle first(TQuillardenAdventure& game, int tableId) {
    TDataList objects;
    game.getObjects(tableId, objects, false);
    return objects.empty() ? TDataHandle() : objects.at(0);
  }
  static TDataHandle hero(TQuillardenAdventure& game) { return first(game, kPersons); }

  // Puts the game into a state that the game file can't supply: the hero moves from 10, 20 to 99,
  // 98 and becomes active, the Yard becomes the current screen, and a running text is attached to
  // him. A value found after loading thus shows which file it came from.
  void play(TQuillardenAdventure& game) {
    const TDataHandle person = hero(game);
    person.setPoint(kElemPersonPosition, TPoint{99, 98});
    person.setBool(kElemPersonActive, true);
    game.getRoot().setString(kElemSaveGameName, "Slot 1");
    game.getRoot().setLink(kElemGameCurrentScreen, person.getLink(kElemPersonScreen));
    const TDataHandle text = game.createSaveObject(kTextsSave, person);
    text.setString(kElemTextRemainingText, "...more");
  }

  // The game loaded, played and saved plainly under the name; the save's text.
  std::string writePlayedSave(const std::string& name) {
    TQuillardenAdventure game;
    EXPECT_TRUE(game.load(folder.file("game.qdt"), ""));
    play(game);
    // Set after the load, as reading a file changes the write mode.
    setXMLWriteMode(true, true);
    EXPECT_TRUE(game.saveSavegameFile(folder.file(name), project, ""));
    return folder.read(name);
  }

  // The text of the untouched game file. A document that writes the same text again has not been
  // changed.
  std::string gameText;
  TFilePath project;
  TempFolder temp;  // the temporary files
  std::string previousTempPath;
};

// The save is read into a second document that has loaded only the game file, so the played values
// can come from nowhere but the save.
TEST_F(AdventureSavegame, SaveHoldsOnlySaveDataAndReadsBackOverTheGame) {
  TQuillardenAdventure game;
  ASSERT_TRUE(game.load(folder.file("game.qdt"), ""));
  play(game);
  ASSERT_TRUE(game.saveSavegameFile(folder.file("save1.sav"), project, "key"));

  TQuillardenAdventure fresh;
  ASSERT_TRUE(fresh.load(folder.file("game.qdt"), ""));
  int version = 0;
  ASSERT_TRUE(fresh.loadSavegame(folder.file("save1.sav"), project, &version, "key", false));
  EXPECT_EQ(version, 57);
  EXPECT_EQ(hero(fresh).getPoint(kElemPersonPosition), (TPoint{99, 98}));
  EXPECT_TRUE(hero(fresh).getBool(kElemPersonActive));
  // The name is not part of the save, as the plain text below shows; it must survive from the game
  // file underneath.
  EXPECT_EQ(hero(fresh).getString(kElemPersonName), "Hero");
  EXPECT_EQ(fresh.getRoot().getString(kElemSaveGameName), "Slot 1");
  const TDataHandle text = fresh.findSaveObject(kTextsSave, hero(fresh));
  EXPECT_EQ(text.getString(kElemTextRemainingText), "...more");

  // Written plainly, the save shows what it holds.
  setXMLWriteMode(true, true);
  ASSERT_TRUE(game.saveSavegameFile(folder.file("plain.sav"), project, ""));
  const std::string saved = folder.read("plain.sav");
  EXPECT_NE(saved.find("<SaveGame version = \"57\""), std::string::npos);
  EXPECT_NE(saved.find("PersonPosition"), std::string::npos);
  EXPECT_NE(saved.find("TextsSave"), std::string::npos);
  // Fixed game data stays out of the save: names, screens and the description belong to the game
  // file.
  EXPECT_EQ(saved.find("PersonName"), std::string::npos);
  EXPECT_EQ(saved.find("ScreenName"), std::string::npos);
  EXPECT_EQ(saved.find("Description"), std::string::npos);
}

// Covers a save that ends early, one with an unexpected element, and game data given as a save.
// Writing the game again and comparing it with gameText shows that nothing of the refused save
// stayed.
TEST_F(AdventureSavegame, DamagedSaveIsRefusedAndTheGameLeftAsItWas) {
  const std::string save = writePlayedSave("save.sav");
  folder.write("truncated.sav", save.substr(0, save.find("<TextsSave")));
  // Only the first match is changed, the opening tag, so the reader meets an element it does not
  // expect.
  folder.write("badorder.sav", replaced(save, "PersonPosition", "PersonPositionX"));

  for (const char* name : {"truncated.sav", "badorder.sav", "game.qdt"}) {
    SCOPED_TRACE(name);
    TQuillardenAdventure loaded;
    ASSERT_TRUE(loaded.load(folder.file("game.qdt"), ""));
    LogCapture log;
    EXPECT_FALSE(loaded.loadSavegame(folder.file(name), project, nullptr, "", false));
    EXPECT_EQ(writeGame(loaded, "after.qdt"), gameText);
    EXPECT_EQ(loaded.getObjectCount(kTextsSave), 0);
  }
}

TEST_F(AdventureSavegame, SaveThatCannotBeReadKeepsTheRunningGameOnItsOwnObjects) {
  const std::string save = writePlayedSave("save.sav");
  folder.write("damaged.sav", save.substr(0, save.find("<TextsSave")));
  folder.write("picture.png", "\x89PNG\r\n\x1A\n not a save game");

  // halfRead tells whether reading gets as far as emptying the save data. Such a failure has to
  // put the running game back, and that is logged; the others must not touch it at all.
  struct Refused {
    const char* name;
    bool halfRead;
  };
  const Refused cases[] = {
      {"missing.sav", false},  // cannot be opened
      {"game.qdt", false},     // game data, not a save game
      {"picture.png", false},  // no XML at all
      {"damaged.sav", true},   // fails after the save data was emptied
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.name);
    TQuillardenAdventure game;
    ASSERT_TRUE(game.load(folder.file("game.qdt"), ""));
    // The running game: a person moved, a value set, a text running.
    const TDataHandle person = hero(game);
    // These values are in neither file: the game file has 10, 20 and the save 99, 98. Finding 55,
    // 44 afterwards means the running state itself was kept.
    person.setPoint(kElemPersonPosition, TPoint{55, 44});
    first(game, kValues).setInt(kElemValueInt, 7);
    game.createSaveObject(kTextsSave, person).setString(kElemTextRemainingText, "running");
    LogCapture log;
    EXPECT_FALSE(game.loadSavegame(folder.file(refused.name), project, nullptr, "", false));
    if (!refused.halfRead) {
      EXPECT_EQ(game.getLoadOutcome(), TLoadOutcome::FailedUntouched);
    }
    // The same objects, with what the game had set.
    ASSERT_FALSE(person.isEmpty());
    EXPECT_EQ(person.getPoint(kElemPersonPosition), (TPoint{55, 44}));
    EXPECT_EQ(first(game, kValues).getInt(kElemValueInt), 7);
    EXPECT_EQ(game.findSaveObject(kTextsSave, person).getString(kElemTextRemainingText), "running");
    // The line about going on is expected exactly for the half-read case, so its absence is
    // checked for the others.
    EXPECT_EQ(log.contains("refused, the game goes on as it was"), refused.halfRead) << log.all();
    EXPECT_FALSE(log.contains("could not be put back")) << log.all();
  }
}

// The last argument, true, limits a read to the root. It is tried on game data, on a save read
// into an empty document, and on a save over a running game.
TEST_F(AdventureSavegame, RootOnlyReadsTakeTheGamesOwnFieldsAndLeaveTheTables) {
  // Game data: the Game's settings, no objects, its links left unresolved.
  TQuillardenAdventure settings;
  int version = 0;
  ASSERT_TRUE(settings.loadFile(folder.file("game.qdt"), version, "", true));
  EXPECT_EQ(version, 57);
  EXPECT_EQ(settings.getRoot().getString(kElemDescription), "K\xD6" "BRIM");
  for (const auto& table : settings.store().tables()) EXPECT_EQ(table->getObjectCount(), 0) << table->getTableId();
  // Looks at the stored link itself, since both its empty target and the key that still waits in
  // it are checked.
  const t_link* firstScreen = settings.getData(settings.getRoot(), kElemFirstScreen).peek<t_link>();
  ASSERT_NE(firstScreen, nullptr);
  // The key read waits for a resolution that does not come.
  EXPECT_TRUE(firstScreen->getTarget().isEmpty());
  EXPECT_EQ(firstScreen->getTarget().pendingKey().tableId, kScreens);

  writePlayedSave("save.sav");

  // A save game's caption read into a document of its own, as the slot
  // listing does: the save objects are not read.
  TQuillardenAdventure slot;
  // Back to 0, so that the 57 below must come from this read and not from the one before.
  version = 0;
  ASSERT_TRUE(slot.loadSavegame(folder.file("save.sav"), project, &version, "", true));
  EXPECT_EQ(version, 57);
  EXPECT_EQ(slot.getRoot().getString(kElemSaveGameName), "Slot 1");
  EXPECT_EQ(slot.getObjectCount(kTextsSave), 0);

  // Over a running game the save's objects are left as the game has them.
  TQuillardenAdventure game;
  ASSERT_TRUE(game.load(folder.file("game.qdt"), ""));
  hero(game).setPoint(kElemPersonPosition, TPoint{55, 44});
  ASSERT_TRUE(game.loadSavegame(folder.file("save.sav"), project, nullptr, "", true));
  EXPECT_EQ(game.getRoot().getString(kElemSaveGameName), "Slot 1");
  // The save's 99, 98 must not arrive, and the hero stays inactive although the save has him
  // active.
  EXPECT_EQ(hero(game).getPoint(kElemPersonPosition), (TPoint{55, 44}));
  EXPECT_FALSE(hero(game).getBool(kElemPersonActive));
  EXPECT_EQ(game.getObjectCount(kTextsSave), 0);
  // The save does hold a current screen, yet after a root-only read the link gives no object.
  EXPECT_TRUE(game.getRoot().getLink(kElemGameCurrentScreen).isEmpty());
}

TEST_F(AdventureSavegame, ObjectsTheGameDoesNotHoldArePassedOverWithTheirChildren) {
  const std::string save = writePlayedSave("save.sav");
  const size_t begin = save.find("<Person id = \"0\"");
  // The closing tag belongs to the element, so its own length is added to the position found.
  const size_t end = save.find("</Person>", begin) + std::string("</Person>").size();
  ASSERT_NE(begin, std::string::npos);
  const std::string heroElement = save.substr(begin, end - begin);
  ASSERT_NE(heroElement.find("<PersonPosition"), std::string::npos) << heroElement;
  // A person of another game, with child elements of its own.
  const std::string stranger = replaced(replaced(replaced(heroElement, "id = \"0\"", "id = \"9\""), "x = \"99\"",
                                                 "x = \"1\""), "PersonActive = \"T\"", "PersonActive = \"F\"");
  // Makes sure the replacements took effect. If the stranger's values matched the hero's, reading
  // them into him by mistake would go unnoticed.
  ASSERT_NE(stranger.find("x = \"1\""), std::string::npos) << stranger;
  ASSERT_NE(stranger.find("PersonActive = \"F\""), std::string::npos) << stranger;
  // The stranger, id 9, stands once in front of the hero and once behind him: he must be read
  // correctly after a passed-over element, and stay as read when one follows.
  folder.write("before.sav", save.substr(0, begin) + stranger + "\r\n" + save.substr(begin));
  folder.write("after.sav", save.substr(0, end) + "\r\n" + stranger + save.substr(end));

  for (const char* name : {"before.sav", "after.sav"}) {
    SCOPED_TRACE(name);
    TQuillardenAdventure game;
    ASSERT_TRUE(game.load(folder.file("game.qdt"), ""));
    LogCapture log;
    ASSERT_TRUE(game.loadSavegame(folder.file(name), project, nullptr, "", false)) << log.all();
    EXPECT_FALSE(log.contains("XML Error")) << log.all();
    // The stranger is not added to the game, and its position and inactive state must not reach
    // the hero.
    EXPECT_EQ(game.getObjectCount(kPersons), 1);
    EXPECT_EQ(hero(game).getPoint(kElemPersonPosition), (TPoint{99, 98}));
    EXPECT_TRUE(hero(game).getBool(kElemPersonActive));
    EXPECT_EQ(game.findSaveObject(kTextsSave, hero(game)).getString(kElemTextRemainingText), "...more");
  }
}

TEST_F(AdventureSavegame, SaveWriterReportsAFileThatCannotBeWritten) {
  TQuillardenAdventure game;
  ASSERT_TRUE(game.load(folder.file("game.qdt"), ""));
  LogCapture log;
  EXPECT_FALSE(game.saveSavegameFile(folder.file("missing/folder/save.sav"), project, ""));
  // Opening /dev/full succeeds on Linux and writing to it fails for lack of space, so the error
  // shows only on writing. The missing folder above already fails at opening.
  EXPECT_FALSE(game.store().saveGameData("/dev/full", ""));
}

// A file that ends anywhere inside its root element fails with a line that
// says why: where it ended (its Game, or the table), or the stream's own
// error where one came first.
TEST_F(AdventureSavegame, AGameOrSaveFileCutShortSaysWhereItEnded) {
  const std::string save = writePlayedSave("save.sav");
  // A place to cut and the line it must give; savegame selects both the text that is cut and the
  // function that reads it.
  struct Cut {
    bool savegame;
    const char* before;  // the file ends right before this text
    const char* message;
  };
  const Cut cuts[] = {
      {false, "<FirstScreen", "XML Error: the file ends inside its element QuillardenAdventure, in its Game"},
      {false, "<Object id", "XML Error: the file ends inside its element QuillardenAdventure, in table 6 Objects"},
      {false, "</Values>", "XML Error: the file ends inside its element QuillardenAdventure, in table 20 Values"},
      {true, "<GameCurrentScreen ", "XML Error: the file ends inside its element SaveGame, in its Game"},
      {true, "</TextsSave>", "XML Error: the file ends inside its element SaveGame, in table 24 TextsSave"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.before);
    const std::string& whole = cut.savegame ? save : gameText;
    const size_t at = whole.find(cut.before);
    // Without a match the position would be npos, and substr would write the whole file.
    ASSERT_NE(at, std::string::npos);
    folder.write("cut", whole.substr(0, at));
    TQuillardenAdventure game;
    // A save needs its game loaded first; for the game cuts, the damaged file is read over a
    // document that is already filled.
    ASSERT_TRUE(game.load(folder.file("game.qdt"), ""));
    LogCapture log;
    EXPECT_FALSE(cut.savegame ? game.loadSavegame(folder.file("cut"), project, nullptr, "", false)
                              : game.load(folder.file("cut"), ""));
    EXPECT_TRUE(log.contains(cut.message)) << log.all();
  }

  // Every length short of the root's end tag: a failed read always has its
  // XML line (an empty file cannot be opened).
  for (const bool savegame : {false, true}) {
    const std::string& whole = savegame ? save : gameText;
    // The last end tag is the root's, so each shorter length leaves the root element open.
    const size_t end = whole.rfind("</");
    for (size_t length = 0; length < end; ++length) {
      folder.write("cut", whole.substr(0, length));
      TQuillardenAdventure game;
      // Only a save needs a loaded game beneath it; game data is read into an empty document here.
      if (savegame) {
        ASSERT_TRUE(game.load(folder.file("game.qdt"), ""));
      }
      LogCapture log;
      const bool read = savegame ? game.loadSavegame(folder.file("cut"), project, nullptr, "", false)
                                 : game.load(folder.file("cut"), "");
      if (!read) {
        // Fatal, so the first length without a message ends the test instead of repeating the
        // failure for the lengths after it.
        ASSERT_TRUE(log.contains("XML Error") || log.contains("can't open"))
            << (savegame ? "save" : "game") << " cut to " << length << ": " << log.all();
      }
    }
  }
}

}  // namespace
