// The upgrade of data older than versions 24 to 57: the changes that those
// versions made, from object positions to the inactive dialog font.
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/picture_reference.h"
#include "player/files/random.h"
#include "player/game/game_upgrade_steps.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/scene/button_helpers.h"
#include "player/scene/screen_records.h"

namespace {

// Every ActionPart with the command gets the other one.
void renameCommand(const TUpgradeContext& context, int from, int to) {
  // The walk visits each part once, so a part that has just been renamed is not tested again, even
  // if its new command is also looked for by a later step.
  context.forEach(table::kActionParts, [from, to](const TDataHandle& part) {
    if (part.getInt(kElemActionPartCommand) == from) part.setInt(kElemActionPartCommand, to);
  });
}

// Puts the linked objects into a list in their present order before it is renumbered, so their
// sequence carries over to the new numbers.
void renumberByOrder(const TDataHandle& holder, int fieldId) {
  TDataList list;
  holder.getLinks(fieldId, kSortByOrder, list);
  list.renumber();
}

// All four sides must hold the value: (-1, -1, -1, 5) counts as set. Callers test for -1 and, with
// buttons, also for 0.
bool isUnsetRect(const TRect& rect, int value) {
  return rect.left == value && rect.top == value && rect.right == value && rect.bottom == value;
}

// The corners run around the rectangle from the top left, and the first is not repeated at the
// end: left 10, top 20, right 50, bottom 60 gives (10, 20), (50, 20), (50, 60), (10, 60).
std::vector<TPoint> rectOutline(const TRect& rect) {
  return {TPoint(rect.left, rect.top), TPoint(rect.right, rect.top), TPoint(rect.right, rect.bottom),
          TPoint(rect.left, rect.bottom)};
}

void setOnGame(const TUpgradeContext& context, std::initializer_list<std::pair<int, int>> values) {
  for (const auto& [field, value] : values) context.game().setInt(field, value);
}

}  // namespace

void upgradePositions(const TUpgradeContext& context) {
  // This pass has to come before the one over the objects: it turns the move flag on everywhere,
  // and the next turns it off again for animations in an object's animation list. In the opposite
  // order all of them would end up moving.
  context.forEach(table::kAnimations, [](const TDataHandle& animation) {
    animation.setBool(kElemAnimationMove, true);
    if (animation.getInt(kElemAnimationNumberOfLoops) == -1) animation.setInt(kElemAnimationNumberOfLoops, 0);
  });
  context.forEach(table::kObjects, [](const TDataHandle& object) {
    const TDataHandle& point = object.getLink(kElemObjectPoint);
    // tableOf gives -1 for an empty link, so an object without a Point keeps the position it has.
    // For one still at (-1, -1) that is not a fixture, repairObjects later looks for the nearest
    // Point of its screen.
    if (tableOf(point) == table::kPoints) object.setPoint(kElemObjectPosition, point.getPoint(kElemPointPosition));
    TUpgradeContext::forEachLink(object, kElemObjectAnimations, kSortByOrder, [](const TDataHandle& animation) {
      animation.setBool(kElemAnimationMove, false);
    });
  });
  context.forEach(table::kButtons, [](const TDataHandle& button) {
    if (button.getInt(kElemButtonAction) != 3) return;
    button.setInt(kElemButtonType, 0);
    button.setInt(kElemButtonUse, 2);
  });
}

// Relies on the two Sprites that upgradeBorderPoints gives to buttons of versions below 25, since
// the pictures are written through the links to them. A picture with an empty path is skipped, so
// that it does not replace what the Sprite already holds.
void upgradeButtonSprites(const TUpgradeContext& context) {
  context.forEach(table::kButtons, [](const TDataHandle& button) {
    const TNamedSprite& active = button.getNamedSprite(kElemButtonSpriteActive);
    if (!active.getPath().isEmpty()) button.getLink(kElemButtonActiveSprite).setNamedSprite(kElemSpriteSprite, active);
    const TNamedSprite& inactive = button.getNamedSprite(kElemButtonSpriteInActive);
    if (!inactive.getPath().isEmpty()) {
      button.getLink(kElemButtonInActiveSprite).setNamedSprite(kElemSpriteSprite, inactive);
    }
  });
}

