#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/random.h"
#include "player/data/game_element_ids.h"
#include "player/game/language_table.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "tests/game/game_document.h"

namespace {

class TextLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCurrentLanguageForTests();
    TDataList languages;
    document.getRoot().getLinks(kElemGameLanguages, kSortByOrder, languages);
    german = languages.at(0);
    english = document.create(table::kLanguages, document.getRoot(), kElemGameLanguages);
    text = document.create(table::kTexts, document.getRoot(), kElemGameTexts);
  }
  void TearDown() override { resetCurrentLanguageForTests(); }

  TDataHandle addEntry(const std::string& name, const TDataHandle& language, const std::string& content) {
    const TDataHandle entry = document.create(table::kTextLanguages, text, kElemTextAll);
    entry.setName(name);
    entry.setLink(kElemTextLanguageLanguage, language);
    entry.setString(kElemTextLanguageText, content);
    return entry;
  }

  TGameTestDocument document;
  TDataHandle german;
  TDataHandle english;
  TDataHandle text;
};

TEST_F(TextLookup, NoLanguageChosenReadsEveryTextAsEmpty) {
  addEntry("a", german, "Hallo");
  EXPECT_EQ(getCurrentLanguageId(), -1);
  EXPECT_TRUE(findTextLanguage(text).isEmpty());
  EXPECT_EQ(getLanguageText(text), "");
}

TEST_F(TextLookup, FindsTheEntryOfTheCurrentLanguageWithoutFallback) {
  addEntry("a", german, "Hallo");
  setCurrentLanguage(german);
  EXPECT_EQ(getCurrentLanguageId(), german.getKey().objectId);
  EXPECT_EQ(getLanguageText(text), "Hallo");

  setCurrentLanguage(english);
  EXPECT_EQ(getLanguageText(text), "") << "a text missing in the current language shows nothing";
  setCurrentLanguage(TDataHandle());
  EXPECT_EQ(getCurrentLanguageId(), english.getKey().objectId);
  EXPECT_EQ(getLanguageText(TDataHandle()), "");
}

TEST_F(TextLookup, OfTwoEntriesInOneLanguageTheFirstByNameIgnoringCaseWins) {
  addEntry("beta", english, "second");
  addEntry("Zeta", english, "last");
  addEntry("ALPHA", english, "first");
  setCurrentLanguage(english);
  EXPECT_EQ(getLanguageText(text), "first");
}

TEST_F(TextLookup, SoundIsTheSpeechFilesFullPath) {
  const TDataHandle entry = addEntry("a", german, "Hallo");
  setCurrentLanguage(german);
  std::string shown = "old";
  std::string sound = "old";
  getLanguageTextAndSound(text, shown, sound);
  EXPECT_EQ(shown, "Hallo");
  EXPECT_EQ(sound, "");

  const TFilePath speech("/games/demo/speech/hallo.wav");
  entry.setPath(kElemTextLanguageSound, speech);
  getLanguageTextAndSound(text, shown, sound);
  EXPECT_EQ(sound, speech.getFullText());

  setCurrentLanguage(english);
  getLanguageTextAndSound(text, shown, sound);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(sound, "");
}

TEST_F(TextLookup, TheLastLanguageOfAGameCannotBeDeleted) {
  std::string message;
  EXPECT_FALSE(deleteCheckLanguage(&english, &message));
  EXPECT_EQ(message, "");
  document.deleteObject(english);
  EXPECT_TRUE(deleteCheckLanguage(&german, &message));
  EXPECT_EQ(message, "MFORBLAN");
}

TEST(RandomizeValue, StoresANumberBetweenTheBoundsForAnyRange) {
  TGameTestDocument document;
  const TDataHandle value = document.create(table::kValues, TDataHandle(), -1);
  // With the generator seeded with 1, the first number drawn is 41.
  const struct {
    int min;
    int max;
    int expected;
  } cases[] = {
      {3, 3, 3},
      {1, 6, 6},
      {0, kRandomMax, 41},
      {-5, -2, -4},
      {-100, 100, -59},
      {6, 1, 6},                    // bounds the wrong way round are swapped
      {5, 4, 5},                    // where max - min + 1 would be 0
      {INT_MIN, INT_MAX, INT_MIN + 41},  // a span no int can hold
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN, INT_MIN},
  };
  for (const auto& c : cases) {
    resetRandomForTests();
    randomizeValue(value, c.min, c.max);
    EXPECT_EQ(value.getInt(kElemValueInt), c.expected) << c.min << ".." << c.max;
  }

  resetRandomForTests();
  std::set<int> seen;
  for (int i = 0; i < 600; ++i) {
    randomizeValue(value, 1, 6);
    seen.insert(value.getInt(kElemValueInt));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
  resetRandomForTests();
}

}  // namespace
