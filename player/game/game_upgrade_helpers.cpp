/*
 * Converts picture lists and point rings to their newer forms, replaces text, and derives an
 * object's center and order from its picture. The upgrade steps call these functions on one object
 * at a time; setObjectOrderFromCenter reads what updateObjectCenter has stored, so the center
 * comes first.
 */
#include "player/game/game_upgrade_helpers.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/picture_reference.h"
#include "player/scene/point_ring.h"

namespace {
const TPoint kPolygonSeparator(-10000, -10000);
}  // namespace

void motivListToNamedSprites(const TDataHandle& object, int sourceField, int targetField) {
  std::vector<TMotiv> pictures;
  object.getMotivList(sourceField, pictures);
  std::vector<TNamedSprite> sprites;
  sprites.reserve(pictures.size());
  // Counts moving pictures alone: standing, moving, moving gives "Standbild", "Bewegungsstufe 1",
  // "Bewegungsstufe 2".
  int moving = 0;
  for (const TMotiv& picture : pictures) {
    TNamedSprite sprite(picture);
    sprite.setName(picture.isStanding() ? std::string("Standbild") : "Bewegungsstufe " + std::to_string(++moving));
    sprites.push_back(sprite);
  }
  object.setNamedSpriteList(targetField, sprites);
}

void pointRingsToPolygons(TDataList& points, std::vector<TPoint>& out) {
  out.clear();
  std::vector<TPoint> ring;
  while (buildPolygonFromPoints(points, ring)) {
    // Rings of 4, 2 and 3 points give 4 + 1 + 3 + 1 = 9 entries, the pair being skipped without a
    // separator.
    if (ring.size() < 3) continue;
    out.insert(out.end(), ring.begin(), ring.end());
    out.push_back(kPolygonSeparator);
  }
}

std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& replacement) {
  // An empty pattern would match at every position without moving on, and the loop below would not
  // end.
  if (pattern.empty()) return text;
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
    result.append(text, from, at - from);
    result += replacement;
    // Continues behind the match in the source text, so inserted text is not searched again: "aaa"
    // with "aa" replaced by "b" gives "ba".
    from = at + pattern.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

void updateObjectCenter(const TDataHandle& object) {
  TMotiv picture;
  bool found = false;
  const TDataHandle& sprite = object.getLink(kElemObjectSprite);
  if (!sprite.isEmpty()) {
    picture = sprite.getNamedSprite(kElemSpriteSprite);
    found = true;
  } else {
    TDataList animations;
    object.getLinkList(kElemObjectAnimations, animations);
    std::vector<TNamedSprite> frames;
    for (const TDataListEntry& entry : animations.entries()) {
      if (entry.handle.getNamedSpriteList(kElemAnimationSprites, frames) > 0) {
        picture = frames.front();
        found = true;
        break;
      }
    }
  }
  // A bottom of 80 and a y position of 200 give 280. Without a picture the stored center is kept.
  if (found) object.setInt(kElemObjectCenter, picture.getRect().bottom + picture.getPosition().y);
}

void setObjectOrderFromCenter(const TDataHandle& object) { object.setOrder(object.getInt(kElemObjectCenter)); }