void upgradeFixturesAndLoading(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  const TDataHandle fixtureScreen = game.getLink(kElemFixtureScreen);
  if (!fixtureScreen.isEmpty()) {
    // The walk goes over a snapshot of the links, so moving objects out of the screen does not
    // disturb it. They must all have left for the Game before the screen is deleted.
    TUpgradeContext::forEachLink(fixtureScreen, kElemScreenObjects, kSortByOrder, [&](const TDataHandle& object) {
      object.setBool(kElemObjectIsFixture, true);
      context.moveInto(object, game, kElemGameFixtures);
    });
    if (!fixtureScreen.isEmpty()) fixtureScreen.deleteObject();
  }
  const TDataHandle loadingScreen = game.getLink(kElemLoadingScreen);
  // The Loading is created whether or not the game links a loading screen.
  const TDataHandle loading = context.createChild(table::kLoadings, game, kElemGameLoading);
  // The picture, status bar, music and cover flag are all taken from the loading screen, so its
  // deletion has to stay behind the last of these reads.
  const TNamedSprite& sprite = loadingScreen.getNamedSprite(kElemScreenSprite);
  loading.setNamedSprite(kElemLoadingSprite, sprite);
  loading.setNamedSprite(kElemLoadingStatusSprite, loadingScreenSprite(loadingScreen));
  loading.setRect(kElemLoadingStatusBar, screenRectFromPoints(loadingScreen));
  loading.setPath(kElemLoadingMusic, loadingScreen.getPath(kElemBackgroundMusic));
  // The cover flag comes from the name of the screen's picture: only the exact name "hide" turns
  // it on.
  loading.setBool(kElemLoadingStatusCover, sprite.getName() == "hide");
  if (!loadingScreen.isEmpty()) loadingScreen.deleteObject();
  // Comes last, when the fixtures and the loading data have been taken out: each screen that is
  // not the Game's own child in the screen links is deleted.
  context.forEach(table::kScreens, [&game](const TDataHandle& screen) {
    if (!isChildIn(screen, game, kElemScreenLinks)) screen.deleteObject();
  });
}

void upgradeStandingSprites(const TUpgradeContext& context) {
  renameCommand(context, 20, 21);
  context.forEach(table::kAnimations, [](const TDataHandle& animation) {
    std::vector<TNamedSprite> sprites;
    animation.getNamedSpriteList(kElemAnimationSprites, sprites);
    // Only the first standing picture is taken out; any further ones stay in the list. It is
    // copied to its own field before the erase, and the loop must end there because erasing
    // invalidates the iterator.
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
      if (!it->isStanding()) continue;
      animation.setNamedSprite(kElemAnimationStandingSprite, *it);
      sprites.erase(it);
      animation.setNamedSpriteList(kElemAnimationSprites, sprites);
      break;
    }
  });
  context.forEach(table::kObjects, [](const TDataHandle& object) {
    const TRect area = object.getRect(kElemObjectArea);
    // An outline that already exists wins over the area, and an unset area yields no outline.
    if (object.getListSize(kElemObjectPolygon) == 0 && !isUnsetRect(area, -1)) {
      std::vector<TPoint> polygon = rectOutline(area);
      // The stored list therefore has five points, the four corners and then this one. The
      // outlines made in upgradeButtonPolygons have the corners alone.
      polygon.emplace_back(-10000, -10000);
      object.setPointList(kElemObjectPolygon, polygon);
    }
    // Done for every object, also where no outline was made, so that afterwards no area is left
    // set.
    object.setRect(kElemObjectArea, TRect(-1, -1, -1, -1));
  });
}

void upgradeAnimationOffsets(const TUpgradeContext& context) {
  context.forEach(table::kAnimations, [](const TDataHandle& animation) {
    std::vector<TNamedSprite> sprites;
    animation.getNamedSpriteList(kElemAnimationSprites, sprites);
    // Each position is replaced by the total up to and including it: (5, 0), (3, 2), (-8, -2)
    // become (5, 0), (8, 2), (0, 0). A second run would add the totals up again, so this must
    // happen just once for the same data.
    TPoint sum(0, 0);
    for (TNamedSprite& sprite : sprites) {
      sum.x += sprite.getPosition().x;
      sum.y += sprite.getPosition().y;
      sprite.setPosition(sum, -1);
    }
    animation.setNamedSpriteList(kElemAnimationSprites, sprites);
    // After the loop the sum is the total shift of one pass through the pictures. The reset flag
    // is set when they end where they began, as in the example above, and also for an empty list.
    animation.setBool(kElemAnimationResetPosition, sum == TPoint(0, 0));
    // An outfit's animation is centred on the middle of the bottom edge of its first picture: 41
    // wide and 90 high gives (20, 90), as the halving drops the remainder. The check for an empty
    // list protects front().
    if (tableOf(animation.getParent()) == table::kOutfits && !sprites.empty()) {
      animation.setPoint(kElemAnimationCenter, TPoint(sprites.front().getWidth() / 2, sprites.front().getHeight()));
    }
  });
}

