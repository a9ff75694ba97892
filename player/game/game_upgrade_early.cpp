// The upgrade of data older than version 25 that runs first: outlines,
// pictures and the standard command of the oldest data versions (below 25,
// 15, 17, 18, 20 and 22).
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/picture_reference.h"
#include "player/game/game_upgrade_helpers.h"
#include "player/game/game_upgrade_steps.h"
#include "player/game/table_ids.h"

namespace {

// The Point records of pointsField become the outline list polygonField;
// the records are deleted.
void pointsToPolygon(const TDataHandle& holder, int pointsField, int polygonField) {
  // Two lists are needed: pointRingsToPolygons takes the records out of the list it walks, while
  // this one keeps them for deletion.
  TDataList points;
  holder.getLinkList(pointsField, points);
  TDataList walked;
  walked.assign(points);
  std::vector<TPoint> polygon;
  pointRingsToPolygons(walked, polygon);
  // The outline is stored before the records go, as they are its source.
  holder.setPointList(polygonField, polygon);
  for (const TDataListEntry& entry : points.entries()) {
    if (!entry.handle.isEmpty()) entry.handle.deleteObject();
  }
}

}  // namespace

// Besides converting outlines, this gives each button its two sprites. upgradeButtonImages writes
// into them, which is why this step with bound 25 stands ahead of the one with bound 15.
void upgradeBorderPoints(const TUpgradeContext& context) {
  context.forEach(table::kScreens, [](const TDataHandle& screen) {
    pointsToPolygon(screen, kElemScreenBorders, kElemScreenBorderPoints);
  });
  context.forEach(table::kObjects, [](const TDataHandle& object) {
    pointsToPolygon(object, kElemObjectAreaPolygon, kElemObjectPolygon);
  });
  context.forEach(table::kButtons, [&context](const TDataHandle& button) {
    context.createChild(table::kSprites, button, kElemButtonActiveSprite);
    context.createChild(table::kSprites, button, kElemButtonInActiveSprite);
  });
}

void upgradeButtonImages(const TUpgradeContext& context) {
  context.forEach(table::kButtons, [](const TDataHandle& button) {
    std::vector<TMotiv> images;
    // The conversion is defined for exactly two images, the first for the active and the second
    // for the inactive state. With any other count the button stays as it is.
    if (button.getMotivList(kElemButtonImages, images) != 2) return;
    button.getLink(kElemButtonActiveSprite).setMotiv(kElemSpriteMotiv, images[0]);
    button.getLink(kElemButtonInActiveSprite).setMotiv(kElemSpriteMotiv, images[1]);
    // The pictures now live in the sprites, so the old list is emptied.
    button.setMotivList(kElemButtonImages, {});
  });
}

void upgradeAreaCenters(const TUpgradeContext& context) {
  context.forEach(table::kObjects, [](const TDataHandle& object) {
    // An area center of (0, 0) is replaced by (-1, -1); other centers are kept.
    if (object.getPoint(kElemObjectAreaCenter) == TPoint(0, 0)) object.setPoint(kElemObjectAreaCenter, TPoint(-1, -1));
  });
  const TDataHandle& game = context.game();
  // A delay other than -1 ends the whole step, so the screen settings below are left alone too.
  // With -1 the delay becomes 300 and each screen gets a visible bag and no scrolling.
  if (game.getInt(kElemGameFadeDelay) != -1) return;
  game.setInt(kElemGameFadeDelay, 300);
  context.forEach(table::kScreens, [](const TDataHandle& screen) {
    screen.setBool(kElemScreenBagVisible, true);
    screen.setBool(kElemScreenScroll, false);
  });
}

// Moves pictures from the old TMotiv fields to named sprites. It has to follow
// upgradeButtonImages, because the SpriteMotiv set there is read here and becomes the SpriteSprite
// that later steps use.
void upgradeNamedSprites(const TUpgradeContext& context) {
  context.forEach(table::kCursors, [](const TDataHandle& cursor) {
    cursor.setPoint(kElemCursorHotspot, TPoint(0, 0));
    motivListToNamedSprites(cursor, kElemCursorImagesActive, kElemCursorSpritesActive);
    motivListToNamedSprites(cursor, kElemCursorImagesInActive, kElemCursorSpritesInActive);
  });
  context.forEach(table::kAnimations, [](const TDataHandle& animation) {
    motivListToNamedSprites(animation, kElemAnimationParts, kElemAnimationSprites);
  });
  // For fields with a single picture; lists go through motivListToNamedSprites, which also names
  // the entries.
  const auto pictureToSprite = [](const TDataHandle& object, int pictureField, int spriteField) {
    object.setNamedSprite(spriteField, TNamedSprite(object.getMotiv(pictureField)));
  };
  context.forEach(table::kScreens, [&](const TDataHandle& screen) {
    pictureToSprite(screen, kElemBackgroundImage, kElemScreenSprite);
  });
  context.forEach(table::kBags, [&](const TDataHandle& bag) { pictureToSprite(bag, kElemBagBackground, kElemBagSprite); });
  context.forEach(table::kSprites, [&](const TDataHandle& sprite) {
    pictureToSprite(sprite, kElemSpriteMotiv, kElemSpriteSprite);
  });
}

// Replaces the game's standard cursor by a button that carries this cursor. Later steps reach both
// through the StandardCommand link.
void upgradeStandardCommand(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  const TDataHandle bag = game.getLink(kElemCurrentBag);
  // Without a bag the button is made without a parent: the persons' dialog
  // cursor and the menu screens' cursor are still taken from it.
  const int field = bag.isEmpty() ? -1 : kElemBagButtons;
  const TDataHandle command = context.createChild(table::kButtons, bag, field, "standardCommand");
  game.setLink(kElemStandardCommand, command);
  command.setLink(kElemButtonCursor, game.getLink(kElemStandardCursor));
  command.setInt(kElemButtonAction, 3);
}

// Needs the button from upgradeStandardCommand, or the one already stored in data of version 20 or
// 21. It must also run before upgradeActionTypes, which gives execution type 7 to actions on menu
// screens: run afterwards, this step would turn those back into 6.
void upgradeCommandActions(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  const TDataHandle command = game.getLink(kElemStandardCommand);
  context.forEach(table::kActions, [&command](const TDataHandle& action) {
    if (action.getInt(kElemActionExecutionType) != 7) return;
    action.setInt(kElemActionExecutionType, 6);
    action.setLink(kElemActionCommand, command);
  });
  game.setInt(kElemGameScrollSpeed, 300);
  // upgradePersons later copies this speed into the person's outfit.
  context.forEach(table::kPersons, [](const TDataHandle& person) { person.setInt(kElemPersonSpeed, 300); });
}
