#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/picture_reference.h"
#include "player/files/xml_names.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kFixtures = UPGRADE_FIXTURE_DIR;

// Hand-written game files of older data versions, read as the player reads
// a game.
class GameDataUpgrade : public ::testing::Test {
 protected:
  void SetUp() override { resetCurrentLanguageForTests(); }
  void TearDown() override { resetCurrentLanguageForTests(); }

  // The fixture, with each replacement made once, loaded into game.
  bool load(const std::string& fixture, const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    std::string text = readWholeFile(kFixtures + fixture);
    for (const auto& [from, to] : changes) {
      const size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    folder.write("game.qdt", text);
    return game.load(folder.file("game.qdt"), "");
  }

  TDataHandle named(int tableId, const std::string& name) const {
    TDataList objects;
    game.getObjects(tableId, objects, false);
    for (const TDataListEntry& entry : objects.entries()) {
      if (entry.handle.getName() == name) return entry.handle;
    }
    return TDataHandle();
  }
  std::vector<TDataHandle> all(int tableId) const {
    TDataList objects;
    game.getObjects(tableId, objects, false);
    std::vector<TDataHandle> handles;
    for (const TDataListEntry& entry : objects.entries()) handles.push_back(entry.handle);
    return handles;
  }
  static std::vector<TDataHandle> links(const TDataHandle& holder, int fieldId) {
    TDataList list;
    holder.getLinks(fieldId, kSortByOrder, list);
    std::vector<TDataHandle> handles;
    for (const TDataListEntry& entry : list.entries()) handles.push_back(entry.handle);
    return handles;
  }
  // The one TextLanguage of a text.
  static TDataHandle entryOf(const TDataHandle& text) {
    const std::vector<TDataHandle> entries = links(text, kElemTextAll);
    return entries.size() == 1 ? entries.front() : TDataHandle();
  }

  // Before the document: it takes the definitions when it is made.
  struct Definitions {
    Definitions() { registerAdventureTableDefinitions(); }
  } definitions;
  TempFolder folder;
  TQuillardenAdventure game;
};

TEST_F(GameDataUpgrade, Version22EndsWithOneDefaultLanguageForEveryMadeText) {
  LogCapture log;
  ASSERT_TRUE(load("version22.qdt")) << log.all();
  const std::vector<TDataHandle> languages = all(table::kLanguages);
  ASSERT_EQ(languages.size(), 1u);
  const TDataHandle& language = languages.front();
  EXPECT_EQ(language.getName(), "default");
  EXPECT_EQ(game.getRoot().getLink(kElemGameStandardLanguage), language);
  for (const TDataHandle& entry : all(table::kTextLanguages)) {
    EXPECT_EQ(entry.getLink(kElemTextLanguageLanguage), language) << entry.getName();
  }

  const TDataHandle hero = named(table::kPersons, "Hero");
  const TDataHandle heroName = hero.getLink(kElemPersonName);
  EXPECT_EQ(heroName.getName(), "##person");
  EXPECT_EQ(entryOf(heroName).getString(kElemTextLanguageText), "Hero");
  const TDataHandle box = named(table::kObjects, "Box");
  EXPECT_EQ(entryOf(box.getLink(kElemObjectName)).getString(kElemTextLanguageText), "Box");
  EXPECT_EQ(entryOf(box.getLink(kElemObjectName)).getName(), "##object");
  // The old text field became a TextLanguage, its "<br>" a line feed and
  // its trailing blanks gone.
  const TDataHandle greeting = named(table::kTexts, "Greeting");
  EXPECT_EQ(entryOf(greeting).getString(kElemTextLanguageText), "Hello\nWorld");
  EXPECT_EQ(entryOf(greeting).getName(), "Greeting");
  EXPECT_EQ(game.getRoot().getString(kElemAbout), "Line one\nLine two");

  // The game's comments went into the person's comment set, each text then
  // into an entry named after it.
  const TDataHandle comments = hero.getLink(kElemPersonCurrentCommentSet);
  EXPECT_EQ(links(comments, kElemCommentSetElements).size(), 0u);
  const std::vector<TDataHandle> entries = links(comments, kElemCommentSetEntries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.front().getName(), "That does not work.");
  const TDataHandle comment = entries.front().getLink(kElemCommentSetEntryText);
  EXPECT_EQ(comment.getName(), "##comment");
  EXPECT_EQ(entryOf(comment).getLink(kElemTextLanguageLanguage), language);

  EXPECT_EQ(game.getRoot().getLink(kElemGameFirstPerson), hero);
  EXPECT_TRUE(game.getRoot().getBool(kElemGameDragableObjects));
  EXPECT_EQ(box.getInt(kElemObjectDirection), 90);
  EXPECT_FALSE(named(table::kScreens, "Room").getBool(kElemScreenMenu));
}

TEST_F(GameDataUpgrade, Version22ObjectsKeepTheirPicturesInSpritesOfTheirOwn) {
  LogCapture log;
  ASSERT_TRUE(load("version22.qdt")) << log.all();
  // The box stays on its screen, the lamp of the fixture screen became a
  // fixture of the Game; each holds a Sprite of its own with its picture.
  struct Picture {
    const char* object;
    TPoint position;
    int width;
  };
  for (const Picture& picture : {Picture{"Box", TPoint(200, 150), 40}, Picture{"Lamp", TPoint(20, 20), 10}}) {
    const char* const objectName = picture.object;
    SCOPED_TRACE(objectName);
    const TDataHandle object = named(table::kObjects, objectName);
    ASSERT_FALSE(object.isEmpty());
    const TDataHandle sprite = object.getLink(kElemObjectSprite);
    ASSERT_EQ(sprite.getKey().tableId, table::kSprites);
    EXPECT_EQ(sprite.getParent(), object);
    EXPECT_EQ(sprite.getParentField(), kElemObjectSprite);
    EXPECT_EQ(sprite.getNamedSprite(kElemSpriteSprite).getPosition(), picture.position);
    EXPECT_EQ(sprite.getNamedSprite(kElemSpriteSprite).getWidth(), picture.width);
  }
  EXPECT_TRUE(named(table::kObjects, "Lamp").getBool(kElemObjectIsFixture));
  EXPECT_EQ(named(table::kObjects, "Lamp").getParent(), game.getRoot());
  // Every Sprite belongs to a live object that links it where it is kept,
  // but the one the new Loading was made with: the status sprite made
  // after it took its place in the link.
  const TDataHandle loading = game.getRoot().getLink(kElemGameLoading);
  int replaced = 0;
  for (const TDataHandle& sprite : all(table::kSprites)) {
    const TDataHandle parent = sprite.getParent();
    ASSERT_FALSE(parent.isEmpty()) << sprite.getName();
    if (parent == loading && parent.getLink(sprite.getParentField()) != sprite) {
      ++replaced;
      continue;
    }
    EXPECT_EQ(parent.getLink(sprite.getParentField()), sprite) << sprite.getName();
  }
  EXPECT_EQ(replaced, 1);
}

TEST_F(GameDataUpgrade, Version22SpritesGetTheIdsOfTheStepsThatMakeThem) {
  LogCapture log;
  ASSERT_TRUE(load("version22.qdt")) << log.all();
  // Save games name objects by table and id.  Sprites 0 and 1 are the
  // file's; the box and the lamp get 2 and 3 for their pictures, and the
  // lamp's goes on to 4 as the lamp moves into the Game's fixtures; the new
  // Loading is made with 5, and the status sprite made for it is 6.
  std::vector<int> ids;
  for (const TDataHandle& sprite : all(table::kSprites)) ids.push_back(sprite.getKey().objectId);
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 5, 6}));
  EXPECT_EQ(named(table::kObjects, "Box").getLink(kElemObjectSprite).getKey().objectId, 2);
  EXPECT_EQ(named(table::kObjects, "Lamp").getLink(kElemObjectSprite).getKey().objectId, 4);
  const TDataHandle loading = game.getRoot().getLink(kElemGameLoading);
  const TDataHandle status = loading.getLink(kElemLoadingStatusSpriteLink);
  EXPECT_EQ(status.getKey().objectId, 6);
  EXPECT_EQ(status.getParent(), loading);
  // What comes next gets the id after them.
  EXPECT_EQ(game.createObject(table::kSprites, loading, kElemLoadingStatusSpriteLink).getKey().objectId, 7);
}

