#include "player/game/languages.h"

#include <cstdint>
#include <utility>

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

void randomizeValue(const TDataHandle& value, int min, int max) {
  if (max < min) std::swap(min, max);
  // Wide enough for the span of any two ints, which an int cannot hold.
  const int64_t span = static_cast<int64_t>(max) - min + 1;
  const int64_t drawn = randomNumber() % span;
  value.setInt(kElemValueInt, static_cast<int>(min + drawn));
}
