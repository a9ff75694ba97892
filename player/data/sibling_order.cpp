// Moving an object among its siblings: the objects of its table with the
// same parent, parent field and, for tables split in two, split value.
#include "player/data/data_store.h"
#include "player/data/data_table.h"

namespace {

// Orders at or above this are never moved into.
constexpr int kOrderCeiling = 32000;

// A missing value, or one that is no bool, counts as false, so such objects are grouped with those
// whose flag is false.
bool splitValueOf(const TDataEntry& entry, int splitField) {
  const TData* value = entry.group().findQuiet(splitField);
  const bool* flag = value ? value->peek<bool>() : nullptr;
  return flag ? *flag : false;
}

}  // namespace

// The object itself is part of the result, which moveAmongSiblings relies on. Parents are compared
// by entry, so objects without a parent entry are siblings too if their parent field agrees. An
// empty handle gives an empty list.
std::vector<TDataHandle> TDataTable::getSiblings(const TDataHandle& object) const {
  std::vector<TDataHandle> siblings;
  const TDataEntry* entry = object.getEntry();
  if (!entry) return siblings;
  const TDataEntry* parent = entry->getParent().getEntry();
  const int parentField = entry->getParentField();
  const int splitField = mDefinition->getSplitField();
  const bool split = splitField != -1 && splitValueOf(*entry, splitField);
  for (const Slot& slot : mSlots) {
    const TDataEntry* candidate = slot.entry.get();
    if (!candidate || candidate->getParent().getEntry() != parent || candidate->getParentField() != parentField) {
      continue;
    }
    if (splitField != -1 && splitValueOf(*candidate, splitField) != split) continue;
    siblings.push_back(candidate->getHandle());
  }
  return siblings;
}

// Swaps orders with the nearest sibling in the given direction; gaps do not matter. With orders 2,
// 5 and 9, moving the 9 up picks the 5: the moved object gets 5 and the other 9. With no sibling
// on that side nothing changes and the result is false.
bool TDataTable::moveAmongSiblings(const TDataHandle& object, bool up) {
  const int order = object.getOrder();
  TDataEntry* picked = nullptr;
  TDataEntry* partner = nullptr;
  for (const TDataHandle& sibling : getSiblings(object)) {
    TDataEntry* entry = sibling.getEntry();
    const int other = entry->getKey().order;
    // Negative orders are passed over when moving up. The strict comparisons also keep the object
    // from being picked as its own neighbour.
    const bool candidate = up ? other < order && other >= 0 : other > order && other < kOrderCeiling;
    if (candidate && (!picked || (up ? other > picked->getKey().order : other < picked->getKey().order))) {
      picked = entry;
    }
    if (other == order) partner = entry;
  }
  if (!picked || !partner) return false;
  // The old order was saved before the loop, so it is still at hand for the neighbour after this
  // overwrites it.
  partner->key().order = picked->getKey().order;
  picked->key().order = order;
  return true;
}

bool TDataTable::moveUp(const TDataHandle& object) { return moveAmongSiblings(object, true); }
bool TDataTable::moveDown(const TDataHandle& object) { return moveAmongSiblings(object, false); }

bool TDataStore::moveUp(const TDataHandle& handle) {
  // At order 0 no smaller order that is not negative can exist, so the search is spared.
  if (!testObject(handle) || handle.getOrder() <= 0) return false;
  TDataTable* table = nullptr;
  return getTable(handle.getKey().tableId, table) && table->moveUp(handle);
}

bool TDataStore::moveDown(const TDataHandle& handle) {
  if (!testObjectWithParent(handle)) return false;
  TDataTable* table = nullptr;
  return getTable(handle.getKey().tableId, table) && table->moveDown(handle);
}
