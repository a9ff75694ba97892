// Deep copies along owning links, moves, and the copy context that points
// links between copied objects at the copies.
#include <algorithm>

#include "player/data/data_entry.h"
#include "player/data/data_group.h"
#include "player/data/data_store.h"
#include "player/data/data_value.h"
#include "player/data/link.h"

namespace {

// Ancestor walks stop here, so that a damaged parent chain cannot hang.
constexpr int kMaxCopyDepth = 10000;

// A store whose root has this name keeps links it cannot resolve as keys, see copyLinkValue().
const char* const kClipboardRootName = "CLIPBOARD#";

}  // namespace

// Opens a copy session: until endCopy(), mRemap pairs sources with their copies and moveObject()
// queues its deletions.
void TDataStore::beginCopy(const TDataHandle& root, bool keepIds) {
  mKeepIds = keepIds;
  mCopyRoot = root;
  mRemap.clear();
  mDeferred.clear();
  mDeferDeletes = true;
}

void TDataStore::endCopy() {
  mRemap.clear();
  mKeepIds = false;
  mCopyRoot.release();
  // Taken out of the member first, so the loop runs over a list that nothing else can reach.
  std::vector<TDataHandle> deferred = std::move(mDeferred);
  mDeferred.clear();
  for (const TDataHandle& source : deferred) {
    // An earlier deletion may have taken this object along, which leaves its handle empty.
    if (!source.isEmpty()) source.deleteObject();
  }
  mDeferDeletes = false;
  // Parents of owned copies, back-references of the plain links made while
  // copying, and save objects whose saved object is gone.
  afterLoad();
}

// Marks an object as part of the copied set before it has a copy: isInsideCopy() matches the
// record, while the searches for a finished copy or a waiting link pass over it.
void TDataStore::addCopySource(const TDataHandle& handle) { mRemap.push_back(CopyRecord{handle, {}, {}, -1}); }

// Copies one object and, through its owning links, everything below it: copyFrom() reaches
// copyLinkValue() or mergeFrom(), which call back here. Gives an empty handle when the source has
// no entry or the new object cannot be created.
TDataHandle TDataStore::copyObject(const TDataHandle& source, const TDataHandle& parent, int parentField) {
  const TDataEntry* from = source.getEntry();
  if (!from) return TDataHandle();
  TDataHandle copy = createObject(from->getKey().tableId, parent, parentField, from->getKey(), mKeepIds, false);
  TDataEntry* to = copy.getEntry();
  if (!to) return TDataHandle();
  to->copyFrom(*this, *from);
  // Recorded only once the contents are copied, so a link from a child back to this object is
  // still waiting in mRemap and is filled in here.
  recordCopy(source, copy);
  return copy;
}

// Pairs the source with its copy and completes the links that were copied before it. If A owns B
// and B links to A, B's copy is made first with an empty link, and this call for A points it at
// A's copy.
void TDataStore::recordCopy(const TDataHandle& source, const TDataHandle& copy) {
  for (CopyRecord& record : mRemap) {
    if (!record.copy.isEmpty() || record.pendingHolder.isEmpty() || !(record.source == source)) continue;
    if (TDataEntry* holder = record.pendingHolder.getEntry()) {
      if (TData* value = holder->group().findQuiet(record.pendingField)) {
        if (t_link* link = value->peek<t_link>()) *link = t_link(copy, -1, false);
      }
    }
    // Releasing both handles retires the record, so it matches no later search.
    record.source.release();
    record.pendingHolder.release();
  }
  mRemap.push_back(CopyRecord{source, copy, {}, -1});
}

// True when the target or one of its ancestors is the copy root or a recorded source, so that its
// copy exists or is expected in this session.
bool TDataStore::isInsideCopy(const TDataHandle& target) const {
  int steps = 0;
  for (TDataHandle up = target; !up.isEmpty() && steps < kMaxCopyDepth; up = up.getParent(), ++steps) {
    if (!mCopyRoot.isEmpty() && up == mCopyRoot) return true;
    for (const CopyRecord& record : mRemap) {
      if (!record.source.isEmpty() && record.source == up) return true;
    }
  }
  return false;
}

// Looks up only the table and object ids in this store, whatever store number the key carries. The
// out handle is left alone on failure.
bool TDataStore::findByKey(const TDataKey& key, TDataHandle& out) const {
  TDataTable* table = nullptr;
  if (!getTable(key.tableId, table)) return false;
  const TDataEntry* entry = table->findEntry(key.objectId);
  if (!entry) return false;
  out = entry->getHandle();
  return true;
}

// Chooses what a copied link points at. The order matters: owning links are copied deeply before
// plain ones are considered, and a target inside the copied set is redirected to its copy before
// the original is accepted as a target.
void TDataStore::copyLinkValue(t_link& out, const t_link& source, const TDataHandle& holder, int fieldId) {
  if (source.isAny()) {
    out = t_link::makeAny();
    return;
  }
  const TDataHandle& target = source.getTarget();
  if (target.isEmpty()) {
    // Without a live target the stored key is tried in this store; if that fails too, the link
    // comes out empty.
    TDataHandle found;
    out = findByKey(source.getStoredKey(), found) ? t_link(found, fieldId, false) : t_link(TDataHandle(), fieldId, false);
    return;
  }
  if (source.isOwning()) {
    const TDataHandle copy = copyObject(target, holder, fieldId);
    out = t_link(copy, fieldId, true);
    return;
  }
  if (isInsideCopy(target)) {
    for (const CopyRecord& record : mRemap) {
      if (!record.copy.isEmpty() && record.source == target) {
        out = t_link(record.copy, -1, false);
        return;
      }
    }
    // The target is to be copied but has no copy yet, so the holder and field are noted for
    // recordCopy() to fill in.
    mRemap.push_back(CopyRecord{target, {}, holder, fieldId});
    out = t_link(TDataHandle(), -1, false);
    return;
  }
  const TDataKey key = target.getKey();
  if (key.storeNumber == mStoreNumber) {
    out = t_link(target, fieldId, false);
    return;
  }
  // The target lives in another store, so an object with the same table and object ids here takes
  // its place.
  TDataHandle found;
  if (findByKey(key, found)) {
    out = t_link(found, fieldId, false);
  } else if (mRoot.getName() == kClipboardRootName) {
    // The clipboard keeps the two ids without a target, so that a later copy out of it can look
    // them up in the receiving store.
    out = t_link(TDataKey(key.objectId, -1, key.tableId, -1), fieldId, false);
  } else {
    out = t_link(TDataHandle(), fieldId, false);
  }
}

