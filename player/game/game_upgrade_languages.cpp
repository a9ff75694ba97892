// The upgrade of data older than version 23: it gets languages, fonts from
// pictures, outfits, comment sets, menu screens and named texts.
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/picture_reference.h"
#include "player/game/game_upgrade_helpers.h"
#include "player/game/game_upgrade_steps.h"
#include "player/game/picture_info_hook.h"
#include "player/game/table_ids.h"

namespace {

// The sprite's cut rectangle and transparency from its picture file, when
// the cut rectangle is not known yet.  False when the picture cannot be read.
bool completeFromPicture(TNamedSprite& description) {
  // A width other than 0 counts as known, and the picture file is not opened.
  if (description.getWidth() != 0) return true;
  return readPictureInfo(description);
}

// Codes 33 to 126, then the umlauts and sharp s in the order the old font
// pictures hold them.
std::string oldFontAlphabet() {
  // The result has 94 + 7 = 101 characters, one byte each; "A" (65) stands at index 32. The
  // umlauts are written as byte escapes so that the encoding of the source file does not matter.
  std::string alphabet;
  for (int code = 33; code <= 126; ++code) alphabet += static_cast<char>(code);
  alphabet += "\xDC\xC4\xD6\xFC\xE4\xF6\xDF";
  return alphabet;
}

TDataHandle firstByOrder(const TDataHandle& holder, int fieldId) {
  TDataList list;
  holder.getLinks(fieldId, kSortByOrder, list);
  // The empty handle for an empty list lets callers test the result with isEmpty.
  return list.empty() ? TDataHandle() : list.at(0);
}

void upgradeScreenSprites(const TUpgradeContext& context) {
  context.forEach(table::kScreens, [](const TDataHandle& screen) {
    TNamedSprite sprite = screen.getNamedSprite(kElemScreenSprite);
    if (sprite.getWidth() != 0) return;
    // Stored only after a successful read, so a screen whose picture cannot be read keeps its old
    // sprite.
    if (completeFromPicture(sprite)) screen.setNamedSprite(kElemScreenSprite, sprite);
  });
}

void upgradeFonts(const TUpgradeContext& context) {
  context.forEach(table::kFonts, [](const TDataHandle& font) {
    TNamedSprite sprite(font.getMotiv(kElemFontMotiv));
    // The result is ignored on purpose of the flow below: the font gets its sprite, alphabet and
    // spacing even when the picture cannot be read.
    completeFromPicture(sprite);
    font.setNamedSprite(kElemFontSprite, sprite);
    font.setString(kElemFontAlphabet, oldFontAlphabet());
    font.setInt(kElemFontLetterSpacing, 2);
    std::vector<TRect> letters;
    if (font.getRectList(kElemFontLetters, letters) > 0) {
      // Drops the first rectangle and moves the rest down by one, so the old index 1 becomes index
      // 0, where the alphabet has code 33. The count was checked above, since erasing from an
      // empty vector is undefined.
      letters.erase(letters.begin());
      font.setRectList(kElemFontLetters, letters);
    }
  });
}

void upgradeGameSettings(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  game.setLink(kElemGameStandardLanguage, context.defaultLanguage);
  game.setBool(kElemGameDragableObjects, true);
  // The person of the first screen is preferred, then the first entry of the Persons table. In a
  // game without persons the link stays empty, and moveObjectDialog checks for that.
  TDataHandle first = game.getLink(kElemFirstScreen).getLink(kElemScreenPerson);
  if (first.isEmpty()) {
    TDataList persons;
    context.document().getObjects(table::kPersons, persons, false);
    if (!persons.empty()) first = persons.at(0);
  }
  game.setLink(kElemGameFirstPerson, first);
}

// Hands the game's standard command and current font to each bag, as these settings now belong to
// the bag.
void upgradeBags(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  context.forEach(table::kBags, [&game](const TDataHandle& bag) {
    bag.setLink(kElemBagStandardCommand, game.getLink(kElemStandardCommand));
    bag.setLink(kElemBagTextFont, game.getLink(kElemCurrentFont));
    bag.setInt(kElemBagDisplacement, 1);
  });
}

// The walk animation that a mirrored old person borrows from: for the
// mirrored direction 1, 2, 3 or 4, the index of the animation that gets
// the mirror.
int mirroredAnimationIndex(int mirrored) {
  // Swaps within the pairs 0/1 and 2/3: mirrored 1 gives index 1, 2 gives 0, 3 gives 3 and 4 gives
  // 2. The argument must lie in 1 to 4, which upgradePersonWalks checks before calling.
  static constexpr int kIndex[4] = {1, 0, 3, 2};
  return kIndex[mirrored - 1];
}

// Moves the person's walk animations into the outfit by copying them and deleting the originals.
// The position in the sorted list decides the direction, so the list is read once and its order
// kept throughout.
void upgradePersonWalks(const TUpgradeContext& context, const TDataHandle& person, const TDataHandle& outfit) {
  TDataList animations;
  person.getLinks(kElemPersonAnimations, kSortByOrder, animations);
  const int mirrored = person.getInt(kElemPersonMirrored);
  if (person.getBool(kElemPersonMirror) && mirrored >= 1 && mirrored <= 4) {
    const size_t target = static_cast<size_t>(mirroredAnimationIndex(mirrored));
    const size_t source = static_cast<size_t>(mirrored - 1);
    // Old data may hold fewer than four animations.
    if (target < animations.size() && source < animations.size()) {
      // With mirrored 1, animation 1 gets a mirror link to animation 0. The link is set on the
      // originals before copying, so the copies take it over.
      animations.at(target).setLink(kElemAnimationMirror, animations.at(source));
    }
  }
  // Angles by old position: the first animation becomes 270, the second 90, the third 180 and the
  // fourth 0.
  static constexpr int kDirections[4] = {270, 90, 180, 0};
  TDataDocument& document = context.document();
  document.beginCopy(false);
  // Known as sources from the start, so that a mirror link to an animation
  // copied later points at its copy.
  for (size_t i = 0; i < animations.size(); ++i) document.addCopySource(animations.at(i));
  for (size_t i = 0; i < animations.size(); ++i) {
    const TDataHandle copy = document.copyObjectTo(animations.at(i), outfit, kElemOutfitWalkAnimations, false);
    // Animations after the fourth are copied too, but keep the direction and order they had.
    if (i < 4) {
      copy.setInt(kElemAnimationDirection, kDirections[i]);
      copy.setOrder(kDirections[i]);
    }
  }
  document.endCopy();
  // A separate loop after endCopy, because an original may be the mirror source of another one
  // that is copied later.
  for (size_t i = 0; i < animations.size(); ++i) {
    if (!animations.at(i).isEmpty()) animations.at(i).deleteObject();
  }
}

// Gives each person what used to be global: interface, font, dialog cursor and comments. It also
// builds the person's name text, comment set and outfit. The default language, the first screen
// and the standard command must be in place before.
void upgradePersons(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  const TDataHandle& language = context.defaultLanguage;
  std::vector<std::string> comments;
  game.getStringList(kElemComments, comments);
  context.forEach(table::kPersons, [&](const TDataHandle& person) {
    person.setLink(kElemPersonCurrentInterface, game.getLink(kElemCurrentBag));
    person.setLink(kElemPersonFont, game.getLink(kElemCurrentFont));
    person.setLink(kElemPersonDialogCursor, game.getLink(kElemStandardCommand).getLink(kElemButtonCursor));
    // The start object is the first object, by order, of the game's first screen; it is the same
    // for each person.
    person.setLink(kElemPersonStartObject, firstByOrder(game.getLink(kElemFirstScreen), kElemScreenObjects));
    context.createText(person, kElemPersonName, person.getName(), "##person", language);
    const TDataHandle commentSet = context.createChild(table::kCommentSets, person, kElemPersonCommentSets);
    person.setLink(kElemPersonCurrentCommentSet, commentSet);
    // Each person gets own copies of the comments, so later edits to one set do not touch another
    // person's.
    for (const std::string& comment : comments) {
      context.createText(commentSet, kElemCommentSetElements, comment, "##comment", language);
    }
    const TDataHandle outfit = context.createChild(table::kOutfits, person, kElemPersonOutfits);
    person.setLink(kElemPersonCurrentOutfit, outfit);
    // Clears walk animations that the new outfit may have from its creation. This must happen
    // before upgradePersonWalks, or the converted ones would be deleted as well.
    TUpgradeContext::forEachLink(outfit, kElemOutfitWalkAnimations, kSortByOrder,
                                 [](const TDataHandle& walk) { walk.deleteObject(); });
    upgradePersonWalks(context, person, outfit);
    outfit.setName(person.getName());
    outfit.setInt(kElemOutfitPersonSpeed, person.getInt(kElemPersonSpeed));
  });
}

// Fills in arguments for two commands: command 10 gets 1, command 24 gets 0 and 100. Parts with
// other commands are not changed.
void upgradeCommandArguments(const TUpgradeContext& context) {
  context.forEach(table::kActionParts, [](const TDataHandle& part) {
    const int command = part.getInt(kElemActionPartCommand);
    if (command == 10) {
      part.setInt(kElemActionPartInt, 1);
    } else if (command == 24) {
      part.setInt(kElemActionPartInt, 0);
      part.setInt(kElemActionPartAltInt, 100);
    }
  });
}

// Takes two kinds of action parts out of a dialog part's action and stores their meaning in the
// dialog part itself. Parts with other commands stay in the action.
void upgradeDialogParts(const TUpgradeContext& context) {
  context.forEach(table::kDialogParts, [&context](const TDataHandle& dialogPart) {
    const TDataHandle action = dialogPart.getLink(kElemDialogPartAction);
    if (action.isEmpty()) return;
    TUpgradeContext::forEachLink(action, kElemActionActionParts, kSortByOrder, [&](const TDataHandle& part) {
      const int command = part.getInt(kElemActionPartCommand);
      if (command == 23) {
        dialogPart.setLink(kElemDialogPartAnswerText, part.getLink(kElemActionPartLink));
      } else if (command == 13) {
        const TDataHandle dialog = part.getLink(kElemActionPartLink);
        // A link back to the dialog that holds this part becomes a return value of 0. Moving that
        // dialog into its own part would make it a descendant of itself.
        if (dialog == dialogPart.getParent()) {
          dialogPart.setInt(kElemDialogPartReturn, 0);
        } else if (!dialog.isEmpty()) {
          context.moveInto(dialog, dialogPart, kElemDialogPartNextDialog);
        }
      } else {
        return;
      }
      // Reached for commands 23 and 13 alone. The link has been read by now, so the part can go,
      // unless its handle has become empty in the meantime.
      if (!part.isEmpty()) part.deleteObject();
    });
  });
}

// Makes the first of the object's sprites its shown sprite. It has to run before upgradeObjects,
// which treats the shown sprite and the remaining sprites differently.
void upgradeLoadingScreenObject(const TUpgradeContext& context) {
  const TDataHandle object = firstByOrder(context.game().getLink(kElemLoadingScreen), kElemScreenObjects);
  if (object.isEmpty()) return;
  object.setLink(kElemObjectSprite, firstByOrder(object, kElemObjectSprites));
}

int newObjectDirection(int direction) {
  static constexpr int kAngles[4] = {270, 90, 180, 0};
  // 0 becomes 270, 1 becomes 90, 2 becomes 180 and 3 becomes 0; other values pass unchanged. It
  // must be applied once per object: a second pass would turn the 0 that came from 3 into 270.
  return direction >= 0 && direction <= 3 ? kAngles[direction] : direction;
}

// The object's dialog goes to the first person; the action parts that
// named it name the moved one.
void moveObjectDialog(const TUpgradeContext& context, const TDataHandle& object) {
  const TDataHandle dialog = firstByOrder(object, kElemObjectDialogs);
  const TDataHandle person = context.game().getLink(kElemGameFirstPerson);
  // Without a first person there is nobody to hand the dialog to.
  if (dialog.isEmpty() || person.isEmpty()) return;
  TDataList owned;
  TDataList referrers;
  bool vetoed = false;
  // Used here to find the objects that refer to the dialog. It has to be asked before the move,
  // while they still refer to the old place.
  dialog.checkDelete(owned, referrers, 1, vetoed);
  const TDataHandle moved = context.document().moveObject(dialog, person, kElemPersonDialogs, true);
  for (size_t i = 0; i < referrers.size(); ++i) {
    const TDataHandle& referrer = referrers.at(i);
    // Referrers from other tables are left alone, as ActionPartLink is a field of action parts.
    if (tableOf(referrer) == table::kActionParts) referrer.setLink(kElemActionPartLink, moved);
  }
}

// Splits an old object with several sprites into one object per sprite, and gives it a name text
// and the new direction angles. The center is computed first, from the sprite link as it was read,
// and the order follows from it.
void upgradeObjects(const TUpgradeContext& context) {
  const TDataHandle& language = context.defaultLanguage;
  context.forEach(table::kObjects, [&](const TDataHandle& object) {
    updateObjectCenter(object);
    setObjectOrderFromCenter(object);
    object.setInt(kElemObjectDirection, newObjectDirection(object.getInt(kElemObjectDirection)));
    context.createText(object, kElemObjectName, object.getName(), "##object", language);
    const TDataHandle oldSprite = object.getLink(kElemObjectSprite);
    if (!oldSprite.isEmpty()) {
      // Picture and name are copied out before the old sprite is deleted, and the new sprite
      // becomes the object's own child.
      const TNamedSprite picture = oldSprite.getNamedSprite(kElemSpriteSprite);
      const std::string name = oldSprite.getName();
      const TDataHandle sprite = context.createChild(table::kSprites, object, kElemObjectSprite, name);
      sprite.setNamedSprite(kElemSpriteSprite, picture);
      if (!oldSprite.isEmpty()) oldSprite.deleteObject();
    }
    const TDataHandle screen = object.getParent();
    const TDataHandle condition = object.getLink(kElemObjectCondition);
    TUpgradeContext::forEachLink(object, kElemObjectSprites, kSortByOrder, [&](const TDataHandle& sprite) {
      // Each remaining sprite gets an object of its own on the same screen.
      const TDataHandle shown = context.createChild(table::kObjects, screen, kElemScreenObjects, sprite.getName());
      if (!condition.isEmpty()) {
        shown.setLink(kElemObjectCondition, condition);
        // The same condition, negated: the new object applies exactly when the original's
        // condition does not hold, so the two take turns.
        shown.setBool(kElemObjectConditionNegate, true);
      }
      context.moveInto(sprite, shown, kElemObjectSprite);
    });
    moveObjectDialog(context, object);
  });
}

// Runs after the sprites have been turned into named ones and overwrites them where the button has
// a picture of its own. An image without a path leaves the sprite as it is.
void upgradeButtons(const TUpgradeContext& context) {
  context.forEach(table::kButtons, [&context](const TDataHandle& button) {
    context.createText(button, kElemButtonName, button.getName(), "##button", context.defaultLanguage);
    const TMotiv& active = button.getMotiv(kElemButtonImageActive);
    if (!active.getPath().isEmpty()) {
      button.getLink(kElemButtonActiveSprite).setNamedSprite(kElemSpriteSprite, TNamedSprite(active));
    }
    const TMotiv& inactive = button.getMotiv(kElemButtonImageInActive);
    if (!inactive.getPath().isEmpty()) {
      button.getLink(kElemButtonInActiveSprite).setNamedSprite(kElemSpriteSprite, TNamedSprite(inactive));
    }
  });
}

// Marks screens without a person as menus and gives them the standard command's cursor. It also
// renumbers the objects, replacing the order upgradeObjects took from their centers.
void upgradeMenuScreens(const TUpgradeContext& context) {
  const TDataHandle cursor = context.game().getLink(kElemStandardCommand).getLink(kElemButtonCursor);
  context.forEach(table::kScreens, [&cursor](const TDataHandle& screen) {
    TDataList objects;
    screen.getLinks(kElemScreenObjects, kSortByOrder, objects);
    int order = 0;
    // Counts down through the list while the order counts up: objects A, B, C get 2, 1, 0. Testing
    // before the decrement keeps the unsigned index from wrapping on an empty list.
    for (size_t i = objects.size(); i-- > 0;) objects.at(i).setOrder(order++);
    const bool menu = screen.getLink(kElemScreenPerson).isEmpty();
    screen.setBool(kElemScreenMenu, menu);
    if (menu) screen.setLink(kElemScreenCursor, cursor);
  });
}

// Relies on the ScreenMenu flag from upgradeMenuScreens. Type 9 first becomes 6 with the standard
// command; then 6 becomes 7 for objects on menu screens other than the fixture screen. An action
// of type 9 on such a menu therefore ends as 7 and keeps its command link.
void upgradeActionTypes(const TUpgradeContext& context) {
  const TDataHandle& game = context.game();
  const TDataHandle command = game.getLink(kElemStandardCommand);
  const TDataHandle fixtureScreen = game.getLink(kElemFixtureScreen);
  context.forEach(table::kActions, [&](const TDataHandle& action) {
    if (action.getInt(kElemActionExecutionType) == 9) {
      action.setInt(kElemActionExecutionType, 6);
      action.setLink(kElemActionCommand, command);
    }
    const TDataHandle object = action.getParent();
    // Actions held by something other than an object are finished here; the menu rule needs an
    // object and its screen.
    if (tableOf(object) != table::kObjects) return;
    const TDataHandle screen = object.getParent();
    if (tableOf(screen) != table::kScreens || !screen.getBool(kElemScreenMenu) || screen == fixtureScreen) return;
    if (action.getInt(kElemActionExecutionType) == 6) action.setInt(kElemActionExecutionType, 7);
  });
}

void upgradeTextLanguages(const TUpgradeContext& context) {
  context.forEach(table::kTexts, [&context](const TDataHandle& text) {
    const std::string& content = text.getString(kElemTextLang1);
    const TFilePath& speech = text.getPath(kElemTextSound1);
    // A text with neither words nor speech gets no entry. Texts made by createText have their
    // entry already, and it is not written to these old fields.
    if (content.empty() && speech.isEmpty()) return;
    const TDataHandle entry = context.createChild(table::kTextLanguages, text, kElemTextAll, text.getName());
    entry.setString(kElemTextLanguageText, content);
    entry.setPath(kElemTextLanguageSound, speech);
    entry.setLink(kElemTextLanguageLanguage, context.defaultLanguage);
  });
}

}  // namespace

// The order of the calls matters. Fonts and bags come before the persons, the game settings supply
// the first person for moveObjectDialog, and the menu flags must be set before the action types
// are changed.
void upgradeLanguagesAndOutfits(TUpgradeContext& context) {
  upgradeScreenSprites(context);
  // Kept in the context because the steps below link their texts to this language.
  context.defaultLanguage =
      context.createChild(table::kLanguages, context.game(), kElemGameLanguages, "default");
  upgradeFonts(context);
  upgradeGameSettings(context);
  upgradeBags(context);
  upgradePersons(context);
  upgradeCommandArguments(context);
  upgradeDialogParts(context);
  upgradeLoadingScreenObject(context);
  upgradeObjects(context);
  upgradeButtons(context);
  upgradeMenuScreens(context);
  upgradeActionTypes(context);
  upgradeTextLanguages(context);
}
