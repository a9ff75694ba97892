// Save objects (one per saved runtime item, linked to the game object it
// saves) and emptying the save-game part of a store.
#include <vector>

#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/data_table.h"
#include "player/data/link.h"

TDataHandle TDataTable::findBySavedObject(const TDataHandle& object) const {
  if (object.isEmpty()) return TDataHandle();
  const TDataKey key = object.getKey();
  for (const Slot& slot : mSlots) {
    if (!slot.entry) continue;
    const TData* value = slot.entry->group().findQuiet(kSavedObjectField);
    const t_link* link = value ? value->peek<t_link>() : nullptr;
    if (link && link->hasLiveTarget() && link->getTarget().getKey().sameObject(key)) return slot.entry->getHandle();
  }
  return TDataHandle();
}

namespace {

// Every save-only link list of the objects emptied, each link with its
// back-reference.
void emptySaveLinkLists(const TTableDefinition& definition, const std::vector<TDataHandle>& objects) {
  const TDataList none;
  for (const TFieldDefinition& field : definition.getFields()) {
    if (field.getKind() != kDataLinks || field.getMode() != kPersistSave) continue;
    for (const TDataHandle& handle : objects) handle.setLinks(field.getFieldId(), none);
  }
}

}  // namespace

void TDataTable::clearSavegameData() { emptySaveLinkLists(*mDefinition, handles()); }

TDataHandle TDataStore::createSaveObject(int tableId, const TDataHandle& object) {
  TDataHandle saved = createObject(tableId, TDataHandle(), -1, TDataKey(), false, false);
  if (!saved.isEmpty()) saved.setLink(kSavedObjectField, object);
  return saved;
}

TDataHandle TDataStore::findSaveObject(int tableId, const TDataHandle& object) const {
  TDataTable* table = nullptr;
  if (!getTable(tableId, table)) return TDataHandle();
  return table->findBySavedObject(object);
}

void TDataStore::clearSavegameData() {
  // The root's lists as well: reading a save game appends to them.
  emptySaveLinkLists(mRoot.group().getDefinition(), {getRoot()});
  for (auto& table : mTables) {
    if (table->getDefinition().getMode() == kPersistSave) {
      table->clear();
    } else {
      table->clearSavegameData();
    }
  }
}