// A picture of a version-22 file, in an element named by its field (or
// "sprite" in a list).
std::string version22Picture(const std::string& element, const std::string& path, int x, int pause) {
  return "<" + element + " name = \"\">\n<motiv pause = \"" + std::to_string(pause) + "\" path = \"" + path +
         "\">\n<position x = \"" + std::to_string(x) +
         "\" y = \"0\" />\n<cutting top = \"0\" left = \"0\" bottom = \"9\" right = \"9\" />\n"
         "<transparent x = \"-1\" y = \"-1\" />\n"
         "<areaInFront top = \"-1\" left = \"-1\" bottom = \"-1\" right = \"-1\" />\n</motiv>\n"
         "<spriteparts>\n</spriteparts>\n</" +
         element + ">\n";
}

// The version-22 game with a cursor "Hand" of two pictures, one of each
// kind, each shown 100 ms, which is the Game's first cursor.
const std::vector<std::pair<std::string, std::string>>& version22WithCursor() {
  static const std::vector<std::pair<std::string, std::string>> changes{
      {"<GameCursors>\n", "<GameCursors>\n<Link parentLink = \"T\" id = \"0\" tableId = \"15\" />\n"},
      {"<Cursors newId = \"0\" tableId = \"15\">\n",
       "<Cursors newId = \"1\" tableId = \"15\">\n<Cursor id = \"0\" order = \"0\" name = \"Hand\">\n"
       "<CursorSpritesActive>\n" +
           version22Picture("sprite", "hand.png", 0, 100) +
           "</CursorSpritesActive>\n<CursorSpritesInActive>\n" + version22Picture("sprite", "grey.png", 0, 100) +
           "</CursorSpritesInActive>\n<CursorHotspot x = \"0\" y = \"0\" />\n</Cursor>\n"},
  };
  return changes;
}

