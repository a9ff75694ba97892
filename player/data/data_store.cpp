/*
 * Keeps the objects of one document as entries in tables, beside one root entry, and creates,
 * links, searches and deletes them through handles. A handle is first resolved to its entry, and
 * the entry's field group then makes the change. Two relations have to stay in step: an owning
 * link goes with the target's parent, and a plain link goes with a back reference in the target. A
 * table must be registered before objects can be created in it. After a file is read, afterLoad
 * builds an index by id, lets the tables and then the root resolve their links, and drops the
 * index again.
 */
#include "player/data/data_store.h"

#include "player/data/data_list.h"
#include "player/files/xml_names.h"
#include "player/data/link.h"
#include "player/data/problem.h"
#include "player/files/log.h"

int gNextStoreNumber = 1;

// Stores that already exist keep their numbers, so a store made after this call can share a number
// with one of them.
void resetStoreNumbersForTests() { gNextStoreNumber = 1; }

namespace {

constexpr const char* kInvalidObject = "TDataStore::testObject: the object is invalid";
constexpr const char* kInvalidParent = "TDataStore::testObject: the parent of the object is invalid";
constexpr const char* kNoTable = "TDataStore::getTable: table is not existing";

// A chain of parents longer than this is taken for a cycle.
constexpr int kMaxAncestors = 1 << 20;

}  // namespace

// The member order in the class matters here: mStoreNumber is declared before mRoot and so has its
// value when the root takes it. mDocument is declared after mRoot, which is why the root gets the
// parameter and not the member.
TDataStore::TDataStore(TDataDocument* document, const TTableDefinition& rootDefinition, int writeVersion)
    : mStoreNumber(gNextStoreNumber++),
      mRoot(1, 1, -1, mStoreNumber, document, std::make_shared<const TTableDefinition>(rootDefinition), TDataHandle(),
            -1),
      mWriteVersion(writeVersion),
      mDocument(document) {}

TDataStore::~TDataStore() {
  // The tables go first, each emptied while every table still exists: an
  // object's owning links delete objects of other tables.  The root's
  // links to them are empty by then.
  for (auto& table : mTables) table->clear();
}

// Only the table id has to be unique; the element id is not compared. Tables keep the order in
// which they were added, and the file code reads and writes them in that order.
bool TDataStore::addTable(int tableElementId, int tableId, const TTableDefinition& definition) {
  if (findTable(tableId)) {
    logLine("TDataStore::addTable: table is already existing");
    return false;
  }
  mTables.push_back(std::make_unique<TDataTable>(tableId, tableElementId, definition, mStoreNumber, mDocument));
  return true;
}

TDataTable* TDataStore::findTable(int tableId) const {
  for (const auto& table : mTables) {
    if (table->getTableId() == tableId) return table.get();
  }
  return nullptr;
}

// On failure out is set to null, so a caller's earlier pointer does not survive a failed call.
bool TDataStore::getTable(int tableId, TDataTable*& out) const {
  out = findTable(tableId);
  if (out) return true;
  logLine(kNoTable);
  return false;
}

// A missing table answers -1, which keeps it apart from an empty table with its count of 0.
int TDataStore::getObjectCount(int tableId) const {
  if (const TDataTable* table = findTable(tableId)) return table->getObjectCount();
  logLine("TDataStore::getTableConst: table is not existing");
  return -1;
}

// The list is emptied before the table is looked up, so a false answer comes with an empty list
// and not with earlier content.
bool TDataStore::getObjects(int tableId, TDataList& out, bool byOrder) const {
  out.clear();
  TDataTable* table = nullptr;
  if (!getTable(tableId, table)) return false;
  table->getObjects(out);
  if (byOrder) out.sort(kSortByOrder);
  out.rewind();
  return true;
}

bool TDataStore::getHandles(int tableId, std::vector<TDataHandle>& out) const {
  out.clear();
  TDataTable* table = nullptr;
  if (!getTable(tableId, table)) return false;
  out = table->handles();
  return true;
}

// When nothing is found, out keeps its old value, so callers must go by the result and not by the
// handle.
bool TDataStore::findObject(const TDataKey& key, TDataHandle& out, bool quiet) const {
  const TDataHandle* found = findObjectHandle(key, quiet);
  if (found) out = *found;
  return found != nullptr;
}

