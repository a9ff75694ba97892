#pragma once
#include <string>
#include <vector>

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/data_store.h"

// What the steps of the data upgrade share: the document, its Game, and
// walks over snapshots of tables and link lists, so that a step may create
// and delete objects while it walks (a deleted object's handle is empty and
// skipped).
class TUpgradeContext {
 public:
  explicit TUpgradeContext(TDataDocument& document) : mDocument(document), mGame(document.getRoot()) {}

  TDataDocument& document() const { return mDocument; }
  const TDataHandle& game() const { return mGame; }

  // Every object of the table, in id order.  The snapshot is of handles
  // alone: the walk needs no names.
  template <class Visit>
  void forEach(int tableId, Visit visit) const {
    std::vector<TDataHandle> objects;
    mDocument.store().getHandles(tableId, objects);
    visitLive(objects, visit);
  }
  // The targets of a link list, sorted by order or by name.
  template <class Visit>
  static void forEachLink(const TDataHandle& holder, int fieldId, int sortKind, Visit visit) {
    TDataList targets;
    holder.getLinks(fieldId, sortKind, targets);
    visitLive(targets, visit);
  }

  TDataHandle createChild(int tableId, const TDataHandle& parent, int fieldId, const std::string& name = {}) const;
  // A Text child with one TextLanguage in the given language, both named.
  TDataHandle createText(const TDataHandle& parent, int fieldId, const std::string& text, const std::string& name,
                         const TDataHandle& language) const;
  void moveInto(const TDataHandle& object, const TDataHandle& parent, int fieldId) const {
    mDocument.moveObject(object, parent, fieldId, true);
  }
  TDataHandle copyInto(const TDataHandle& object, const TDataHandle& parent, int fieldId) const {
    return mDocument.copyObjectTo(object, parent, fieldId, true);
  }
  // The "default" Language that data older than version 23 gets, the
  // language of every text made for it.
  TDataHandle defaultLanguage;

 private:
  // The snapshot is the walk's own, so its handles are passed as they are;
  // one whose object was deleted meanwhile is empty.
  template <class Snapshot, class Visit>
  static void visitLive(const Snapshot& list, Visit& visit) {
    for (size_t i = 0; i < list.size(); ++i) {
      const TDataHandle& handle = list.at(i);
      if (!handle.isEmpty()) visit(handle);
    }
  }

  TDataDocument& mDocument;
  TDataHandle mGame;
};

// The object is its holder's child in the field.
bool isChildIn(const TDataHandle& object, const TDataHandle& holder, int fieldId);
// The object's table; -1 for an empty handle or the Game.
int tableOf(const TDataHandle& object);

// The steps, each named with the data it changes and the version below
// which it runs (game_upgrade.cpp holds their order and bounds).
// Below 25: point rings become outlines; buttons get their two Sprites.
void upgradeBorderPoints(const TUpgradeContext& context);
// 14 and older: a button's two pictures go into those Sprites.
void upgradeButtonImages(const TUpgradeContext& context);
// Below 17: unset area centres, the fade delay and the screens' bag and scroll.
void upgradeAreaCenters(const TUpgradeContext& context);
// Below 18: picture lists and pictures become named sprites.
void upgradeNamedSprites(const TUpgradeContext& context);
// Below 20: the standard command button in the current bag.
void upgradeStandardCommand(const TUpgradeContext& context);
// Below 22: command actions take the standard command; scroll and walk speeds.
void upgradeCommandActions(const TUpgradeContext& context);
// Below 23: languages, fonts, outfits, comment sets, named texts, menu screens.
void upgradeLanguagesAndOutfits(TUpgradeContext& context);
// Below 24: object positions from their Points; animations that move.
void upgradePositions(const TUpgradeContext& context);
// Below 25: a button's sprites go into its two Sprites.
void upgradeButtonSprites(const TUpgradeContext& context);
// Below 26: the fixture screen's objects become the Game's fixtures and the
// loading screen a Loading.
void upgradeFixturesAndLoading(const TUpgradeContext& context);
// Below 27: standing pictures of animations; object areas become outlines.
void upgradeStandingSprites(const TUpgradeContext& context);
// Below 30: animation picture positions become running sums.
void upgradeAnimationOffsets(const TUpgradeContext& context);
// Below 31: renumbered screen objects and action parts; the right-click action.
void upgradeSiblingOrders(const TUpgradeContext& context);
// Below 32: linked texts become their holders' own; an object's own animation
// moves into its animation list.
void upgradeOwnedTexts(const TUpgradeContext& context);
// Below 33: cursor picture pauses; screen music volume and balance.
void upgradeCursorPauses(const TUpgradeContext& context);
// Below 35: renumbered bag buttons; a game id.
void upgradeBagOrderAndId(const TUpgradeContext& context);
// Below 36: the loading status picture gets a Sprite of its own.
void upgradeLoadingStatus(const TUpgradeContext& context);
// Below 37: the double-click and hold settings and the hold time.
void upgradeMouseSettings(const TUpgradeContext& context);
// Below 39: the holding setting.
void upgradeMouseHolding(const TUpgradeContext& context);
// Below 41: button outlines and area actions; person fonts and spacing.
void upgradeButtonPolygons(const TUpgradeContext& context);
// Below 42: object scroll factors; font line spacing.
void upgradeScrollFactors(const TUpgradeContext& context);
// Below 44: the fade effect.
void upgradeFadeEffect(const TUpgradeContext& context);
// Below 45: the texture filters.
void upgradeTextureFilters(const TUpgradeContext& context);
// Below 47: command 61 becomes 19.
void upgradeCommand61(const TUpgradeContext& context);
// Below 48: comment texts go into comment set entries.
void upgradeCommentSetEntries(const TUpgradeContext& context);
// Below 49: command 122 becomes 123.
void upgradeCommand122(const TUpgradeContext& context);
// Below 51: the left-click setting; the persons' animation index.
void upgradeLeftClick(const TUpgradeContext& context);
// Below 52: skipping texts; the persons' scale factor.
void upgradeSkipText(const TUpgradeContext& context);
// Below 53: draggable buttons.
void upgradeDraggable(const TUpgradeContext& context);
// Below 56: fixtures get animations of their own; constant conditions invert.
void upgradeFixtureAnimations(const TUpgradeContext& context);
// Below 57: the person's inactive dialog font.
void upgradeInactiveDialogFont(const TUpgradeContext& context);
// Every version; false when the game has screens but no first person.
bool repairGameData(const TUpgradeContext& context);
