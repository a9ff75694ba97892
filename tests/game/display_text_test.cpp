// Displayed texts: segments cut at pause tags and their times, values in
// texts, lines, the place above the speaker, speech, pausing for menus,
// and the state of a running text in save games.
#include "player/game/display_text.h"
#include "player/game/value_tags.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/font_list.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"
#include "tests/game/controller_fixture.h"
#include "tests/game/font_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// gDisplayTexts holds plain TDisplayText pointers, so a copied text would live at an address the
// list does not hold. The check turns a copy operation added by accident into a build error.
static_assert(!std::is_copy_constructible_v<TDisplayText> && !std::is_copy_assignable_v<TDisplayText>,
              "texts are listed by address");

// Notes the calls; a sound plays from play until stop or finish.
class TSpeechSounds : public TSoundManager {
 public:
  // The call is noted as one line in the order name, pan, volume, loop or once, kind, and tests
  // compare that line word for word. Moving the clock does not end a sound here, so a test decides
  // when speech is over.
  bool play(const std::string& name, int pan, int volume, bool loop, int kind) override {
    calls.push_back("play " + name + " " + std::to_string(pan) + " " + std::to_string(volume) + " " +
                    (loop ? "loop" : "once") + " " + std::to_string(kind));
    playing.insert(name);
    return true;
  }
  // The call is noted even when the sound is no longer playing, so a test can see a stop that
  // follows the sound's own end.
  void stop(const std::string& name) override {
    calls.push_back("stop " + name);
    playing.erase(name);
  }
  bool isPlaying(const std::string& name) override { return playing.count(name) != 0; }
  // Ends a sound as if it had played out. It adds nothing to calls, which therefore holds just
  // what the game asked for.
  void finish(const std::string& name) { playing.erase(name); }

  std::vector<std::string> calls;
  std::set<std::string> playing;
};

// A person whose picture covers a rectangle the test chooses.
class TStandIn : public TPerson {
 public:
  // rect has its initial zeros before this body runs, so init sees an empty place at the origin if
  // it asks for the sprite rectangle. The rectangle a test wants is set after construction, in
  // standIn.
  TStandIn(const TDataHandle& record, const TDataHandle& screen, TGameController* game) : TPerson(record, screen) {
    init(game);
  }
  TRect getSpriteRect() const override { return rect; }
  TRect rect{0, 0, 0, 0};
};

// The start of the warning up to its opening quote. Tests append the quoted text and a closing
// quote, or compare just this beginning.
constexpr const char* kInvalid = "Warning: Invalid tag in text: '";

// Gives the tests one font of known size, a sound manager that notes its calls and a text to start
// again and again. Time moves through env.advance, but a text reacts to it in frame, so a test
// advances the clock first and then draws.
class DisplayTextTest : public ControllerTest {
 protected:
  DisplayTextTest() {
    // Letters 6 x 10 without spacing, lines 12 apart.
    letters = create(table::kFonts, root(), kElemFontLinks, "Letters");
    // A character's place in this string is its place in the font picture. Texts whose drawn
    // letters or widths are checked keep to these characters, so a new test with other capitals,
    // digits or spaces has to extend the string first.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzHW";
    const std::string file = folder.file("letters.png");
    EXPECT_TRUE(writeFontPicture(file, static_cast<int>(alphabet.size()), 6, 10, 0x204080));
    shapeFont(letters, alphabet, 6, 10, 0, 2, file);
    TDataList fonts;
    fonts.add(letters);
    controller->getFontList()->build(fonts);
    // The hero's own font lets a test pass an empty font handle and still get these letters
    // through the speaker.
    controller->getAdventure().setLink(heroRecord, kElemPersonFont, letters);
    auto made = std::make_unique<TSpeechSounds>();
    // The plain pointer is taken before the move, since made is empty afterwards. The controller
    // owns the manager, so sounds must not be used once a test has put another manager in its
    // place.
    sounds = made.get();
    controller->useSoundManager(std::move(made));
    controller->setSpeechVolume(70);
  }
  // Stopping in the destructor's body comes before the members and the base class with the
  // controller are destroyed, so a text still running can reach them while it ends.
  ~DisplayTextTest() override { shown.stop(); }