TEST_F(GameDataUpgrade, Version22PicturesAreSummedUpAndCursorsShowEachOne400Milliseconds) {
  LogCapture log;
  // The ghost's walk has two frames, the second placed 5 pixels on from
  // the first, as data older than version 30 placed them.
  std::vector<std::pair<std::string, std::string>> changes = version22WithCursor();
  changes.push_back({"name = \"walk 4\"", "name = \"ghost walk\""});
  changes.push_back({"<AnimationSprites>\n\t\t\t</AnimationSprites>\n\t\t</Animation>\n\t</Animations>",
                     "<AnimationSprites>\n" + version22Picture("sprite", "ghost1.png", 10, -1) +
                         version22Picture("sprite", "ghost2.png", 5, -1) +
                         "</AnimationSprites>\n</Animation>\n</Animations>"});
  ASSERT_TRUE(load("version22.qdt", changes)) << log.all();

  const TDataHandle ghost = named(table::kPersons, "Ghost");
  const std::vector<TDataHandle> walks = links(ghost.getLink(kElemPersonCurrentOutfit), kElemOutfitWalkAnimations);
  ASSERT_EQ(walks.size(), 1u);
  EXPECT_EQ(walks[0].getName(), "ghost walk");
  std::vector<TNamedSprite> frames;
  ASSERT_EQ(walks[0].getNamedSpriteList(kElemAnimationSprites, frames), 2);
  EXPECT_EQ(frames[0].getPosition(), TPoint(10, 0));
  EXPECT_EQ(frames[1].getPosition(), TPoint(15, 0));
  EXPECT_FALSE(walks[0].getBool(kElemAnimationResetPosition));

  const TDataHandle hand = named(table::kCursors, "Hand");
  for (int field : {kElemCursorSpritesActive, kElemCursorSpritesInActive}) {
    std::vector<TNamedSprite> pictures;
    ASSERT_EQ(hand.getNamedSpriteList(field, pictures), 1) << field;
    EXPECT_EQ(pictures[0].getPause(), 400) << field;
  }
}

