/*
 * Fills a game document with random but repeatable content, its size set by the counts in a shape,
 * and can save it to a file. One builder does the filling: languages first, then bare screens,
 * then the content of each screen, and last the person the game starts with. All random choices
 * draw from one generator seeded by the shape, so adding, removing or reordering a draw changes
 * everything generated after it. Saving works on a game of its own that lasts for the call.
 */
#include "bench/large_game.h"

#include <vector>

#include "player/data/data_store.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/random.h"
#include "player/files/xml_file.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/table_ids.h"

namespace {

// Words that game texts are made of; each text is a few of them.
const char* const kWords[] = {"the",  "old",    "lamp",  "door", "key",    "garden", "K\xD6" "NIG", "stone",
                              "look", "window", "bread", "cold", "tower",  "s\xFC\xDF", "river",  "shadow"};
// Counted from the array, so a word can be added without touching the draw in sentence().
constexpr int kWordCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));

// The action-part command that goes to the screen of its link; every
// other part keeps the speak command of a new part.
constexpr int kChangeScreenCommand = 46;

class TLargeGameBuilder {
 public:
  TLargeGameBuilder(TQuillardenAdventure& game, const TLargeGameShape& shape)
      : mGame(game), mShape(shape), mRandom(shape.seed) {}

  // Languages come first because addText() makes one entry for each of them. The screens are all
  // created before any is filled, so that an action part on screen 0 can already link to the last
  // one.
  void build() {
    const TDataHandle root = mGame.getRoot();
    root.setString(kElemDescription, "A generated game of " + std::to_string(mShape.screens) + " screens");
    for (int i = 0; i < mShape.languages; ++i) {
      const TDataHandle language = mGame.createObject(table::kLanguages, root, kElemGameLanguages);
      mGame.setName(language, "Language " + std::to_string(i + 1));
      mLanguages.push_back(language);
    }
    for (int i = 0; i < mShape.screens; ++i) {
      mScreens.push_back(mGame.createObject(table::kScreens, root, kElemScreenLinks));
    }
    // Needs a shape with at least one screen, since front() of an empty vector is undefined.
    root.setLink(kElemFirstScreen, mScreens.front());
    for (int i = 0; i < mShape.screens; ++i) fillScreen(i);
    // The player refuses a game without a first person; it starts on an
    // object of the first screen.
    const TDataHandle hero = mGame.createObject(table::kPersons, root, kElemPersonLinks);
    mGame.setName(hero, "Hero");
    // mFirstObject was set while the screens were filled, so this has to come after that loop.
    hero.setLink(kElemPersonStartObject, mFirstObject);
    root.setLink(kElemGameFirstPerson, hero);
  }

 private:
  // A remainder, so pick(4) == 0 holds for about one draw in four. The count must not be zero.
  int pick(int count) { return mRandom.next() % count; }

  // Three to ten words with single spaces between them. Some words contain single bytes above
  // 0x7F, so the text is neither ASCII nor valid UTF-8.
  std::string sentence() {
    std::string text;
    const int words = 3 + pick(8);
    for (int i = 0; i < words; ++i) {
      if (i) text += ' ';
      text += kWords[pick(kWordCount)];
    }
    return text;
  }

  // A text owned by holder's field, with one TextLanguage per language.
  void addText(const TDataHandle& text) {
    for (const TDataHandle& language : mLanguages) {
      const TDataHandle entry = mGame.createObject(table::kTextLanguages, text, kElemTextAll);
      entry.setString(kElemTextLanguageText, sentence());
      // The number moves on only when a sound is given, so the paths run without gaps and none
      // repeats within a game.
      if (pick(4) == 0) entry.setPath(kElemTextLanguageSound, TFilePath("speech/" + std::to_string(mNextSound++) + ".wav"));
      entry.setLink(kElemTextLanguageLanguage, language);
    }
  }

  void fillScreen(int index) {
    const TDataHandle screen = mScreens[static_cast<size_t>(index)];
    mGame.setName(screen, "Screen " + std::to_string(index));
    addText(mGame.createObject(table::kTexts, screen, kElemScreenName));
    TNamedSprite background("backgrounds/screen" + std::to_string(index) + ".png");
    background.setName("background");
    screen.setNamedSprite(kElemScreenSprite, background);
    // Seventeen themes are shared in turn: screens 0 and 17 both name theme0.ogg.
    screen.setPath(kElemBackgroundMusic, TFilePath("music/theme" + std::to_string(index % 17) + ".ogg"));
    screen.setBool(kElemScreenScroll, pick(3) == 0);
    screen.setRect(kElemScreenScrollableArea, TRect{0, 0, 1024 + pick(1024), 768});
    std::vector<TPoint> border;
    // Braces evaluate their values from left to right, so x is drawn before y on every compiler;
    // function arguments would not promise that order.
    for (int i = 0; i < 6; ++i) border.push_back(TPoint{pick(1024), pick(768)});
    screen.setPointList(kElemScreenBorderPoints, border);

    std::vector<TDataHandle> points;
    for (int i = 0; i < mShape.pointsPerScreen; ++i) {
      const TDataHandle point = mGame.createObject(table::kPoints, screen, kElemScreenPoints);
      point.setPoint(kElemPointPosition, TPoint{pick(1024), pick(768)});
      point.setInt(kElemPointSize, 10 + pick(90));
      points.push_back(point);
    }
    // The way net: each point reaches the next one.
    for (size_t i = 0; i + 1 < points.size(); ++i) points[i].setLink(kElemPointRelations, points[i + 1]);

    const TDataHandle value = mGame.createObject(table::kValues, screen, kElemScreenValues);
    mGame.setName(value, "visits");
    value.setInt(kElemValueInt, pick(10));

    // Objects come after the points because each one links to a point of its own screen.
    for (int i = 0; i < mShape.objectsPerScreen; ++i) addObject(screen, index, i, points);
  }

