#include "player/data/data_table.h"

#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/files/xml_names.h"
#include "player/files/log.h"

namespace {

// Gaps are closed once there are more of them than this and than objects.
constexpr size_t kMinGapsToClose = 16;

}  // namespace

TDataTable::TDataTable(int tableId, int tableElementId, const TTableDefinition& definition, int storeNumber,
                       TDataDocument* document)
    : mTableId(tableId),
      mTableElementId(tableElementId),
      mDefinition(std::make_shared<const TTableDefinition>(definition)),
      mStoreNumber(storeNumber),
      mDocument(document) {}

TDataTable::~TDataTable() { clear(); }

int TDataTable::nextFreeId() const {
  const int afterHighest = mSlots.empty() ? 0 : slotId(mSlots.back()) + 1;
  return std::max({mNextId, afterHighest, 0});
}

std::vector<TDataTable::Slot>::const_iterator TDataTable::lowerBound(int objectId) const {
  return std::lower_bound(mSlots.begin(), mSlots.end(), objectId,
                          [](const Slot& slot, int id) { return slotId(slot) < id; });
}

TDataEntry* TDataTable::findEntry(int objectId) const {
  // Ids are ascending and mostly without gaps: the slot at the id's offset
  // from the first is tried before the search.  It is the answer when it
  // holds the object and is the first slot of that id.
  if (!mSlots.empty()) {
    const long long offset = static_cast<long long>(objectId) - slotId(mSlots.front());
    if (offset >= 0 && offset < static_cast<long long>(mSlots.size())) {
      const auto at = static_cast<size_t>(offset);
      const Slot& slot = mSlots[at];
      if (slot.entry && slotId(slot) == objectId && (at == 0 || slotId(mSlots[at - 1]) < objectId)) {
        return slot.entry.get();
      }
    }
  }
  for (auto at = lowerBound(objectId); at != mSlots.end() && slotId(*at) == objectId; ++at) {
    if (at->entry) return at->entry.get();
  }
  return nullptr;
}

const TDataHandle* TDataTable::findObject(const TDataKey& key) const {
  const TDataEntry* entry = findEntry(key.objectId);
  return entry ? &entry->getHandle() : nullptr;
}

bool TDataTable::getObject(const TDataKey& key, TDataHandle& out, bool quiet) const {
  const TDataHandle* found = findObjectLogged(key, quiet);
  if (found) out = *found;
  return found != nullptr;
}

const TDataHandle* TDataTable::findObjectLogged(const TDataKey& key, bool quiet) const {
  const TDataHandle* found = findObject(key);
  if (!found && !quiet) {
    logLine("Error: can't find object " + std::to_string(key.objectId) + " in table " + GetXMLName(mTableElementId));
  }
  return found;
}

bool TDataTable::denseIdIndex(std::vector<TDataEntry*>& out, int& firstId) const {
  out.clear();
  firstId = 0;
  if (mSlots.empty()) return true;
  const long long low = slotId(mSlots.front());
  const long long span = static_cast<long long>(slotId(mSlots.back())) - low + 1;
  if (span <= 0 || span > 2 * static_cast<long long>(mSlots.size()) + 64) return false;
  out.assign(static_cast<size_t>(span), nullptr);
  // One pass, which also finds slots out of order (the searches assume order).
  long long previous = low;
  for (const Slot& slot : mSlots) {
    const long long id = slotId(slot);
    if (id < previous || id - low >= span) {
      out.clear();
      return false;
    }
    previous = id;
    // The first live slot of an id, as the search finds it.
    TDataEntry*& at = out[static_cast<size_t>(id - low)];
    if (slot.entry && !at) at = slot.entry.get();
  }
  firstId = static_cast<int>(low);
  return true;
}

void TDataTable::getObjects(TDataList& out) const {
  out.clear();
  for (const Slot& slot : mSlots) {
    if (slot.entry) out.add(slot.entry->getHandle());
  }
}

void TDataTable::forEachEntry(const std::function<void(TDataEntry&)>& visit) const {
  for (const Slot& slot : mSlots) {
    if (slot.entry) visit(*slot.entry);
  }
}

std::vector<TDataHandle> TDataTable::handles() const {
  std::vector<TDataHandle> result;
  result.reserve(mSlots.size() - mGaps);
  for (const Slot& slot : mSlots) {
    if (slot.entry) result.push_back(slot.entry->getHandle());
  }
  return result;
}

