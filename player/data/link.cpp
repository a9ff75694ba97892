/*
 * Turns links read as keys into links to objects, and compares, removes and lists them. Resolving
 * a list resolves its links one by one, each ending as an owner of its target, as a plain link
 * with a back-reference, or empty. Any links stay outside all of this.
 */
#include "player/data/link.h"

#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/data_store.h"

t_link::t_link(const TDataHandle& target, int fieldId, bool owning)
    : mTarget(target), mFieldId(fieldId), mOwning(owning) {}

t_link::t_link(const TDataKey& storedKey, int fieldId, bool owning)
    : mStoredKey(storedKey), mFieldId(fieldId), mOwning(owning) {}

t_link t_link::makeAny() {
  t_link link;
  link.mAny = 1;
  return link;
}

const TDataHandle& t_link::getTarget() const { return mAny == 1 ? TDataHandle::anyHandle() : mTarget; }

void t_link::clear() { *this = t_link(); }

// Two any links are equal whatever their field ids or ownership; an any link never equals an
// ordinary one.
bool t_link::operator==(const t_link& other) const {
  if (isAny() || other.isAny()) return isAny() && other.isAny();
  return mTarget == other.mTarget && mFieldId == other.mFieldId && mOwning == other.mOwning;
}

// A link that already has a target skips the lookup but is still entered with the store, as owner
// or as back-reference.
void t_link::resolve(TDataStore& store, const TDataHandle& holder, int fieldId) {
  if (isAny()) return;
  TDataKey pending = mTarget.pendingKey();
  if (mTarget.isEmpty() && pending.tableId != -1 && pending.objectId != -1) {
    // The lookup is made in the store being resolved, whatever store number the pending key had.
    pending.storeNumber = store.getStoreNumber();
    const TDataHandle* found = store.findObjectHandle(pending, false);
    mTarget = found ? *found : TDataHandle::emptyHandle();
  }
  if (mTarget.isEmpty()) return;
  if (mOwning) {
    if (store.acceptOwner(holder, mTarget, fieldId)) return;
    // Kept as a plain link, so that deleting and copying always end.
    mOwning = false;
  }
  store.recordBackReference(mTarget, holder, fieldId);
}

bool compareLinksByTargetOrder(const t_link& a, const t_link& b) {
  return a.getTarget().getOrder() < b.getTarget().getOrder();
}

bool t_links::remove(const TDataHandle& target) {
  // The any value matches only any links, an object only links to it.
  auto at = std::find_if(mLinks.begin(), mLinks.end(), [&](const t_link& link) {
    return target.isAny() ? link.isAny() : !link.isAny() && link.getTarget() == target;
  });
  if (at == mLinks.end()) return false;
  mLinks.erase(at);
  return true;
}

void t_links::toList(TDataList& list, int sortKind) const {
  // Read before the list is emptied, since the refilled and sorted list is to stand at the same
  // index.
  const int index = list.index();
  list.clear();
  for (const t_link& link : mLinks) list.add(link.getTarget());
  list.sort(sortKind);
  list.skip(index);
}

// Gives -1 for an empty list; targets of orders 4 and 9 give 9.
int t_links::maxOrder() const {
  int highest = -1;
  for (const t_link& link : mLinks) highest = std::max(highest, link.getTarget().getOrder());
  return highest;
}

bool t_links::operator==(const t_links& other) const { return mLinks == other.mLinks; }

void t_links::resolve(TDataStore& store, const TDataHandle& holder, int fieldId) {
  for (t_link& link : mLinks) link.resolve(store, holder, fieldId);
}
