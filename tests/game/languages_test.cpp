/*
 * Checks how a text finds its content in the current language, when a language may be deleted, and
 * which numbers randomizeValue stores. The lookup tests share a fixture with two languages and one
 * text without entries; they add entries, pick a language and read back. The current language
 * lives outside the document, so it is reset around each test. The random test reseeds the
 * generator before each fixed range, which makes the stored numbers exact.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
    // A new test document already holds one language, so at(0) is valid here.
    TDataList languages;
    document.getRoot().getLinks(kElemGameLanguages, kSortByOrder, languages);
    german = languages.at(0);
    english = document.create(table::kLanguages, document.getRoot(), kElemGameLanguages);
    text = document.create(table::kTexts, document.getRoot(), kElemGameTexts);
  }
  void TearDown() override { resetCurrentLanguageForTests(); }

  // The link decides the entry's language; the name decides its place among entries of the same
  // language.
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
  // An empty handle is ignored: english stays the current language.
  setCurrentLanguage(TDataHandle());
  EXPECT_EQ(getCurrentLanguageId(), english.getKey().objectId);
  EXPECT_EQ(getLanguageText(TDataHandle()), "");
}

TEST_F(TextLookup, OfTwoEntriesInOneLanguageTheFirstByNameIgnoringCaseWins) {
  addEntry("beta", english, "second");
  addEntry("Zeta", english, "last");
  // Created last, yet found first: the order goes by name, not by creation.
  addEntry("ALPHA", english, "first");
  setCurrentLanguage(english);
  EXPECT_EQ(getLanguageText(text), "first");
}

TEST_F(TextLookup, SoundIsTheSpeechFilesFullPath) {
  const TDataHandle entry = addEntry("a", german, "Hallo");
  setCurrentLanguage(german);
  // Both start with a leftover value, so an output left unwritten would show.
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
  // True means that deletion is refused. With two languages the check returns false and leaves
  // message alone; once english is gone, german is the last.
  EXPECT_FALSE(deleteCheckLanguage(&english, &message));
  EXPECT_EQ(message, "");
  document.deleteObject(english);
  EXPECT_TRUE(deleteCheckLanguage(&german, &message));
  EXPECT_EQ(message, "MFORBLAN");
}

TEST(RandomizeValue, StoresMinPlusTheRemainderOfTheDrawnNumberForAnyRange) {
  TGameTestDocument document;
  const TDataHandle value = document.create(table::kValues, TDataHandle(), -1);
  // Seeded with 1 the generator draws 41, 18467, 6334 and 26500.
  const struct {
    int min;
    int max;
    // One number per draw: min + draw % (max - min + 1). For 1..6 the divisor is 6, and 41 % 6 = 5
    // gives 6. For 10..5 it is -4, and 18467 % -4 = 3 gives 13. Results above INT_MAX are held
    // there: from INT_MAX - 7 with divisor -9, 18467 leaves 8, one too many.
    std::vector<int> expected;
  } cases[] = {
      {3, 3, {3, 3, 3, 3}},
      {1, 6, {6, 6, 5, 5}},
      {-5, -2, {-4, -2, -3, -5}},
      {0, kRandomMax, {41, 18467, 6334, 26500}},
      // Reversed ranges draw upward from min: the remainder by a negative
      // divisor keeps the sign of the drawn number.
      {10, 5, {11, 13, 12, 10}},
      {6, 1, {7, 9, 8, 6}},
      {-2, -10, {4, -1, 4, 3}},
      {100, -100, {141, 259, 265, 133}},
      {3, 1, {3, 3, 3, 3}},
      // Spans and results no int can hold.
      {INT_MIN, INT_MAX, {INT_MIN + 41, INT_MIN + 18467, INT_MIN + 6334, INT_MIN + 26500}},
      {INT_MAX - 7, INT_MAX - 17, {INT_MAX - 2, INT_MAX, INT_MAX, INT_MAX - 3}},
      {INT_MAX, INT_MIN, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
      {INT_MAX, INT_MAX, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
      {INT_MIN, INT_MIN, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}},
  };
  for (const auto& c : cases) {
    seedRandom(1);
    std::vector<int> stored;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      randomizeValue(value, c.min, c.max);
      stored.push_back(value.getInt(kElemValueInt));
    }
    EXPECT_EQ(stored, c.expected) << c.min << ".." << c.max;
  }

  // max one below min leaves nothing to divide by: the value stays.
  for (const auto& [min, max] : {std::pair{5, 4}, std::pair{0, -1}, std::pair{INT_MIN + 1, INT_MIN}}) {
    // A mark that shows whether anything was stored. For 5..4 the divisor would be 4 - 5 + 1 = 0.
    value.setInt(kElemValueInt, 77);
    EXPECT_FALSE(randomizeValue(value, min, max)) << min << ".." << max;
    EXPECT_EQ(value.getInt(kElemValueInt), 77);
  }
  EXPECT_TRUE(randomizeValue(value, 10, 5));

  resetRandomForTests();
  std::set<int> seen;
  // Six hundred draws make it practically impossible for one of six evenly drawn values to be
  // missing.
  for (int i = 0; i < 600; ++i) {
    randomizeValue(value, 1, 6);
    seen.insert(value.getInt(kElemValueInt));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
  resetRandomForTests();
}

}  // namespace