// Moves by copying, re-pointing the links to the source and then deleting it. The links must
// change before the deletion, which would leave them without a target to compare.
TDataHandle TDataStore::moveObject(TDataStore& sourceStore, const TDataHandle& sourceIn, const TDataHandle& parent,
                                   int parentField) {
  // Held here: deleting the source empties every handle of it.
  const TDataHandle source = sourceIn;
  const TDataHandle copy = copyObject(source, parent, parentField);
  if (&sourceStore == this && !source.isEmpty()) {
    // A copy of the list, since setting links may change the original during the loop.
    const std::vector<t_link> referrers = source.getEntry()->group().isLinkedBy();
    for (const t_link& record : referrers) {
      const TDataHandle& referrer = record.getTarget();
      if (referrer.isEmpty()) continue;
      // Only a field that still points at the source is changed.
      if (referrer.getLink(record.getFieldId()) == source) referrer.setLink(record.getFieldId(), copy);
    }
  }
  // Within a session the source must live on: deleting it would empty its handle in mRemap, and
  // links copied later could not be matched to the copy.
  if (mDeferDeletes) {
    mDeferred.push_back(source);
  } else if (!source.isEmpty()) {
    sourceStore.deleteObject(source);
  }
  return copy;
}

// Overwrites an existing object's contents without adding the pair to mRemap, so links to the
// source are not redirected to the target by this call.
void TDataStore::copyGroup(const TDataHandle& target, const TDataHandle& source) {
  TDataEntry* to = target.getEntry();
  const TDataEntry* from = source.getEntry();
  if (to && from) to->copyFrom(*this, *from);
}

void TDataEntry::copyFrom(TDataStore& store, const TDataEntry& source) { mGroup.copyFrom(store, source.group()); }

// Goes by the fields of the receiving group: one the source lacks keeps its value, and one only
// the source has is ignored. The group itself becomes the holder of owned copies.
void TDataGroup::copyFrom(TDataStore& store, const TDataGroup& source) {
  mName = source.mName;
  for (TData& value : mValues) {
    const int fieldId = value.getFieldId();
    const TData* from = source.findQuiet(fieldId);
    if (from) value.copyValueFrom(store, getSelf(), fieldId, *from);
  }
  mModified = true;
}

void TData::copyValueFrom(TDataStore& store, const TDataHandle& owner, int fieldId, const TData& source) {
  // A field whose kind differs between the two groups keeps its present value.
  if (getKind() != source.getKind()) return;
  if (getKind() == kDataLinks) {
    const t_links* from = source.peek<t_links>();
    if (!from) return;
    *this = TData(mDefinition);
    // Fetched after the reset above, so the merge starts from a fresh list.
    if (t_links* list = peek<t_links>()) list->mergeFrom(store, owner, fieldId, *from);
    return;
  }
  if (getKind() != kDataLink) {
    *this = source;
    return;
  }
  const t_link* from = source.peek<t_link>();
  if (!from) return;
  const bool hasTarget = from->getTarget().getKey().objectId != -1 || from->getStoredKey().objectId != -1;
  // A link with object id -1 in both its keys names nothing and leaves the field as it was, rather
  // than emptying it.
  if (!from->isAny() && !hasTarget) return;
  TData made(mDefinition);
  t_link* link = made.peek<t_link>();
  if (!link) return;
  store.copyLinkValue(*link, *from, owner, fieldId);
  // Creating an owned copy already linked it here; freeing that value
  // would delete the copy again.
  const t_link* current = peek<t_link>();
  if (current && link->isOwning() && current->getTarget() == link->getTarget()) {
    link->clear();  // or the made value would delete the copy as it goes
    return;
  }
  *this = std::move(made);
}

// Appends the source's links to this list in target order. Owned targets are copied, while plain
// links are taken over unchanged and only if their target is in the holder's store; unlike
// copyLinkValue(), nothing is redirected or looked up by key.
void t_links::mergeFrom(TDataStore& store, const TDataHandle& holder, int fieldId, const t_links& source) {
  // Sorting a copy leaves the source list in its own order.
  std::vector<t_link> sorted = source.mLinks;
  std::sort(sorted.begin(), sorted.end(), compareLinksByTargetOrder);
  const int storeNumber = holder.getKey().storeNumber;
  for (const t_link& link : sorted) {
    if (link.isAny()) {
      mLinks.push_back(t_link::makeAny());
    } else if (link.isOwning()) {
      if (link.getTarget().isEmpty()) continue;
      // Creating the copy under the holder appends its owning link here.
      store.copyObject(link.getTarget(), holder, fieldId);
    } else if (link.hasLiveTarget() && link.getTarget().getKey().storeNumber == storeNumber) {
      mLinks.push_back(link);
    }
  }
}
