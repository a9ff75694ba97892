/*
 * Reads a few values from Screen records through their links, without changing them. Missing data
 * yields an empty text, an empty sprite or -1 coordinates, so callers need no checks of their own
 * beforehand.
 */
#include "player/scene/screen_records.h"

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/languages.h"

std::string screenDisplayName(const TDataHandle& screen) {
  if (screen.isEmpty()) return std::string();
  return getLanguageText(screen.getLink(kElemScreenName));
}

TRect screenRectFromPoints(const TDataHandle& screen) {
  TDataList points;
  screen.getLinks(kElemScreenPoints, kSortByOrder, points);
  const TPoint missing(-1, -1);
  // With a single point at (10, 20) the result is (10, 20, -1, -1).
  const TPoint first = points.size() > 0 ? points.at(0).getPoint(kElemPointPosition) : missing;
  const TPoint second = points.size() > 1 ? points.at(1).getPoint(kElemPointPosition) : missing;
  return TRect(first.x, first.y, second.x, second.y);
}

TNamedSprite loadingScreenSprite(const TDataHandle& screen) {
  // The document is checked first because its root is needed to tell whether this is the loading
  // screen.
  if (screen.isEmpty() || !screen.getDocument()) return TNamedSprite();
  if (screen.getDocument()->getRoot().getLink(kElemLoadingScreen) != screen) return TNamedSprite();
  TDataList objects;
  screen.getLinks(kElemScreenObjects, kSortByOrder, objects);
  if (objects.size() == 0) return TNamedSprite();
  return objects.at(0).getLink(kElemObjectSprite).getNamedSprite(kElemSpriteSprite);
}