void upgradeSiblingOrders(const TUpgradeContext& context) {
  context.forEach(table::kScreens, [](const TDataHandle& screen) { renumberByOrder(screen, kElemScreenObjects); });
  context.forEach(table::kActions, [](const TDataHandle& action) { renumberByOrder(action, kElemActionActionParts); });
  const TDataHandle& game = context.game();
  // The handle is kept here because the link is removed before the action is moved. An action that
  // is already the Game's child in this field is left alone.
  const TDataHandle action = game.getLink(kElemGameRightClickAction);
  if (action.isEmpty() || isChildIn(action, game, kElemGameRightClickAction)) return;
  game.removeLink(kElemGameRightClickAction);
  context.moveInto(action, game, kElemGameRightClickAction);
}

void upgradeOwnedTexts(const TUpgradeContext& context) {
  // A linked text that is not the holder's own becomes a copy it owns.
  const auto ownCopy = [&context](const TDataHandle& holder, int fieldId) {
    const TDataHandle text = holder.getLink(fieldId);
    // The table test also covers an empty link, for which tableOf gives -1, and links to other
    // kinds of objects, which must stay links.
    if (tableOf(text) != table::kTexts || isChildIn(text, holder, fieldId)) return;
    // The old link goes first, so that the field ends up with the copy alone. The original Text
    // stays with its owner.
    holder.removeLink(fieldId);
    context.copyInto(text, holder, fieldId);
  };
  context.forEach(table::kActionParts, [&](const TDataHandle& part) { ownCopy(part, kElemActionPartLink); });
  context.forEach(table::kDialogParts, [&](const TDataHandle& dialogPart) {
    ownCopy(dialogPart, kElemDialogPartText);
    // Unlike the dialog part's other text, the answer is moved and not copied, so it leaves its
    // former parent.
    const TDataHandle answer = dialogPart.getLink(kElemDialogPartAnswerText);
    if (tableOf(answer) != table::kTexts || isChildIn(answer, dialogPart, kElemDialogPartAnswerText)) return;
    dialogPart.removeLink(kElemDialogPartAnswerText);
    context.moveInto(answer, dialogPart, kElemDialogPartAnswerText);
  });
  context.forEach(table::kObjects, [&context](const TDataHandle& object) {
    const TDataHandle animation = object.getLink(kElemObjectAnimation);
    // Only an animation that the object owns in this field is touched; one linked from elsewhere,
    // or none, stays as it is. For fixtures, upgradeFixtureAnimations deals with linked ones
    // later.
    if (!isChildIn(animation, object, kElemObjectAnimation)) return;
    if (animation.getListSize(kElemAnimationSprites) == 0) {
      animation.deleteObject();
      return;
    }
    const TDataHandle moved = context.document().moveObject(animation, object, kElemObjectAnimations, true);
    // The link has to be set to the handle that the move returns, so that the object still names
    // this animation as its current one, now as a member of the list.
    object.setLink(kElemObjectAnimation, moved);
  });
}

void upgradeCursorPauses(const TUpgradeContext& context) {
  context.forEach(table::kCursors, [](const TDataHandle& cursor) {
    for (int field : {kElemCursorSpritesActive, kElemCursorSpritesInActive}) {
      std::vector<TNamedSprite> sprites;
      cursor.getNamedSpriteList(field, sprites);
      for (TNamedSprite& sprite : sprites) sprite.setPause(400);
      cursor.setNamedSpriteList(field, sprites);
    }
  });
  context.forEach(table::kScreens, [](const TDataHandle& screen) {
    screen.setInt(kElemScreenMusicBalance, 0);
    screen.setInt(kElemScreenMusicVolume, 100);
  });
}

void upgradeBagOrderAndId(const TUpgradeContext& context) {
  context.forEach(table::kBags, [](const TDataHandle& bag) { renumberByOrder(bag, kElemBagButtons); });
  // The generator is seeded from the clock before the number is drawn, so the id is not tied to
  // the game's data, and upgrading the same data again can give another one.
  seedRandomFromClock();
  context.game().setString(kElemGameId, std::to_string(randomNumber()));
}

