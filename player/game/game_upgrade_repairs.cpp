// The repairs that run on every load of game data, whatever its version.
#include <cmath>
#include <cstdint>
#include <string>

#include "player/data/data_value.h"
#include "player/data/game_element_ids.h"
#include "player/files/log.h"
#include "player/files/picture_reference.h"
#include "player/game/game_upgrade_helpers.h"
#include "player/game/game_upgrade_steps.h"
#include "player/game/languages.h"
#include "player/game/animation_sprites.h"
#include "player/game/table_ids.h"

namespace {

constexpr int kFarthest = 65000;

// Blanks and line feeds at the end go; the first character always stays.
bool endsInBlank(const std::string& text) {
  return text.size() > 1 && (text.back() == ' ' || text.back() == '\n');
}

std::string trimTextEnd(std::string text) {
  size_t end = text.size();
  while (end > 1 && (text[end - 1] == ' ' || text[end - 1] == '\n')) --end;
  text.resize(end);
  return text;
}

// A TextLanguage's text without break tags and blanks at the end.  Most
// texts have neither and are only read.
void repairText(const TDataHandle& entry) {
  const std::string* text = entry.getData(kElemTextLanguageText).peek<std::string>();
  if (!text) {
    // No text field (logged when read): setting one logs as well.
    entry.setString(kElemTextLanguageText, std::string());
    return;
  }
  if (text->find("<br>") == std::string::npos && !endsInBlank(*text)) return;
  entry.setString(kElemTextLanguageText, trimTextEnd(replaceAll(*text, "<br>", "\n")));
}

// The distance the old editor measured, one added to each difference;
// in 64 bits, so that far-apart points do not overflow.
int64_t biasedDistance(const TPoint& point, const TPoint& center) {
  const int64_t dx = int64_t{point.x} - center.x + 1;
  const int64_t dy = int64_t{point.y} - center.y + 1;
  return static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// The position of the screen's Point nearest to the centre; the first by
// order wins a tie.  (-1, -1) without Points.
TPoint nearestPointPosition(const TDataHandle& screen, const TPoint& center) {
  TPoint best(-1, -1);
  int64_t bestDistance = kFarthest;
  TUpgradeContext::forEachLink(screen, kElemScreenPoints, kSortByOrder, [&](const TDataHandle& point) {
    const TPoint& position = point.getPoint(kElemPointPosition);
    const int64_t distance = biasedDistance(position, center);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = position;
    }
  });
  return best;
}

void repairTexts(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  game.setString(kElemAbout, replaceAll(game.getString(kElemAbout), "<br>", "\n"));
  context.forEach(table::kTextLanguages, repairText);
}

void repairObjects(const TUpgradeContext& context) {
  context.forEach(table::kObjects, [](const TDataHandle& object) {
    const TDataHandle sprite = object.getLink(kElemObjectSprite);
    if (!sprite.isEmpty() && sprite.getNamedSprite(kElemSpriteSprite).isEmpty()) sprite.deleteObject();
    if (object.getBool(kElemObjectIsFixture) || !(object.getPoint(kElemObjectPosition) == TPoint(-1, -1))) return;
    object.setPoint(kElemObjectPosition,
                    nearestPointPosition(object.getParent(), object.getPoint(kElemObjectAreaCenter)));
  });
}

void repairMirroredAnimations(const TUpgradeContext& context) {
  context.forEach(table::kAnimations, [&context](const TDataHandle& animation) {
    const TDataHandle source = animation.getLink(kElemAnimationMirror);
    // One that mirrors itself would copy over what it reads.
    if (source.isEmpty() || source == animation) return;
    if (animation.getParentField() == kElemOutfitWalkAnimations) return;
    const int direction = animation.getInt(kElemAnimationDirection);
    context.document().copyGroupFrom(animation, source);
    animation.setInt(kElemAnimationDirection, direction);
    centerAnimationSprites(animation, true);
  });
}

void repairDialogActions(const TUpgradeContext& context) {
  context.forEach(table::kDialogParts, [&context](const TDataHandle& dialogPart) {
    TDataHandle action = dialogPart.getLink(kElemDialogPartAction);
    if (action.isEmpty()) action = context.createChild(table::kActions, dialogPart, kElemDialogPartAction);
    if (action.getListSize(kElemActionActionParts) == 0) {
      context.createChild(table::kActionParts, action, kElemActionActionParts);
    }
  });
}

}  // namespace

bool repairGameData(const TUpgradeContext& context) {
  repairTexts(context);
  repairObjects(context);
  context.forEach(table::kValues, [](const TDataHandle& value) {
    if (value.getBool(kElemValueRandom)) {
      randomizeValue(value, value.getInt(kElemValueRandomMin), value.getInt(kElemValueRandomMax));
    }
  });
  repairMirroredAnimations(context);
  repairDialogActions(context);
  if (context.document().getObjectCount(table::kScreens) > 0 &&
      context.game().getLink(kElemGameFirstPerson).isEmpty()) {
    logLine("The game must have one person activated as first person in the game settings.");
    return false;
  }
  return true;
}