const TDataHandle* TDataStore::findObjectHandle(const TDataKey& key, bool quiet) const {
  if (key.tableId >= 0 && static_cast<size_t>(key.tableId) < mIdIndex.size()) {
    const IndexedTable& indexed = mIdIndex[static_cast<size_t>(key.tableId)];
    if (indexed.dense) {
      // The position in a dense index is the distance from the first id: with firstId 100 and
      // three entries, id 102 gives offset 2, while 99 gives -1 and 103 gives 3, both outside. The
      // subtraction is done in long long because two int ids can lie further apart than an int can
      // hold. A slot inside the range may still be null and then counts as missing.
      const long long offset = static_cast<long long>(key.objectId) - indexed.firstId;
      if (offset >= 0 && offset < static_cast<long long>(indexed.entries.size())) {
        if (const TDataEntry* entry = indexed.entries[static_cast<size_t>(offset)]) return &entry->getHandle();
      }
      // Missing: the search fails the same way and logs it.
      return indexed.table->findObjectLogged(key, quiet);
    }
  }
  TDataTable* table = nullptr;
  if (!getTable(key.tableId, table)) return nullptr;
  return table->findObjectLogged(key, quiet);
}

bool TDataStore::testObject(const TDataHandle& handle) const {
  if (handle.getEntry()) return true;
  logLine(kInvalidObject);
  return false;
}

bool TDataStore::testObjectWithParent(const TDataHandle& handle) const {
  if (!testObject(handle)) return false;
  if (handle.getEntry()->getParent().getEntry()) return true;
  logLine(kInvalidParent);
  return false;
}

bool TDataStore::setName(const TDataHandle& handle, const std::string& name) {
  return testObject(handle) && handle.getEntry()->group().setName(name);
}

// The test has to stand on the left of &&: it ends the expression for a dead handle before
// getEntry() is dereferenced. The accessors around this one rely on the same order.
bool TDataStore::setData(const TDataHandle& handle, int fieldId, const TData& value) {
  return testObject(handle) && handle.getEntry()->group().setData(fieldId, value);
}

const TData& TDataStore::getData(const TDataHandle& handle, int fieldId) const {
  return testObject(handle) ? handle.getEntry()->group().getData(fieldId) : TData::missing();
}

bool TDataStore::getLinkList(const TDataHandle& handle, int fieldId, TDataList& out) const {
  return testObject(handle) && handle.getEntry()->group().getLinkList(fieldId, out);
}

// A dead handle is passed over silently here, without the log line of testObject.
void TDataStore::setOrder(const TDataHandle& handle, int order) {
  if (TDataEntry* entry = handle.getEntry()) entry->key().order = order;
}

// Turns a Problem thrown on the way into the answer false. False does not mean that nothing
// changed: the old target may already have been unlinked or deleted by then.
bool TDataStore::setLink(const TDataHandle& handle, int fieldId, const TDataHandle& target) {
  try {
    return setLinkChecked(handle, fieldId, target);
  } catch (const Problem&) {
    return false;
  }
}

bool TDataStore::setLinkChecked(const TDataHandle& holderIn, int fieldId, const TDataHandle& targetIn) {
  // Own copies: the arguments may live in objects this call deletes.
  const TDataHandle holder = holderIn;
  const TDataHandle target = targetIn;
  if (!testObject(holder) || !testObject(target)) return false;
  TDataGroup& group = holder.getEntry()->group();
  // Fields of any other kind than a single link take a further target without replacing one. The
  // back reference is recorded first and taken back if the field refuses the link, so neither side
  // is left alone.
  if (group.getFieldKind(fieldId) != kDataLink) {
    if (!target.getEntry()->group().setIsLinkedBy(holder, fieldId)) return false;
    if (group.setLink(fieldId, target, false)) return true;
    target.getEntry()->group().removeIsLinkedBy(holder, fieldId);
    return false;
  }
  const t_link* current = group.getData(fieldId).peek<t_link>();
  if (!current) return false;
  // Copied out of the field, because the steps below can delete objects and change the link that
  // current points to.
  const TDataHandle currentTarget = current->getTarget();
  if (currentTarget == target) return true;
  if (current->hasLiveTarget()) {
    // An owned target has no other owner, so replacing the link deletes the object. A plain target
    // lives on and only loses its back reference.
    if (current->isOwning()) {
      currentTarget.deleteObject();
    } else if (!currentTarget.getEntry()->group().removeIsLinkedBy(holder, fieldId)) {
      return false;
    }
  }
  // Deleting the old target may have taken the new one or the holder along.
  if (!testObject(holder) || !testObject(target)) return false;
  if (!target.getEntry()->group().setIsLinkedBy(holder, fieldId)) logLine("problem with setIsLinkedBy");
  return group.setLink(fieldId, target, false);
}