void upgradeLoadingStatus(const TUpgradeContext& context) {
  const TDataHandle loading = context.game().getLink(kElemGameLoading);
  if (loading.isEmpty()) return;
  // A copy, because its position is changed before it goes into the new Sprite. The position is
  // the top left corner of the status bar.
  TNamedSprite status = loading.getNamedSprite(kElemLoadingStatusSprite);
  const TRect bar = loading.getRect(kElemLoadingStatusBar);
  status.setPosition(TPoint(bar.left, bar.top), -1);
  // Always a new Sprite, even where the Loading was made with one: the ids
  // of everything made after it are the ones save games name.  The Sprite
  // it replaces in the link stays the Loading's child.
  const TDataHandle sprite = context.createChild(table::kSprites, loading, kElemLoadingStatusSpriteLink);
  sprite.setNamedSprite(kElemSpriteSprite, status);
  // The picture is cleared here only after the Sprite has received it, which leaves the Sprite as
  // its one holder.
  loading.setNamedSprite(kElemLoadingStatusSprite, TNamedSprite());
}

void upgradeMouseSettings(const TUpgradeContext& context) {
  setOnGame(context, {{kElemGameLeftMouseDblClick, 0}, {kElemGameLeftMouseHold, 0}, {kElemGameHoldTime, 600}});
}

void upgradeMouseHolding(const TUpgradeContext& context) { setOnGame(context, {{kElemGameLeftMouseHolding, 0}}); }

void upgradeButtonPolygons(const TUpgradeContext& context) {
  context.forEach(table::kButtons, [&context](const TDataHandle& button) {
    TRect area = button.getRect(kElemButtonArea);
    const int action = button.getInt(kElemButtonAction);
    // Actions 1 to 3 take their area from the active picture even when one is set; other buttons
    // do so only when all sides are -1 or all are 0.
    if (isUnsetRect(area, -1) || isUnsetRect(area, 0) || (action >= 1 && action <= 3)) {
      const TNamedSprite& picture = button.getLink(kElemButtonActiveSprite).getNamedSprite(kElemSpriteSprite);
      const TRect& cut = picture.getRect();
      area.left = picture.getPosition().x;
      area.top = picture.getPosition().y;
      // Only the size of the cut-out counts, not its place in the picture file: position (100, 50)
      // with a cut-out from (10, 10) to (42, 34) gives an area from (100, 50) to (132, 74). Left
      // and top must be set before this.
      area.right = area.left + cut.right - cut.left;
      area.bottom = area.top + cut.bottom - cut.top;
    }
    // Tested again because the area taken from the picture can itself be all 0 or all -1; such a
    // button gets no outline.
    if (!isUnsetRect(area, -1) && !isUnsetRect(area, 0)) button.setPointList(kElemButtonPolygon, rectOutline(area));
    const TDataHandle areaAction = button.getLink(kElemButtonAreaAction);
    if (areaAction.isEmpty()) return;
    // The area action joins the button's action list as a copy, marked by execution type 7. The
    // original can be deleted only after it has been copied.
    const TDataHandle copy = context.copyInto(areaAction, button, kElemButtonActions);
    copy.setInt(kElemActionExecutionType, 7);
    if (!areaAction.isEmpty()) areaAction.deleteObject();
  });
  context.forEach(table::kPersons, [](const TDataHandle& person) {
    person.setBool(kElemPersonScale, true);
    person.setLink(kElemPersonActiveFont, person.getLink(kElemPersonFont));
    person.setInt(kElemPersonDialogVerticalSpace, 10);
  });
  context.forEach(table::kActionParts, [](const TDataHandle& part) {
    const int command = part.getInt(kElemActionPartCommand);
    if (command == 64 || command == 65) part.setInt(kElemActionPartInt, 0);
  });
  context.forEach(table::kObjects, [](const TDataHandle& object) {
    TUpgradeContext::forEachLink(object.getLink(kElemObjectName), kElemTextAll, kSortByOrder,
                                 [](const TDataHandle& entry) {
                                   const std::string& text = entry.getString(kElemTextLanguageText);
                                   // Empties names that stand wholly in brackets: "(door)" becomes
                                   // "", while "(old) door" stays. The test for an empty text must
                                   // come first, since front() and back() need a character.
                                   if (!text.empty() && text.front() == '(' && text.back() == ')') {
                                     entry.setString(kElemTextLanguageText, "");
                                   }
                                 });
  });
  context.forEach(table::kTextLanguages, [](const TDataHandle& entry) {
    // Both conditions must hold: the whole text is "<p1>" and the entry has a sound. Without a
    // sound the text stays unchanged.
    if (entry.getString(kElemTextLanguageText) == "<p1>" && !entry.getPath(kElemTextLanguageSound).isEmpty()) {
      entry.setString(kElemTextLanguageText, "<pa>");
    }
  });
}

void upgradeScrollFactors(const TUpgradeContext& context) {
  context.forEach(table::kObjects, [](const TDataHandle& object) {
    object.setInt(kElemScrollFactorX, 100);
    object.setInt(kElemScrollFactorY, 100);
  });
  context.forEach(table::kFonts, [](const TDataHandle& font) { font.setInt(kElemVerticalLetterSpacing, 3); });
}