  // A text at (10, 20) in the letters, not a background text.
  void show(const std::string& content, const std::string& sound = "") {
    // There is no speaker, so the font and the place come from the arguments. Tests call this
    // while an earlier text still runs, and the new one replaces it.
    shown.startText(saying("shown", content, sound), nullptr, letters, TPoint(10, 20), controller.get(), false);
  }
  // The font is linked before the person is made, and a text started with this speaker finds it
  // there. The caller owns the person and has to keep it until the text has stopped.
  std::unique_ptr<TStandIn> standIn(const TRect& rect) {
    const TDataHandle record = person("Stand-in", start);
    controller->getAdventure().setLink(record, kElemPersonFont, letters);
    auto made = std::make_unique<TStandIn>(record, room, controller.get());
    made->rect = rect;
    return made;
  }
  TDataHandle value(const std::string& name, int number) {
    const TDataHandle made = create(table::kValues, room, kElemScreenValues, name);
    made.setInt(kElemValueInt, number);
    return made;
  }
  // One frame of the text as the controller draws it: the destination of
  // every letter drawn.
  std::vector<TRect> frame(TDisplayText& text) {
    // Calls of earlier frames are dropped first, so the rectangles returned belong to this frame
    // alone.
    env.device().clearCalls();
    controller->getScreen().apply();
    // The update comes before the drawing in the same call: when a segment's time is up, this
    // frame already shows the next one.
    text.updateAndDraw();
    std::vector<TRect> rects;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) rects.push_back(call.destination);
    return rects;
  }

  TDataHandle letters;
  TSpeechSounds* sounds = nullptr;
  TDisplayText shown;
};

// With pt the time follows the length of the segment: Hi has 2 characters at 200 ms, which gives
// 400. A bare number counts seconds, a missing number counts as 0, and 3000000 s would be
// 3000000000 ms, more than an int holds, so it stays at INT_MAX.
TEST_F(DisplayTextTest, APauseTagsBodyGivesTheSegmentsTime) {
  const struct {
    std::string text;
    int wait;  // for a valid tag
    bool valid;
  } cases[] = {
      {"Hi<p>rest", -1, true},
      {"Hi<pa>rest", -1, true},  // no speech file: until a click
      {"Hi<pt>rest", 400, true},
      {"Hi<p500ms>rest", 500, true},
      {"Hi<p1s>rest", 1000, true},
      {"Hi<p2>rest", 2000, true},
      {"Hi<ps>rest", 0, true},
      {"Hi<pms>rest", 0, true},
      {"Hi<p3000000ms>rest", 3000000, true},
      {"Hi<p3000000>rest", INT_MAX, true},        // held, not wrapped
      {"Hi<p99999999999999s>rest", INT_MAX, true},
      {"Hi<p1x>rest", 0, false},
      {"Hi<p-5>rest", 0, false},
      {"Hi<p5m>rest", 0, false},
      {"Hi<p%s%n>rest", 0, false},  // the text is an argument, never the format
      {"Hi<p500", 0, false},        // unclosed
  };
  // The same text object runs through the cases without a stop in between. The first invalid case
  // thus starts over a running text and shows that a bad tag ends that one too.
  for (const auto& c : cases) {
    LogCapture log;
    show(c.text);
    EXPECT_EQ(shown.getCurrent(), "Hi") << c.text;
    EXPECT_FALSE(shown.isWaitingForAudio()) << c.text;
    if (c.valid) {
      EXPECT_TRUE(shown.isRunning()) << c.text;
      EXPECT_EQ(shown.getTimeToWait(), c.wait) << c.text;
      EXPECT_EQ(shown.getRemaining(), "rest") << c.text;
      EXPECT_TRUE(log.messages().empty()) << c.text << ": " << log.all();
    } else {
      EXPECT_FALSE(shown.isRunning()) << c.text;
      // The warning quotes the whole text and not just the bad tag. Comparing the full list also
      // proves that it is written once.
      EXPECT_EQ(log.messages(), std::vector<std::string>{kInvalid + c.text + "'"});
      EXPECT_TRUE(frame(shown).empty()) << c.text << ": a stopped text shows nothing";
    }
  }
}