TDataEntry::Owner TDataTable::makeEntry(int objectId, int order, const TDataHandle& parent, int parentField) const {
  return TDataEntry::make(objectId, order, mTableId, mStoreNumber, mDocument, mDefinition, parent, parentField);
}

TDataHandle TDataTable::createObject(const TDataHandle& parent, int parentField, int order) {
  const int id = nextFreeId();
  mNextId = id + 1;
  TDataEntry::Owner entry = makeEntry(id, order, parent, parentField);
  TDataHandle handle = entry->getHandle();
  mSlots.push_back(Slot{id, std::move(entry)});
  return handle;
}

TDataHandle TDataTable::createObjectWithKey(const TDataHandle& parent, int parentField, const TDataKey& key) {
  TDataEntry::Owner entry = makeEntry(key.objectId, key.order, parent, parentField);
  TDataHandle handle = entry->getHandle();
  if (key.objectId >= mNextId) mNextId = key.objectId + 1;
  if (mSlots.empty() || slotId(mSlots.back()) < key.objectId) {
    mSlots.push_back(Slot{key.objectId, std::move(entry)});
    return handle;
  }
  auto at = mSlots.begin() + (lowerBound(key.objectId) - mSlots.cbegin());
  if (at != mSlots.end() && slotId(*at) == key.objectId && !at->entry) {
    // The gap a removed object of the same id left.
    at->entry = std::move(entry);
    --mGaps;
  } else {
    mSlots.insert(at, Slot{key.objectId, std::move(entry)});
  }
  return handle;
}

TDataHandle TDataTable::appendObject(const TDataHandle& parent, int parentField) {
  TDataEntry::Owner entry = makeEntry(-1, getObjectCount(), parent, parentField);
  TDataHandle handle = entry->getHandle();
  mSlots.push_back(Slot{-1, std::move(entry)});
  return handle;
}

bool TDataTable::removeObject(const TDataHandle& handle) {
  const TDataEntry* wanted = handle.getEntry();
  if (!wanted) return false;
  const int id = wanted->getKey().objectId;
  auto at = mSlots.begin() + (lowerBound(id) - mSlots.cbegin());
  while (at != mSlots.end() && slotId(*at) == id && at->entry.get() != wanted) ++at;
  if (at == mSlots.end() || at->entry.get() != wanted) return false;
  TDataEntry::Owner dying = std::move(at->entry);
  at->id = id;
  ++mGaps;
  closeGaps();
  // Destroyed last: freeing its values may remove other objects of this
  // table, which must find the slots in order.
  dying.reset();
  return true;
}

void TDataTable::closeGaps() {
  if (mGaps <= kMinGapsToClose || mGaps * 2 <= mSlots.size()) return;
  std::erase_if(mSlots, [](const Slot& slot) { return !slot.entry; });
  mGaps = 0;
}

void TDataTable::clear() {
  // From the back, one at a time: an entry's owning links may remove other
  // entries of this table while it goes, and they must still be found.
  while (!mSlots.empty()) {
    Slot last = std::move(mSlots.back());
    mSlots.pop_back();
    if (!last.entry) --mGaps;
    last.entry.reset();
  }
  mGaps = 0;
  mNextId = 0;
}

void TDataTable::sortById() {
  if (std::is_sorted(mSlots.begin(), mSlots.end(),
                     [](const Slot& a, const Slot& b) { return slotId(a) < slotId(b); })) {
    return;
  }
  std::stable_sort(mSlots.begin(), mSlots.end(), [](const Slot& a, const Slot& b) { return slotId(a) < slotId(b); });
}

void TDataTable::afterLoad(TDataStore& store, bool inIdOrder) {
  if (!inIdOrder) sortById();
  // Resolving links neither creates nor removes objects, so the slots can
  // be walked as they are.
  for (const Slot& slot : mSlots) {
    if (slot.entry) slot.entry->afterLoad(store);
  }
  if (mDefinition->getMode() != kPersistSave) return;
  for (const TDataHandle& handle : handles()) {
    const TDataHandle& saved = handle.getLink(kSavedObjectField);
    if (saved.isEmpty() && !saved.isAny()) store.deleteObject(handle);
  }
}