TEST_F(GameDataUpgrade, Version19WithoutABagMakesAStandardCommandForDialogAndMenuCursors) {
  LogCapture log;
  // Version 19 keeps the standard cursor on the Game and has no standard
  // command yet; without a fixture screen the screen "Fixtures" is one
  // without a person, a menu screen.
  std::vector<std::pair<std::string, std::string>> changes = version22WithCursor();
  changes.push_back({"version = \"22\"", "version = \"19\""});
  changes.push_back({"<StandardCommand parentLink = \"F\" id = \"-1\" tableId = \"-1\" />",
                     "<StandardCursor parentLink = \"F\" id = \"0\" tableId = \"15\" />"});
  changes.push_back({"<FixtureScreen parentLink = \"F\" id = \"1\"", "<FixtureScreen parentLink = \"F\" id = \"-1\""});
  ASSERT_TRUE(load("version22.qdt", changes)) << log.all();

  const TDataHandle hand = named(table::kCursors, "Hand");
  ASSERT_FALSE(hand.isEmpty());
  const TDataHandle command = game.getRoot().getLink(kElemStandardCommand);
  ASSERT_FALSE(command.isEmpty());
  EXPECT_EQ(command.getName(), "standardCommand");
  EXPECT_TRUE(command.getParent().isEmpty());
  EXPECT_EQ(command.getLink(kElemButtonCursor), hand);
  EXPECT_EQ(command.getInt(kElemButtonAction), 3);
  EXPECT_EQ(named(table::kPersons, "Hero").getLink(kElemPersonDialogCursor), hand);
  const TDataHandle menu = named(table::kScreens, "Fixtures");
  ASSERT_FALSE(menu.isEmpty());
  EXPECT_TRUE(menu.getBool(kElemScreenMenu));
  EXPECT_EQ(menu.getLink(kElemScreenCursor), hand);
  EXPECT_FALSE(named(table::kScreens, "Room").getBool(kElemScreenMenu));
}

TEST_F(GameDataUpgrade, Version22WalkAnimationsMoveIntoAnOutfitWithTheirMirror) {
  LogCapture log;
  ASSERT_TRUE(load("version22.qdt")) << log.all();
  const TDataHandle hero = named(table::kPersons, "Hero");
  const TDataHandle outfit = hero.getLink(kElemPersonCurrentOutfit);
  EXPECT_EQ(outfit.getName(), "Hero");
  EXPECT_EQ(outfit.getInt(kElemOutfitPersonSpeed), 300);
  const std::vector<TDataHandle> walks = links(outfit, kElemOutfitWalkAnimations);
  ASSERT_EQ(walks.size(), 4u);
  // By order 0, 90, 180, 270: the copies of walk 3, 1, 2, 0.
  const char* const kNames[4] = {"walk 3", "walk 1", "walk 2", "walk 0"};
  const int kDirections[4] = {0, 90, 180, 270};
  for (size_t i = 0; i < walks.size(); ++i) {
    EXPECT_EQ(walks[i].getName(), kNames[i]);
    EXPECT_EQ(walks[i].getInt(kElemAnimationDirection), kDirections[i]);
  }
  // Mirrored 2: the animation at index 0 mirrors the one at index 1, and
  // the copy context pointed the link at the copy.
  EXPECT_EQ(walks[3].getLink(kElemAnimationMirror), walks[1]);
  // The old animations are gone: four copies for the hero, one for the ghost.
  EXPECT_EQ(game.getObjectCount(table::kAnimations), 5);
}

