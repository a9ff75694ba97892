#include "player/game/languages.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "player/data/data_list.h"
#include "player/files/random.h"
#include "player/data/game_element_ids.h"

int gCurrentLanguageId = -1;

void setCurrentLanguage(const TDataHandle& language) {
  if (language.isEmpty()) return;
  gCurrentLanguageId = language.getKey().objectId;
}

int getCurrentLanguageId() { return gCurrentLanguageId; }

void resetCurrentLanguageForTests() { gCurrentLanguageId = -1; }

TDataHandle findTextLanguage(const TDataHandle& text) {
  if (text.isEmpty() || gCurrentLanguageId == -1) return TDataHandle();
  TDataList entries;
  text.getLinks(kElemTextAll, kSortByName, entries);
  for (entries.rewind(); !entries.atEnd(); entries.next()) {
    const TDataHandle& entry = entries.current();
    const TDataHandle& language = entry.getLink(kElemTextLanguageLanguage);
    if (!language.isEmpty() && language.getKey().objectId == gCurrentLanguageId) return entry;
  }
  return TDataHandle();
}

std::string getLanguageText(const TDataHandle& text) {
  const TDataHandle entry = findTextLanguage(text);
  return entry.isEmpty() ? std::string() : entry.getString(kElemTextLanguageText);
}

void getLanguageTextAndSound(const TDataHandle& text, std::string& textOut, std::string& soundOut) {
  textOut.clear();
  soundOut.clear();
  const TDataHandle entry = findTextLanguage(text);
  if (entry.isEmpty()) return;
  textOut = entry.getString(kElemTextLanguageText);
  const TFilePath& sound = entry.getPath(kElemTextLanguageSound);
  if (!sound.getFileName().empty()) soundOut = sound.getFullText();
}

bool randomizeValue(const TDataHandle& value, int min, int max) {
  // A reversed range is kept as the game data gives it: the remainder of a
  // positive number by a negative divisor is positive, so min 10 and max 5
  // give 10 to 13.  The span is wide enough for any two ints.
  const int64_t span = static_cast<int64_t>(max) - min + 1;
  if (span == 0) return false;
  const int64_t drawn = randomNumber() % span;
  // Only a reversed range can reach past the largest int.
  const int64_t result = std::min<int64_t>(min + drawn, std::numeric_limits<int>::max());
  value.setInt(kElemValueInt, static_cast<int>(result));
  return true;
}
