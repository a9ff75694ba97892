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
  // The Language that step 7 makes for every text it makes.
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

// The steps by version bound; each runs only for data older than its bound.
void upgradeBorderPoints(const TUpgradeContext& context);      // 1
void upgradeButtonImages(const TUpgradeContext& context);      // 2
void upgradeAreaCenters(const TUpgradeContext& context);       // 3
void upgradeNamedSprites(const TUpgradeContext& context);      // 4
void upgradeStandardCommand(const TUpgradeContext& context);   // 5
void upgradeCommandActions(const TUpgradeContext& context);    // 6
void upgradeLanguagesAndOutfits(TUpgradeContext& context);     // 7
void upgradePositions(const TUpgradeContext& context);         // 8
void upgradeButtonSprites(const TUpgradeContext& context);     // 9
void upgradeFixturesAndLoading(const TUpgradeContext& context);  // 10
void upgradeStandingSprites(const TUpgradeContext& context);   // 11
void upgradeAnimationOffsets(const TUpgradeContext& context);  // 12
void upgradeSiblingOrders(const TUpgradeContext& context);     // 13
void upgradeOwnedTexts(const TUpgradeContext& context);        // 14
void upgradeCursorPauses(const TUpgradeContext& context);      // 15
void upgradeBagOrderAndId(const TUpgradeContext& context);     // 16
void upgradeLoadingStatus(const TUpgradeContext& context);     // 17
void upgradeMouseSettings(const TUpgradeContext& context);     // 18
void upgradeMouseHolding(const TUpgradeContext& context);      // 19
void upgradeButtonPolygons(const TUpgradeContext& context);    // 20
void upgradeScrollFactors(const TUpgradeContext& context);     // 21
void upgradeFadeEffect(const TUpgradeContext& context);        // 22
void upgradeTextureFilters(const TUpgradeContext& context);    // 23
void upgradeCommand61(const TUpgradeContext& context);         // 24
void upgradeCommentSetEntries(const TUpgradeContext& context); // 25
void upgradeCommand122(const TUpgradeContext& context);        // 26
void upgradeLeftClick(const TUpgradeContext& context);         // 27
void upgradeSkipText(const TUpgradeContext& context);          // 28
void upgradeDraggable(const TUpgradeContext& context);         // 29
void upgradeFixtureAnimations(const TUpgradeContext& context); // 30
void upgradeInactiveDialogFont(const TUpgradeContext& context);  // 31
// Every version; false when the game has screens but no first person.
bool repairGameData(const TUpgradeContext& context);           // 32