TEST_F(GameDataUpgrade, Version22ShortListsAreLeftAlone) {
  LogCapture log;
  // The ghost says its animation 4 is mirrored but has only one; the second
  // font has no letter rectangles to drop.
  ASSERT_TRUE(load("version22.qdt")) << log.all();
  const TDataHandle ghost = named(table::kPersons, "Ghost");
  const std::vector<TDataHandle> walks = links(ghost.getLink(kElemPersonCurrentOutfit), kElemOutfitWalkAnimations);
  ASSERT_EQ(walks.size(), 1u);
  EXPECT_TRUE(walks[0].getLink(kElemAnimationMirror).isEmpty());

  std::vector<TRect> letters;
  EXPECT_EQ(named(table::kFonts, "Letters").getRectList(kElemFontLetters, letters), 1);
  EXPECT_EQ(letters.front(), TRect(0, 0, 7, 9));
  const TDataHandle empty = named(table::kFonts, "No letters");
  EXPECT_EQ(empty.getRectList(kElemFontLetters, letters), 0);
  const std::string alphabet = empty.getString(kElemFontAlphabet);
  ASSERT_EQ(alphabet.size(), 101u);
  EXPECT_EQ(alphabet.front(), '!');
  EXPECT_EQ(alphabet.substr(93), "~\xDC\xC4\xD6\xFC\xE4\xF6\xDF");
  EXPECT_EQ(empty.getNamedSprite(kElemFontSprite).getWidth(), 100);
}

// Version 57 added one field to the layout of version 56.
const std::vector<std::pair<std::string, std::string>> kAsVersion57{
    {"version = \"56\"", "version = \"57\""},
    {"<PersonActiveFont parentLink = \"F\" id = \"-1\" tableId = \"-1\" />\n",
     "<PersonActiveFont parentLink = \"F\" id = \"-1\" tableId = \"-1\" />\n"
     "<PersonInActiveDialogFont parentLink = \"F\" id = \"-1\" tableId = \"-1\" />\n"}};

TEST_F(GameDataUpgrade, Version57RunsOnlyTheRepairsAndVersion56AlsoTheInactiveDialogFont) {
  struct Band {
    bool version57;
    bool inactiveFontSet;
  };
  for (const Band band : {Band{true, false}, Band{false, true}}) {
    SCOPED_TRACE(band.version57 ? "version 57" : "version 56");
    LogCapture log;
    if (band.version57) {
      ASSERT_TRUE(load("versions56and57.qdt", kAsVersion57)) << log.all();
    } else {
      ASSERT_TRUE(load("versions56and57.qdt")) << log.all();
    }
    const TDataHandle hero = named(table::kPersons, "Hero");
    EXPECT_EQ(hero.getLink(kElemPersonInActiveDialogFont).isEmpty(), !band.inactiveFontSet);
    // Older steps do not run: a constant condition keeps its result, no
    // language is added, the person's outfit list stays empty.
    EXPECT_FALSE(named(table::kConditions, "Constant").getBool(kElemConditionConditionReturn));
    EXPECT_EQ(game.getObjectCount(table::kLanguages), 1);
    EXPECT_EQ(game.getObjectCount(table::kOutfits), 0);
    // The repairs run on every load.
    EXPECT_EQ(game.getRoot().getString(kElemAbout), "A\nB");
    EXPECT_EQ(named(table::kValues, "Dice").getInt(kElemValueInt), 5);
    EXPECT_FALSE(game.isModified());
  }
}