TEST_F(DisplayTextTest, SegmentsFollowByTimeAndByClickUntilTheTextEnds) {
  show("Hello<p2>World");
  EXPECT_EQ(shown.getCurrent(), "Hello");
  // One millisecond short of the 2 s of the tag, so the next frame must still show Hello; the
  // further millisecond brings the change exactly at 2000.
  env.advance(1999);
  EXPECT_EQ(frame(shown).size(), 5u);
  EXPECT_EQ(shown.getCurrent(), "Hello");
  env.advance(1);
  EXPECT_EQ(frame(shown).size(), 5u);
  EXPECT_EQ(shown.getCurrent(), "World");
  // World has no tag after it, and such a segment gets -1, the same value as a plain p tag: no
  // time ends it, just skip.
  EXPECT_EQ(shown.getTimeToWait(), -1);
  env.advance(100000);
  frame(shown);
  EXPECT_EQ(shown.getCurrent(), "World") << "the last segment waits for a click";
  shown.skip();
  EXPECT_FALSE(shown.isRunning());
  EXPECT_TRUE(frame(shown).empty());

  // 200 ms a character, and a tag at the start makes a segment of 0 ms.
  show("Hi<pt>");
  env.advance(399);
  frame(shown);
  EXPECT_TRUE(shown.isRunning());
  env.advance(1);
  frame(shown);
  EXPECT_FALSE(shown.isRunning());
  show("<pt>go");
  EXPECT_EQ(shown.getCurrent(), "");
  EXPECT_EQ(frame(shown).size(), 2u) << "the first frame goes on to go";
  EXPECT_EQ(shown.getCurrent(), "go");
  // A text missing in the language ends at once.
  shown.startText(create(table::kTexts, heroRecord, kElemPersonTexts, "mute"), nullptr, letters, TPoint(0, 0),
                  controller.get(), false);
  EXPECT_FALSE(shown.isRunning());
}

TEST_F(DisplayTextTest, SpeechPlaysAtTheSpeechVolumeAndASegmentMayWaitForItsEnd) {
  const std::string file = folder.file("hello.wav");
  show("Hello<pa>World", file);
  // Speech starts with the text, before any frame is drawn: pan 0, the volume 70 set by the
  // fixture, not looped, kind 1.
  EXPECT_EQ(sounds->calls, std::vector<std::string>{"play " + file + " 0 70 once 1"});
  EXPECT_TRUE(shown.isWaitingForAudio());
  // A minute passes without effect, because this segment depends on isPlaying and not on the
  // clock.
  env.advance(60000);
  frame(shown);
  EXPECT_EQ(shown.getCurrent(), "Hello");
  sounds->finish(file);
  frame(shown);
  EXPECT_EQ(shown.getCurrent(), "World");
  shown.stop();
  // The stop is sent although the sound has already finished, and the file name is cleared with
  // it.
  EXPECT_EQ(sounds->calls.back(), "stop " + file);
  EXPECT_EQ(shown.getSoundFile(), "");

  // Without a sound manager no speech plays: the segment ends at the next
  // frame instead of waiting (or failing) on a missing manager.
  controller->useSoundManager(nullptr);
  show("Hello<pa>World", file);
  // The waiting state comes from the tag and the text's sound file, not from a manager being
  // there. It is the next frame that finds nothing playing and moves on.
  EXPECT_TRUE(shown.isWaitingForAudio());
  frame(shown);
  EXPECT_EQ(shown.getCurrent(), "World");
  shown.stop();
}

// Names are compared with their case, and of two values with the same name the first in the list
// counts. An unknown name becomes a question mark in single quotes, so the text still runs.
TEST_F(DisplayTextTest, ValueTagsShowTheValueOfThatExactName) {
  const TDataHandle coins = value("Coins", 12);
  const TDataHandle lower = value("coins", 5);
  const TDataHandle second = value("Coins", 7);
  const TDataHandle debt = value("Debt", -3);
  const struct {
    std::vector<TDataHandle> values;
    std::string text;
    std::string shown;
    bool closed;
  } cases[] = {
      {{coins}, "You have <v=Coins> coins.", "You have 12 coins.", true},
      {{}, "<v=Coins>", "'?'", true},
      {{lower}, "<v=Coins>", "'?'", true},
      {{coins, second}, "<v=Coins>", "12", true},
      {{second, coins}, "<v=Coins>", "7", true},
      {{coins, debt}, "<v=Coins><v=Debt>!", "12-3!", true},
      {{coins}, "<v=Coins> and <v=Coins", "12 and <v=Coins", false},
      {{coins}, "<v=", "<v=", false},
  };
  for (const auto& c : cases) {
    TDataList list;
    for (const TDataHandle& v : c.values) list.add(v);
    std::string text = c.text;
    // The text is changed in place and the result tells whether every tag was closed. On false the
    // tags before the unclosed one are already replaced, and the rest stays as it was written.
    EXPECT_EQ(substituteValueTags(text, list), c.closed) << c.text;
    EXPECT_EQ(text, c.shown) << c.text;
  }

  // A started text takes the game's Values in id order.
  show("<v=Coins> gold<p1s><v=Debt>");
  // Two values are called Coins, and the one created first, with 12, is shown rather than the 7.
  EXPECT_EQ(shown.getCurrent(), "12 gold");
  EXPECT_EQ(shown.getRemaining(), "-3");
  LogCapture log;
  show("<v=Coins> gold, <v=Debt");
  EXPECT_FALSE(shown.isRunning());
  // The quoted text already has its first value put in, so values are replaced before the warning
  // is made. The std::string is needed because two character pointers cannot be added.
  EXPECT_EQ(log.messages(), std::vector<std::string>{std::string(kInvalid) + "12 gold, <v=Debt'"});
}