void upgradeFadeEffect(const TUpgradeContext& context) { setOnGame(context, {{kElemGameFadeEffect, 1}}); }

void upgradeTextureFilters(const TUpgradeContext& context) {
  setOnGame(context, {{kElemGameMinificationFilter, 0}, {kElemGameMagnificationFilter, 0}});
}

void upgradeCommand61(const TUpgradeContext& context) { renameCommand(context, 61, 19); }

void upgradeCommentSetEntries(const TUpgradeContext& context) {
  // getLanguageText is given no language below, so the current one is set to the game's standard
  // language before any text is read for a name.
  setCurrentLanguage(context.game().getLink(kElemGameStandardLanguage));
  context.forEach(table::kCommentSets, [&context](const TDataHandle& commentSet) {
    TUpgradeContext::forEachLink(commentSet, kElemCommentSetElements, kSortByName, [&](const TDataHandle& text) {
      const TDataHandle entry = context.createChild(table::kCommentSetEntries, commentSet, kElemCommentSetEntries);
      // The Text itself changes its parent from the comment set to the new entry; no copy is made.
      context.document().setParent(text, entry, kElemCommentSetEntryText);
      std::string name = getLanguageText(text);
      // Names of up to 30 characters stay whole; one of 31 keeps its first 27 and gets three dots,
      // which makes 30 again.
      if (name.size() > 30) name = name.substr(0, 27) + "...";
      entry.setName(name);
    });
  });
}

void upgradeCommand122(const TUpgradeContext& context) {
  context.forEach(table::kActionParts, [](const TDataHandle& part) {
    if (part.getInt(kElemActionPartCommand) != 122) return;
    part.setInt(kElemActionPartCommand, 123);
    // The old number must be saved before it is overwritten: command 122 with 5 becomes command
    // 123 with 5 in the second number and 1 in the first.
    part.setInt(kElemActionPartAltInt, part.getInt(kElemActionPartInt));
    part.setInt(kElemActionPartInt, 1);
  });
}

void upgradeLeftClick(const TUpgradeContext& context) {
  setOnGame(context, {{kElemGameLeftMouseClick, 0}});
  context.forEach(table::kPersons, [](const TDataHandle& person) { person.setInt(kElemPersonAnimIndex, 0); });
}

void upgradeSkipText(const TUpgradeContext& context) {
  context.game().setBool(kElemGameAlwaysAllowSkipText, false);
  context.forEach(table::kPersons, [](const TDataHandle& person) { person.setInt(kElemPersonScaleFactor, 100); });
}

void upgradeDraggable(const TUpgradeContext& context) {
  context.forEach(table::kButtons, [](const TDataHandle& button) {
    // Sets the flag both ways, so buttons other than those for the standard command become not
    // draggable.
    button.setBool(kElemButtonDraggable, isStandardCommandButton(button));
  });
}

void upgradeFixtureAnimations(const TUpgradeContext& context) {
  context.forEach(table::kObjects, [&context](const TDataHandle& object) {
    if (!object.getBool(kElemObjectIsFixture)) return;
    const TDataHandle old = object.getLink(kElemObjectAnimation);
    // An animation whose parent is an object is left as it is; only one held elsewhere is replaced
    // by a child of the fixture.
    if (old.isEmpty() || tableOf(old.getParent()) == table::kObjects) return;
    const TDataHandle animation = context.createChild(table::kAnimations, object, kElemObjectAnimations);
    // The new animation is filled and linked before the old one is deleted, since the old one is
    // the source of the copy.
    context.document().copyGroupFrom(animation, old);
    object.setLink(kElemObjectAnimation, animation);
    if (!old.isEmpty()) old.deleteObject();
  });
  context.forEach(table::kConditions, [](const TDataHandle& condition) {
    if (condition.getBool(kElemConditionIsVariable)) return;
    // Swaps true and false for conditions that are not variables. A second run would swap them
    // back, so the step may be applied only once to the same data.
    condition.setBool(kElemConditionConditionReturn, !condition.getBool(kElemConditionConditionReturn));
  });
}

void upgradeInactiveDialogFont(const TUpgradeContext& context) {
  context.forEach(table::kPersons, [](const TDataHandle& person) {
    // The inactive dialog font starts out as the person's normal font, just as the active font
    // does in upgradeButtonPolygons.
    person.setLink(kElemPersonInActiveDialogFont, person.getLink(kElemPersonFont));
  });
}