TEST_F(GameDataUpgrade, TextsLoseTheirBreakTagsAndTrailingBlanks) {
  ASSERT_TRUE(load("versions56and57.qdt", kAsVersion57));
  const std::pair<const char*, const char*> kCases[] = {
      {"case 0", "Hello\nWorld"},          // breaks, then blanks and line feeds at the end
      {"case 1", " "},                     // the first character always stays
      {"case 2", "\n"},                    // a break alone is that first character
      {"case 3", "Keep  inner  blanks"},   // inner blanks stay
      {"case 4", ""},                      // an empty text stays empty
      {"case 5", "a\n\nb"},                // each break is replaced
      {"case 6", "<BR>"},                  // the tag is matched exactly
  };
  for (const auto& [name, expected] : kCases) {
    EXPECT_EQ(named(table::kTextLanguages, name).getString(kElemTextLanguageText), expected) << name;
  }
}

TEST_F(GameDataUpgrade, AnObjectWithoutPositionTakesTheNearestPointFirstByOrderOnATie) {
  ASSERT_TRUE(load("versions56and57.qdt", kAsVersion57));
  const TDataHandle crate = named(table::kObjects, "Crate");
  // Measured from the area centre with one added to each difference, the
  // first two points are equally far; the first by order wins, although
  // the plain distance would prefer the other.  The far point does not
  // overflow into a near one.
  EXPECT_EQ(crate.getPoint(kElemObjectPosition), TPoint(-4, -2));
  // Its sprite showed nothing and is gone.
  EXPECT_TRUE(crate.getLink(kElemObjectSprite).isEmpty());
  EXPECT_TRUE(named(table::kSprites, "Nothing to see").isEmpty());
}

TEST_F(GameDataUpgrade, DialogPartsGetAnActionWithOnePartAndSelfMirrorsAreSkipped) {
  LogCapture log;
  ASSERT_TRUE(load("versions56and57.qdt", kAsVersion57)) << log.all();
  const TDataHandle action = named(table::kDialogParts, "Bye").getLink(kElemDialogPartAction);
  ASSERT_FALSE(action.isEmpty());
  EXPECT_EQ(action.getListSize(kElemActionActionParts), 1);
  const TDataHandle mirror = named(table::kAnimations, "Looks at itself");
  EXPECT_EQ(mirror.getLink(kElemAnimationMirror), mirror);
  EXPECT_EQ(mirror.getName(), "Looks at itself");
}

TEST_F(GameDataUpgrade, ScreensWithoutAFirstPersonFailTheLoad) {
  const std::pair<std::string, std::string> noFirstPerson{
      "<GameFirstPerson parentLink = \"F\" id = \"0\" tableId = \"0\" />",
      "<GameFirstPerson parentLink = \"F\" id = \"-1\" tableId = \"-1\" />"};
  LogCapture log;
  std::vector<std::pair<std::string, std::string>> changes = kAsVersion57;
  changes.push_back(noFirstPerson);
  EXPECT_FALSE(load("versions56and57.qdt", changes));
  EXPECT_TRUE(log.contains("The game must have one person activated as first person in the game settings.\n"));
  // The repairs before the check stay in the document.
  EXPECT_EQ(game.getRoot().getString(kElemAbout), "A\nB");
}

TEST_F(GameDataUpgrade, Version26CommandsAreRewritten) {
  LogCapture log;
  // No screens: a game without a first person loads.
  ASSERT_TRUE(load("version26.qdt")) << log.all();
  struct Expected {
    const char* part;
    int command;
    int intArgument;
    int altArgument;
  };
  const Expected kParts[] = {
      {"Shown", 19, 7, 9},     // 61 became 19
      {"Turned", 123, 1, 5},   // 122 became 123, its int moved to the alt int
      {"Walked", 21, 3, 9},    // 20 became 21
      {"Waited", 10, 250, 9},  // only data older than 23 changes command 10
  };
  for (const Expected& expected : kParts) {
    const TDataHandle part = named(table::kActionParts, expected.part);
    EXPECT_EQ(part.getInt(kElemActionPartCommand), expected.command) << expected.part;
    EXPECT_EQ(part.getInt(kElemActionPartInt), expected.intArgument) << expected.part;
    EXPECT_EQ(part.getInt(kElemActionPartAltInt), expected.altArgument) << expected.part;
  }
}