// A pair of \r and \n in either order is one break, while \n\n is two and leaves an empty line. A
// break at the start gives an empty first line, but one at the end adds no line. Offsets are half
// the width: hijk is 4 x 6 = 24, so 12.
TEST_F(DisplayTextTest, ASegmentIsCutIntoLinesAtEachLineBreakWithHalfTheirWidths) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
    std::vector<int> offsets;
  } cases[] = {
      {"abc", {"abc"}, {9}},
      {"ab\r\ncd\n\ref\rg\nhijk", {"ab", "cd", "ef", "g", "hijk"}, {6, 6, 6, 3, 12}},
      {"a\r\n\r\nb", {"a", "", "b"}, {3, 0, 3}},
      {"a\n\nb", {"a", "", "b"}, {3, 0, 3}},
      {"abcd\n", {"abcd"}, {12}},
      {"\nab", {"", "ab"}, {0, 6}},
  };
  for (const auto& c : cases) {
    show(c.text);
    EXPECT_EQ(shown.getLines(), c.lines) << testing::PrintToString(c.text);
    EXPECT_EQ(shown.getLineOffsets(), c.offsets) << testing::PrintToString(c.text);
  }
}

// Sprite rectangles include their right and bottom edges: 300 to 339 has its centre at 319 after
// rounding down, and the top is 200 - 10 = 190. The centre keeps half the width, 12, from the
// sides of the view, hence 12 and 588, and the top stays at or above 400 - 10 = 390.
TEST_F(DisplayTextTest, ASpeakersTextStandsAboveItInsideTheVisibleArea) {
  // The view shows 600 x 400 of a 1200 x 800 world; "abcd" is 24 x 10.
  const struct {
    const char* what;
    TRect sprite;
    TPoint scroll;
    bool background;
    TPoint position;  // centre and top of the block
  } cases[] = {
      {"in the middle: centred above", TRect(300, 200, 339, 279), TPoint(0, 0), false, TPoint(319, 190)},
      {"at the left edge", TRect(0, 200, 19, 279), TPoint(0, 0), false, TPoint(12, 190)},
      {"at the right edge", TRect(590, 200, 599, 279), TPoint(0, 0), false, TPoint(588, 190)},
      {"below the view", TRect(300, 450, 339, 529), TPoint(0, 0), false, TPoint(319, 390)},
      {"at the top, more room to the left: beside on the left", TRect(300, 5, 339, 84), TPoint(0, 0), false,
       TPoint(288, 5)},
      {"at the top, equal room: beside on the right", TRect(280, 5, 320, 84), TPoint(0, 0), false, TPoint(332, 5)},
      {"at the top, above the scrolled view", TRect(300, 5, 339, 84), TPoint(0, 300), false, TPoint(288, 300)},
      {"left of the scrolled view", TRect(590, 200, 629, 279), TPoint(600, 0), false, TPoint(612, 190)},
      {"a background text keeps to the world, not the view", TRect(590, 200, 599, 279), TPoint(0, 0), true,
       TPoint(594, 190)},
  };
  // With the sprite's top at 5 the block would begin at -5, so it goes beside the sprite: 300 - 12
  // = 288 on the left, or 320 + 12 = 332 on the right. In the view scrolled to 300 its top is
  // moved down to 300, and in the view scrolled to 600 the centre is at least 612.
  for (const auto& c : cases) {
    controller->getScreen().setScrollX(static_cast<float>(c.scroll.x));
    controller->getScreen().setScrollY(static_cast<float>(c.scroll.y));
    auto speaker = standIn(c.sprite);
    TDisplayText text;
    // The empty font and the point (7, 7) are there to be overruled: the speaker supplies both
    // font and place.
    text.startText(saying("said", "abcd"), speaker.get(), TDataHandle(), TPoint(7, 7), controller.get(),
                   c.background);
    EXPECT_EQ(text.getFont(), letters) << c.what << ": the speaker's font";
    text.placeAboveSpeaker();
    EXPECT_EQ(text.getPosition(), c.position) << c.what;
    text.stop();
  }
}