bool TDataStore::removeLink(const TDataHandle& handle, int fieldId, const TDataHandle& targetIn) {
  if (!testObject(handle)) return false;
  const TDataHandle target = targetIn;
  TDataGroup& group = handle.getEntry()->group();
  if (target.isAny()) return group.unlink(fieldId, target, false);
  if (target.isEmpty()) {
    logLine(kInvalidObject);
    return false;
  }
  // The back reference goes first; if the target has none for this holder and field, the holder's
  // link is left as it was.
  if (!target.getEntry()->group().removeIsLinkedBy(handle, fieldId)) return false;
  return group.unlink(fieldId, target, false);
}

void TDataStore::setParent(const TDataHandle& handle, const TDataHandle& holder, int fieldId) {
  if (!testObject(handle) || !testObject(holder)) return;
  TDataEntry* entry = handle.getEntry();
  if (TDataEntry* parent = entry->getParent().getEntry()) parent->group().unlink(entry->getParentField(), handle, true);
  holder.getEntry()->group().setLink(fieldId, handle, false);
}

TDataHandle TDataStore::createObject(int tableId, const TDataHandle& parent, int parentField, const TDataKey& key,
                                     bool useKeyId, bool runOnCreate) {
  TDataTable* table = nullptr;
  if (!getTable(tableId, table)) return TDataHandle();
  // A new id is given when the caller does not want the key's id or the key has none (-1).
  // runOnCreate takes effect on this path only, not when an id is taken over from the key.
  if (!useKeyId || key.objectId == -1) {
    // The order defaults to the table's next free id. If the parent's field is a link list, the
    // object goes to its end instead: with a highest order of 7 in the list it gets 8.
    int order = table->nextFreeId();
    if (TDataEntry* holder = parent.getEntry()) {
      if (TData* field = holder->group().findQuiet(parentField)) {
        if (const t_links* links = field->peek<t_links>()) order = links->maxOrder() + 1;
      }
    }
    TDataHandle created = table->createObject(parent, parentField, order);
    if (runOnCreate) table->getDefinition().runOnCreate(&created);
    return created;
  }
  // An id that is already in use does not make a second object: the existing one is linked to the
  // parent and returned.
  if (TDataEntry* existing = table->findEntry(key.objectId)) {
    TDataHandle found = existing->getHandle();
    if (TDataEntry* holder = parent.getEntry()) {
      // Ownership is settled before the link is made, since the answer becomes the link's owning
      // flag. A refused owner still gets a plain link, and that needs the back reference.
      const bool owning = acceptOwner(parent, found, parentField);
      holder->group().setLink(parentField, found, owning);
      if (!owning) recordBackReference(found, parent, parentField);
    }
    return found;
  }
  return table->createObjectWithKey(parent, parentField, key);
}

// Deletes depth first: the object leaves its parent's field, is marked, deletes what it owns, and
// is removed from its table last, so its fields stay readable during the walk.
bool TDataStore::deleteObject(const TDataHandle& handleIn) {
  const TDataHandle handle = handleIn;
  TDataTable* table = nullptr;
  if (!getTable(handle.getKey().tableId, table) || !testObject(handle)) return false;
  TDataEntry* entry = handle.getEntry();
  if (entry->isBeingDeleted()) return false;
  const TDataHandle parent = entry->getParent();
  if (TDataEntry* parentEntry = parent.getEntry()) {
    if (!testObjectWithParent(handle) || !testObject(parent)) return false;
    // Objects left under the root after reading a file have no link there,
    // and a parent that is being deleted loses its fields anyway (unlinking
    // each of many children from its list would take quadratic time).
    const bool unlinked = entry->getParentField() == table->getTableElementId() && isRoot(parent);
    if (!unlinked && !parentEntry->isBeingDeleted()) {
      parentEntry->group().unlink(entry->getParentField(), handle, true);
    }
  }
  // The mark must be set before the walk. Owned objects see it on their parent and skip unlinking
  // themselves, and an owning link that leads back here ends at the isBeingDeleted test instead of
  // recursing without end.
  entry->setBeingDeleted();
  const std::span<TData> values = entry->group().values();
  for (size_t i = 0; i < values.size(); ++i) {
    if (const t_link* link = values[i].peek<t_link>()) {
      if (link->isOwning() && link->hasLiveTarget()) deleteObject(TDataHandle(link->getTarget()));
    } else if (const t_links* links = values[i].peek<t_links>()) {
      // The walk runs over a copy, so it stays valid even if a deletion changes the list in the
      // field.
      const t_links walk(*links);
      for (const t_link& child : walk) {
        if (child.isOwning() && child.hasLiveTarget()) deleteObject(child.getTarget());
      }
    }
  }
  return table->removeObject(handle);
}