  void addObject(const TDataHandle& screen, int screenIndex, int objectIndex, const std::vector<TDataHandle>& points) {
    const TDataHandle object = mGame.createObject(table::kObjects, screen, kElemScreenObjects);
    if (mFirstObject.isEmpty()) mFirstObject = object;
    mGame.setName(object, "Object " + std::to_string(screenIndex) + "." + std::to_string(objectIndex));
    // Fills the text the new object already links to, whereas a screen's name text is created by
    // fillScreen().
    addText(object.getLinkTarget(kElemObjectName));
    // Names come from a pool of 500, so objects can share a picture.
    TNamedSprite sprite("objects/object" + std::to_string(pick(500)) + ".png");
    sprite.setName("standing");
    sprite.setRect(TRect{0, 0, 32 + pick(64), 32 + pick(64)});
    object.getLinkTarget(kElemObjectSprite).setNamedSprite(kElemSpriteSprite, sprite);
    object.setPoint(kElemObjectPosition, TPoint{pick(1024), pick(768)});
    std::vector<TPoint> polygon;
    for (int i = 0; i < 4; ++i) polygon.push_back(TPoint{pick(1024), pick(768)});
    object.setPointList(kElemObjectPolygon, polygon);
    object.setInt(kElemObjectDirection, pick(360));
    // A screen without points leaves the link alone, as pick(0) would divide by zero.
    if (!points.empty()) object.setLink(kElemObjectPoint, points[static_cast<size_t>(pick(static_cast<int>(points.size())))]);

    std::vector<TDataHandle> conditions;
    for (int i = 0; i < mShape.conditionsPerObject; ++i) {
      const TDataHandle condition = mGame.createObject(table::kConditions, object, kElemObjectConditions);
      condition.setBool(kElemConditionInitialValue, pick(2) == 0);
      // Each condition links back to the one before it: of three, 2 links to 1 and 1 to 0, so the
      // chain has no cycle.
      if (!conditions.empty()) condition.setLink(kElemConditionCondition1, conditions.back());
      conditions.push_back(condition);
    }
    if (!conditions.empty()) object.setLink(kElemObjectCondition, conditions.front());

    for (int i = 0; i < mShape.actionsPerObject; ++i) {
      const TDataHandle action = mGame.createObject(table::kActions, object, kElemObjectActions);
      action.setInt(kElemActionExecutionType, 1 + pick(8));
      for (int j = 0; j < mShape.partsPerAction; ++j) addActionPart(action);
    }
  }

  void addActionPart(const TDataHandle& action) {
    const TDataHandle part = mGame.createObject(table::kActionParts, action, kElemActionActionParts);
    if (pick(5) == 0) {
      // Going to another screen: the link, possibly forwards, replaces the
      // part's own text.
      part.setInt(kElemActionPartCommand, kChangeScreenCommand);
      // The screen drawn may also be the one this part belongs to.
      part.setLink(kElemActionPartLink, mScreens[static_cast<size_t>(pick(static_cast<int>(mScreens.size())))]);
    } else {
      addText(part.getLinkTarget(kElemActionPartLink));
      part.setInt(kElemActionPartInt, pick(1000));
    }
  }

  TQuillardenAdventure& mGame;
  // Held by reference like the game, so both must outlive the builder.
  const TLargeGameShape& mShape;
  TRandomGenerator mRandom;
  std::vector<TDataHandle> mLanguages;
  std::vector<TDataHandle> mScreens;
  TDataHandle mFirstObject;
  int mNextSound = 0;
};

}  // namespace

void buildLargeGame(TQuillardenAdventure& game, const TLargeGameShape& shape) {
  TLargeGameBuilder(game, shape).build();
}

bool writeLargeGame(const std::string& path, const TLargeGameShape& shape) {
  // Done before the game is constructed, and not by buildLargeGame(), whose callers bring a game
  // already made.
  registerAdventureTableDefinitions();
  TQuillardenAdventure game;
  buildLargeGame(game, shape);
  setXMLWriteMode(true, true);
  return game.store().saveGameData(path, "");
}