TEST_F(DisplayTextTest, ASpeakersLinesAreDrawnCentredWithItsOpacityWhileItIsOnTheScreen) {
  auto speaker = standIn(TRect(300, 200, 339, 279));
  speaker->fadeTo(25, 0);
  // A fade over no time takes effect at once. The letters' opacity below is compared with this
  // value, so the test ends here if it is not reached.
  ASSERT_FLOAT_EQ(speaker->getAlpha(), 0.25f);
  TDisplayText text;
  text.startText(saying("said", "ab\r\nabcd"), speaker.get(), TDataHandle(), TPoint(), controller.get(), false);
  // 24 x 22 above the sprite: centre 319, top 178; lines 12 apart.
  EXPECT_EQ(frame(text), (std::vector<TRect>{TRect(313, 178, 318, 187), TRect(319, 178, 324, 187),
                                             TRect(307, 190, 312, 199), TRect(313, 190, 318, 199),
                                             TRect(319, 190, 324, 199), TRect(325, 190, 330, 199)}));
  for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) EXPECT_FLOAT_EQ(call.alpha, 0.25f);
  speaker->placeOnScreen(hall, TPoint(10, 10), -1);
  EXPECT_TRUE(frame(text).empty()) << "the speaker is on another screen";
  text.stop();
  // Stopping lets go of the speaker, so an ended text holds no pointer to a person who may be
  // destroyed before it.
  EXPECT_EQ(text.getSpeaker(), nullptr);
}

TEST_F(DisplayTextTest, APausedBackgroundTextKeepsItsRemainingTime) {
  auto text = std::make_unique<TDisplayText>(saying("sign", "Hello<p2>World"), nullptr, letters, TPoint(5, 5),
                                             controller.get(), true);
  // The constructor starts the text and lists it. The fixture's own text exists too but was not
  // started, so it is not in the list.
  EXPECT_EQ(gDisplayTexts, std::vector<TDisplayText*>{text.get()});
  env.advance(500);
  pauseAllTexts();
  env.advance(10000);
  EXPECT_TRUE(frame(*text).empty()) << "a paused text is not drawn";
  text->saveState();
  // The 10 s spent in the pause do not count, and the state can be saved while paused.
  EXPECT_EQ(text->getText().findSaveObject(table::kTextsSave).getInt(kElemTextTimeElapsed), 500);
  resumeAllTexts();
  EXPECT_FALSE(text->isPaused());
  // 500 ms before the pause and 1499 after it make 1999 of 2000, so Hello is due for one more
  // millisecond.
  env.advance(1499);
  frame(*text);
  EXPECT_EQ(text->getCurrent(), "Hello");
  env.advance(1);
  frame(*text);
  EXPECT_EQ(text->getCurrent(), "World");
  text->stop();
  text.reset();
  EXPECT_TRUE(gDisplayTexts.empty()) << "a text leaves the list with its end";
}

