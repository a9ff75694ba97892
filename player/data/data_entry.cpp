/*
 * Ties an object's lifetime to the handles that point at it. They form a doubly linked list that
 * starts at mHandles and runs through the handles themselves, so that the destructor can empty
 * them and none dangles. Parents are known by key while a file is read and become handles in
 * afterLoad.
 */
#include "player/data/data_entry.h"

#include <new>

#include "player/data/data_store.h"

namespace {

// Where an entry made by make has its group's storage.
constexpr size_t kEntryStorageOffset = (sizeof(TDataEntry) + TDataGroup::kStorageAlignment - 1) /
                                       TDataGroup::kStorageAlignment * TDataGroup::kStorageAlignment;

}  // namespace

TDataEntry::TDataEntry(std::byte* storage, int objectId, int order, int tableId, int storeNumber,
                       TDataDocument* document, std::shared_ptr<const TTableDefinition> definition,
                       const TDataHandle& parent, int parentField)
    : mGroup(std::move(definition), TDataKey(objectId, order, tableId, storeNumber), storage),
      mParent(parent),
      mParentField(parentField),
      mSelf(document, this),
      mKey(objectId, order, tableId, storeNumber),
      mDocument(document) {
  // The new object enters itself in its parent's field as an owning link; an object with id -1 is
  // not entered.
  if (!mParent.isEmpty() && objectId != -1) mParent.getEntry()->group().setLink(parentField, mSelf, true);
  mGroup.setSelf(mSelf);
}

TDataEntry::Owner TDataEntry::make(int objectId, int order, int tableId, int storeNumber, TDataDocument* document,
                                   std::shared_ptr<const TTableDefinition> definition, const TDataHandle& parent,
                                   int parentField) {
  static_assert(alignof(TDataEntry) <= TDataGroup::kStorageAlignment);
  // The values start at the entry's size rounded up to the alignment: at 16, an entry of 200 bytes
  // puts them at (200 + 15) / 16 * 16 = 208. The size is read before definition is moved away.
  void* memory = ::operator new(kEntryStorageOffset + TDataGroup::storageSize(*definition));
  try {
    return Owner(new (memory) TDataEntry(static_cast<std::byte*>(memory) + kEntryStorageOffset, objectId, order,
                                         tableId, storeNumber, document, std::move(definition), parent, parentField));
  } catch (...) {
    ::operator delete(memory);
    throw;
  }
}

void TDataEntry::Deleter::operator()(TDataEntry* entry) const noexcept {
  // The values go before the storage they live in.
  entry->~TDataEntry();
  ::operator delete(entry);
}

TDataEntry::~TDataEntry() {
  emptyHandles();
  // Freeing owning links can delete other objects, so this runs while the entry's other members
  // still exist.
  mGroup.releaseValues();
  // Nothing should have registered while the values went, but a handle
  // left behind would dangle.
  emptyHandles();
  mParent.release();
  mKey = TDataKey();
}

void TDataEntry::emptyHandles() noexcept {
  TDataHandle* handle = mHandles;
  mHandles = nullptr;
  while (handle) {
    TDataHandle* next = handle->mNext;
    handle->mEntry = nullptr;
    handle->mPrev = nullptr;
    handle->mNext = nullptr;
    handle = next;
  }
}

// Puts the handle in front without setting its mEntry, which unregisterHandle and takeOverHandle
// compare with this entry. A handle already in the list must not be added again.
void TDataEntry::registerHandle(TDataHandle* handle) noexcept {
  handle->mPrev = nullptr;
  handle->mNext = mHandles;
  if (mHandles) mHandles->mPrev = handle;
  mHandles = handle;
}

void TDataEntry::unregisterHandle(TDataHandle* handle) noexcept {
  if (handle->mEntry != this) return;
  // In a list A, B, C, removing B joins A to C; removing A, which has no mPrev, makes B the head.
  if (handle->mPrev) {
    handle->mPrev->mNext = handle->mNext;
  } else {
    mHandles = handle->mNext;
  }
  if (handle->mNext) handle->mNext->mPrev = handle->mPrev;
  handle->mPrev = nullptr;
  handle->mNext = nullptr;
  handle->mEntry = nullptr;
}

void TDataEntry::takeOverHandle(TDataHandle* from, TDataHandle* to) noexcept {
  if (from->mEntry != this) return;
  to->mEntry = this;
  to->mPrev = from->mPrev;
  to->mNext = from->mNext;
  if (to->mPrev) {
    to->mPrev->mNext = to;
  } else {
    mHandles = to;
  }
  if (to->mNext) to->mNext->mPrev = to;
  from->mPrev = nullptr;
  from->mNext = nullptr;
  from->mEntry = nullptr;
}

// Changes this side alone: no link field of the old or new parent is touched.
void TDataEntry::setParent(const TDataHandle& parent, int parentField) {
  mParent = parent;
  mParentField = parentField;
}

void TDataEntry::afterLoad(TDataStore& store) {
  TDataKey pending = mParent.pendingKey();
  // An id of -1 means no parent was read. The parent must be in the store by now, or the handle
  // stays empty.
  if (mParent.isEmpty() && pending.tableId != -1 && pending.objectId != -1) {
    pending.storeNumber = store.getStoreNumber();
    const TDataHandle* found = store.findObjectHandle(pending, false);
    mParent = found ? *found : TDataHandle::emptyHandle();
  }
  mGroup.resolveLinks(store, mSelf);
  mGroup.setSelf(mSelf);
}
