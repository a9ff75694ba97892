/*
 * Puts one object database behind a single interface: the work is done by the store, and what is
 * added here is the modified flag, the remembered path and the bracketing of copies. setName,
 * setData and the link calls raise the flag when the store reports a change; creating, deleting
 * and reordering raise it whatever the answer. Savegame calls leave flag and path alone. loadFile
 * and clear lower the flag again.
 */
#include "player/data/data_document.h"

#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/problem.h"

// The store receives this while the document is still being built: mStore is declared first, so
// mPath and mModified are not yet initialised and must not be used from the store's constructor.
TDataDocument::TDataDocument(const TTableDefinition& rootDefinition, int dataVersion)
    : mStore(new TDataStore(this, rootDefinition, dataVersion)) {}

TDataDocument::~TDataDocument() {
  // The pointer stays valid while the store goes: objects deleted on the
  // way reach the store through this document.
  delete mStore;
  mStore = nullptr;
}

const TDataHandle& TDataDocument::getRoot() const { return mStore->getRoot(); }

bool TDataDocument::addTable(int tableElementId, int tableId, const TTableDefinition& definition) {
  return mStore->addTable(tableElementId, tableId, definition);
}

TDataHandle TDataDocument::createObject(int tableId, const TDataHandle& parent, int parentField) {
  mModified = true;
  return mStore->createObject(tableId, parent, parentField, TDataKey(), false, true);
}

TDataHandle TDataDocument::createSaveObject(int tableId, const TDataHandle& object) {
  return mStore->createSaveObject(tableId, object);
}

TDataHandle TDataDocument::findSaveObject(int tableId, const TDataHandle& object) {
  return mStore->findSaveObject(tableId, object);
}

void TDataDocument::clearSavegameData() { mStore->clearSavegameData(); }

bool TDataDocument::deleteObject(const TDataHandle& handle) {
  mModified = true;
  return mStore->deleteObject(handle);
}

bool TDataDocument::setName(const TDataHandle& handle, const std::string& name) {
  const bool changed = mStore->setName(handle, name);
  // Raised but not lowered here, so that a call that changes nothing keeps the mark of an earlier
  // edit.
  if (changed) mModified = true;
  return changed;
}

bool TDataDocument::setData(const TDataHandle& handle, int fieldId, const TData& value) {
  bool changed = false;
  try {
    changed = mStore->setData(handle, fieldId, value);
  } catch (const Problem&) {
    // A Problem from the store ends here and reads like an unchanged value, with the flag
    // untouched. Exceptions of other types pass through to the caller.
    return false;
  }
  if (changed) mModified = true;
  return changed;
}

const TData& TDataDocument::getData(const TDataHandle& handle, int fieldId) const {
  return mStore->getData(handle, fieldId);
}

bool TDataDocument::getLinkList(const TDataHandle& handle, int fieldId, TDataList& out) const {
  return mStore->getLinkList(handle, fieldId, out);
}

bool TDataDocument::getObjects(int tableId, TDataList& out, bool byOrder) const {
  return mStore->getObjects(tableId, out, byOrder);
}

int TDataDocument::getObjectCount(int tableId) const { return mStore->getObjectCount(tableId); }

bool TDataDocument::setLink(const TDataHandle& handle, int fieldId, const TDataHandle& target) {
  const bool changed = mStore->setLink(handle, fieldId, target);
  if (changed) mModified = true;
  return changed;
}

bool TDataDocument::removeLink(const TDataHandle& handle, int fieldId, const TDataHandle& target) {
  const bool changed = mStore->removeLink(handle, fieldId, target);
  if (changed) mModified = true;
  return changed;
}

bool TDataDocument::moveUp(const TDataHandle& handle) {
  mModified = true;
  return mStore->moveUp(handle);
}

bool TDataDocument::moveDown(const TDataHandle& handle) {
  mModified = true;
  return mStore->moveDown(handle);
}

void TDataDocument::setOrder(const TDataHandle& handle, int order) {
  mStore->setOrder(handle, order);
  mModified = true;
}

void TDataDocument::setParent(const TDataHandle& handle, const TDataHandle& holder, int fieldId) {
  mStore->setParent(handle, holder, fieldId);
}

void TDataDocument::setProgressCallback(std::function<void()> callback) {
  mStore->setProgressCallback(std::move(callback));
}

void TDataDocument::clear() {
  mStore->clear();
  mPath.clear();
  // Lowered last, so that a mark set through this document while the store empties does not
  // survive.
  mModified = false;
}

bool TDataDocument::checkDelete(const TDataHandle& handle, TDataList& owned, TDataList& referrers, int depth,
                                bool& vetoed, std::string& message) {
  owned.clear();
  referrers.clear();
  return mStore->checkDelete(handle, owned, referrers, depth, vetoed, message);
}

bool TDataDocument::loadFile(const std::string& pathText, int& versionRead, const std::string& key, bool rootOnly) {
  // The same text names the file to read and the project path. A failed load returns before the
  // next two lines, so the document keeps its earlier path and flag.
  if (!mStore->load(pathText, TFilePath(pathText), versionRead, key, false, rootOnly)) return false;
  mPath = TFilePath(pathText);
  mModified = false;
  return true;
}

bool TDataDocument::loadSavegameFile(const std::string& pathText, const TFilePath& projectPath, int& versionRead,
                                     const std::string& key, bool rootOnly) {
  return mStore->load(pathText, projectPath, versionRead, key, true, rootOnly);
}

TLoadOutcome TDataDocument::getLoadOutcome() const { return mStore->getLoadOutcome(); }

bool TDataDocument::saveSavegameFile(const std::string& pathText, const TFilePath& projectPath,
                                     const std::string& key) {
  return mStore->save(pathText, projectPath, key);
}

void TDataDocument::copyGroupFrom(const TDataHandle& target, const TDataHandle& source) {
  mStore->copyGroup(target, source);
}

TDataHandle TDataDocument::copyObject(const TDataHandle& source, bool bracketed) {
  return copyObjectTo(source, TDataHandle(), -1, bracketed);
}

TDataHandle TDataDocument::copyObjectTo(const TDataHandle& source, const TDataHandle& parent, int fieldId,
                                        bool bracketed) {
  // With bracketed false nothing is opened or closed, which lets a caller put several copies into
  // one context between beginCopy and endCopy.
  if (bracketed) mStore->beginCopy(source, false);
  TDataHandle copy = mStore->copyObject(source, parent, fieldId);
  if (bracketed) mStore->endCopy();
  return copy;
}

TDataHandle TDataDocument::moveObject(const TDataHandle& sourceIn, const TDataHandle& parent, int fieldId,
                                      bool bracketed) {
  // A handle of its own, so that the steps below do not depend on the caller's reference, which
  // may belong to something the move changes.
  const TDataHandle source = sourceIn;
  // The source may belong to another document, so its own store is passed along. A handle without
  // a document returns before a context is opened, and no endCopy is owed.
  TDataDocument* owner = source.getDocument();
  if (!owner) return TDataHandle();
  if (bracketed) mStore->beginCopy(source, false);
  TDataHandle copy = mStore->moveObject(owner->store(), source, parent, fieldId);
  if (bracketed) mStore->endCopy();
  return copy;
}

// The source handle is empty here; addCopySource names the objects of the series.
void TDataDocument::beginCopy(bool keepIds) { mStore->beginCopy(TDataHandle(), keepIds); }

void TDataDocument::endCopy() { mStore->endCopy(); }

void TDataDocument::addCopySource(const TDataHandle& object) { mStore->addCopySource(object); }