TEST_F(DisplayTextTest, ARunningTextIsSavedAndComesBackWhereItWas) {
  TDisplayText nothing;
  nothing.saveState();
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kTextsSave), 0) << "no Text, nothing saved";

  const TDataHandle greeting = saying("greet", "Hello<p2>World<p>Bye");
  TDisplayText said;
  said.startText(greeting, hero, TDataHandle(), TPoint(), controller.get(), false);
  env.advance(500);
  said.saveState();
  const TDataHandle save = greeting.findSaveObject(table::kTextsSave);
  ASSERT_FALSE(save.isEmpty());
  // The remaining text is saved with its tags uncut; the tag of the current segment is gone from
  // it because its time is saved separately.
  EXPECT_EQ(save.getString(kElemTextRemainingText), "World<p>Bye");
  EXPECT_EQ(save.getString(kElemTextCurrentText), "Hello");
  EXPECT_EQ(save.getInt(kElemTextTimeToWait), 2000);
  EXPECT_EQ(save.getInt(kElemTextTimeElapsed), 500);
  // The font was passed empty, so what is saved is the one found through the hero.
  EXPECT_EQ(save.getLinkTarget(kElemTextFont), letters);
  EXPECT_FALSE(save.getBool(kElemTextBackground));
  // The save links to the speaker's record. Loading has to find the person for it again through
  // the controller, which gives back the hero object.
  EXPECT_EQ(save.getLinkTarget(kElemTextSpeaker), heroRecord);
  EXPECT_TRUE(save.getBool(kElemTextActive));
  EXPECT_FALSE(save.getBool(kElemTextWaitForAudio));
  said.stop();

  // Another text runs; the restored one takes over where the saved one was.
  show("Other<p9>text");
  shown.loadState(greeting, controller.get());
  EXPECT_TRUE(shown.isRunning());
  EXPECT_EQ(shown.getSpeaker(), hero);
  EXPECT_EQ(shown.getCurrent(), "Hello");
  EXPECT_EQ(shown.getLines(), std::vector<std::string>{"Hello"});
  EXPECT_EQ(shown.getFont(), letters);
  // The saved 500 ms count on after loading: 1499 more make 1999, and the next millisecond ends
  // Hello.
  env.advance(1499);
  frame(shown);
  EXPECT_EQ(shown.getCurrent(), "Hello");
  env.advance(1);
  frame(shown);
  EXPECT_EQ(shown.getCurrent(), "World");

  // A Text never saved comes back as an ended text.
  shown.loadState(saying("never", "Hi"), controller.get());
  EXPECT_FALSE(shown.isRunning());
  EXPECT_EQ(shown.getCurrent(), "");
  EXPECT_EQ(shown.getSpeaker(), nullptr);
}

// The one valid pause tag comes first, so the unclosed ones are reached when Hello's second is
// over, and the warning comes then and not at the start. Unclosed value tags are found while the
// text starts, which is why that text does not run at all.
TEST_F(DisplayTextTest, AThousandUnclosedTagsShowWhatComesBeforeThemAndWarnOnce) {
  std::string pauses = "Hello<p1s>";
  std::string values = "Hello ";
  for (int i = 0; i < 1000; ++i) {
    pauses += "<p";
    values += "<v=";
  }
  LogCapture log;
  show(pauses);
  EXPECT_EQ(frame(shown).size(), 5u) << "Hello shows for its second";
  EXPECT_TRUE(log.messages().empty());
  env.advance(1000);
  EXPECT_TRUE(frame(shown).empty());
  EXPECT_FALSE(shown.isRunning());
  ASSERT_EQ(log.messages().size(), 1u);
  // rfind with position 0 can match just at the beginning, so this tests how the message starts
  // without spelling out its thousand tags.
  EXPECT_EQ(log.messages()[0].rfind(kInvalid, 0), 0u);

  log.clear();
  show(values);
  EXPECT_FALSE(shown.isRunning());
  EXPECT_EQ(log.messages().size(), 1u);
}

}  // namespace

namespace {

TEST_F(DisplayTextTest, ASpeakerTalksWhileItsTextRunsAndAgainAfterAMenuOrOnItsScreen) {
  // The outfit and its talk animation share the direction 270, so the hero has a talk animation
  // for the way the outfit faces.
  const TDataHandle look = outfit(heroRecord, {270});
  const TDataHandle talk = create(table::kAnimations, look, kElemOutfitTalkAnimations, "talk");
  talk.setInt(kElemAnimationDirection, 270);
  talk.setNamedSpriteList(kElemAnimationSprites, {wholePicture("/nowhere/talk.png", 10, 10, TPoint(0, 0))});
  hero->setOutfit(look);
  // The comparisons below mean something just when the hero is not talking yet, so the test ends
  // here otherwise.
  ASSERT_NE(hero->getAnimationMode(), kAnimationModeTalk);

  auto text = std::make_unique<TDisplayText>(saying("mutter", "Hmm"), hero, TDataHandle(), TPoint(), controller.get(),
                                             true);
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeTalk);
  pauseAllTexts();
  hero->stopTalkAnimation();  // a menu screen left the room
  resumeAllTexts();
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeTalk) << "resuming restarts the talk";

  hero->stopTalkAnimation();
  // The text is still running, but the restart is limited to speakers on the screen that is
  // passed.
  restartTalkAnimations(hall);
  EXPECT_NE(hero->getAnimationMode(), kAnimationModeTalk) << "the hero is not in the hall";
  restartTalkAnimations(room);
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeTalk);

  text->stop();
  // The end of the text ends the talk as well, without a call to stopTalkAnimation by the test.
  EXPECT_NE(hero->getAnimationMode(), kAnimationModeTalk);
  EXPECT_EQ(text->getSpeaker(), nullptr);
}

}  // namespace