// Only the content goes; the tables stay registered and can be filled again.
void TDataStore::clear() {
  mRoot.group().clear();
  for (auto& table : mTables) table->clear();
}

// The index holds plain pointers to entries, so it is valid only while no indexed object is
// deleted.
void TDataStore::buildIdIndex() {
  // Table ids are small numbers; others are left to the searches.
  constexpr int kMaxIndexedTableId = 4096;
  mIdIndex.clear();
  for (const auto& table : mTables) {
    const int id = table->getTableId();
    if (id < 0 || id > kMaxIndexedTableId) continue;
    // The table id is the position, so ids that are not registered leave gaps: table 7 alone gives
    // eight slots, and slots 0 to 6 keep a null table and dense false, which sends
    // findObjectHandle to the ordinary search. The reference below is taken after the resize,
    // which may move the slots.
    if (static_cast<size_t>(id) >= mIdIndex.size()) mIdIndex.resize(static_cast<size_t>(id) + 1);
    IndexedTable& indexed = mIdIndex[static_cast<size_t>(id)];
    if (indexed.table) continue;  // findTable answers the first
    indexed.table = table.get();
    indexed.dense = table->denseIdIndex(indexed.entries, indexed.firstId);
  }
}

void TDataStore::afterLoad() {
  // The index goes however the resolution ends.
  struct Scope {
    std::vector<IndexedTable>& index;
    ~Scope() { index.clear(); }
  } scope{mIdIndex};
  buildIdIndex();
  for (auto& table : mTables) {
    // A dense index was made in one pass that checked the id order, and
    // resolving links neither adds objects nor reorders them.
    const int id = table->getTableId();
    // The size test has to come first, as it guards the two subscripts after it.
    const bool inIdOrder = id >= 0 && static_cast<size_t>(id) < mIdIndex.size() &&
                           mIdIndex[static_cast<size_t>(id)].table == table.get() &&
                           mIdIndex[static_cast<size_t>(id)].dense;
    // A save table deletes its objects without a saved object, and the
    // index must not outlive them.
    const bool deletes = table->getDefinition().getMode() == kPersistSave && table->getObjectCount() > 0;
    // With the index empty, lookups during this table's turn use the table searches. It is rebuilt
    // afterwards from the objects that remain, for the tables still to come and the root.
    if (deletes) mIdIndex.clear();
    table->afterLoad(*this, inIdOrder);
    if (deletes) buildIdIndex();
  }
  mRoot.afterLoad(*this);
}

// A dead handle on either side is refused without a log line. A target whose parent is the root
// counts as free to be taken, and asking again for the same holder and field is accepted.
bool TDataStore::acceptOwner(const TDataHandle& holder, const TDataHandle& target, int fieldId) {
  TDataEntry* owner = holder.getEntry();
  TDataEntry* child = target.getEntry();
  if (!owner || !child) return false;
  const char* reason = nullptr;
  const TDataEntry* parent = child->getParent().getEntry();
  if (child == owner) {
    reason = "it would own itself";
  } else if (parent && parent != &mRoot && !(parent == owner && child->getParentField() == fieldId)) {
    reason = "it is owned by another object";
  } else {
    int steps = 0;
    // Climbs from the future owner through its parents. If A owns B and B is now to own A, the
    // climb starts at B, reaches A, which is the child, and is refused. The step limit ends the
    // climb on a chain that already loops without containing the child.
    for (const TDataEntry* up = owner; up && !reason; up = up->getParent().getEntry()) {
      if (up == child || ++steps > kMaxAncestors) reason = "it would own its own ancestor";
    }
  }
  if (reason) {
    const TDataKey childKey = child->getKey();
    const TDataKey ownerKey = owner->getKey();
    logLine("TDataStore: object " + std::to_string(childKey.objectId) + " of table " +
            std::to_string(childKey.tableId) + " cannot be owned by object " + std::to_string(ownerKey.objectId) +
            " of table " + std::to_string(ownerKey.tableId) + " in field " + std::to_string(fieldId) + " " +
            GetXMLName(fieldId) + ": " + reason + "; kept as a plain link");
    return false;
  }
  // Only the child's side is set here; the caller still has to make the link in the holder's
  // field, owning or plain according to the answer.
  child->setParent(holder, fieldId);
  return true;
}

void TDataStore::recordBackReference(const TDataHandle& target, const TDataHandle& holder, int fieldId) {
  if (TDataEntry* entry = target.getEntry()) entry->group().setIsLinkedBy(holder, fieldId);
}