TEST_F(GameDataUpgrade, AnOlderSaveGameLoadsIntoTheCurrentGame) {
  ASSERT_TRUE(load("versions56and57.qdt", kAsVersion57));
  const TDataHandle hero = named(table::kPersons, "Hero");
  const TDataHandle animation = named(table::kAnimations, "Looks at itself");
  // State the older save game does not hold, which its upgrade sets.
  animation.setBool(kElemAnimationOppositeDirection, true);
  hero.setInt(kElemPersonAlpha, 40);
  hero.setInt(kElemPersonTimeToDestAlpha, 300);
  game.getRoot().setInt(kElemSceneBrightness, 30);
  game.getRoot().setBool(kElemGameScrollCenterPerson, false);

  int version = -1;
  LogCapture log;
  ASSERT_TRUE(game.loadSavegame(kFixtures + "savegame41.xml", TFilePath(folder.file("game.qdt")), &version, "",
                                false))
      << log.all();
  EXPECT_EQ(version, 41);
  EXPECT_EQ(hero.getPoint(kElemPersonPosition), TPoint(120, 400));
  // The save game's running animation plays the way its Animation says.
  const std::vector<TDataHandle> running = all(table::kAnimationsSave);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running.front().getLink(kXMLSavedObject), animation);
  EXPECT_TRUE(running.front().getBool(kElemPlayOppositeDirection));
  EXPECT_EQ(running.front().getInt(kElemFrameCount), 0);
  for (int field : {kElemPersonInterfaceAlpha, kElemPersonInventoryAlpha, kElemPersonAlpha, kElemPersonDestAlpha}) {
    EXPECT_EQ(hero.getInt(field), 100) << field;
  }
  EXPECT_EQ(hero.getInt(kElemPersonTimeToDestAlpha), 0);
  EXPECT_EQ(game.getRoot().getInt(kElemSceneBrightness), 100);
  EXPECT_TRUE(game.getRoot().getBool(kElemGameScrollCenterPerson));
}

TEST_F(GameDataUpgrade, AMirroredAnimationTakesItsSourceSeenFromTheOtherSide) {
  LogCapture log;
  ASSERT_TRUE(load("versions56and57.qdt", kAsVersion57)) << log.all();
  // The animation that mirrored "Walks right" (id 2) took its name and
  // pictures, kept its own direction, and shows the pictures mirrored
  // about the first one: the centre moved from 5 to 20 + 2 * 10 - 5.
  TDataList animations;
  game.getObjects(table::kAnimations, animations, false);
  ASSERT_EQ(animations.size(), 3u);
  const TDataHandle mirrored = animations.at(2);
  EXPECT_EQ(mirrored.getName(), "Walks right");
  EXPECT_EQ(mirrored.getInt(kElemAnimationDirection), 180);
  EXPECT_EQ(mirrored.getPoint(kElemAnimationCenter), TPoint(35, 30));
  std::vector<TNamedSprite> sprites;
  ASSERT_EQ(mirrored.getNamedSpriteList(kElemAnimationSprites, sprites), 1);
  EXPECT_TRUE(sprites.front().isMirrored());
  EXPECT_EQ(sprites.front().getPosition(), TPoint(10, 0));
  // The source itself is unchanged.
  const TDataHandle source = animations.at(1);
  ASSERT_EQ(source.getNamedSpriteList(kElemAnimationSprites, sprites), 1);
  EXPECT_FALSE(sprites.front().isMirrored());
  EXPECT_EQ(source.getPoint(kElemAnimationCenter), TPoint(5, 30));
}

}  // namespace
