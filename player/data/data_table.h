#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "player/data/data_entry.h"
#include "player/data/data_handle.h"
#include "player/data/data_key.h"
#include "player/data/table_definition.h"

class TDataDocument;
class TDataList;
class TDataStore;
class TXMLFile;

// The objects of one table, kept sorted by object id.  A removed object
// leaves a gap that later removals and lookups skip and that is closed
// once the gaps outnumber the objects, so removing stays cheap whatever
// the order of removal.
class TDataTable {
 public:
  TDataTable(int tableId, int tableElementId, const TTableDefinition& definition, int storeNumber,
             TDataDocument* document);
  ~TDataTable();
  TDataTable(const TDataTable&) = delete;
  TDataTable& operator=(const TDataTable&) = delete;

  int getTableId() const { return mTableId; }
  void setTableId(int tableId) { mTableId = tableId; }
  int getTableElementId() const { return mTableElementId; }
  const TTableDefinition& getDefinition() const { return *mDefinition; }
  int getObjectCount() const { return static_cast<int>(mSlots.size() - mGaps); }
  int getNextId() const { return mNextId; }
  void setNextId(int nextId) { mNextId = nextId; }
  // The id the next object gets: never below the next id, never at or
  // below the highest id held, never negative.
  int nextFreeId() const;

  TDataEntry* findEntry(int objectId) const;
  const TDataHandle* findObject(const TDataKey& key) const;
  // Logs "Error: can't find object ..." when not found and not quiet.
  bool getObject(const TDataKey& key, TDataHandle& out, bool quiet) const;
  const TDataHandle* findObjectLogged(const TDataKey& key, bool quiet) const;
  // The entry findEntry answers for each id from firstId on (null where it
  // answers none), valid until an object is created or removed.  False
  // when the slots are out of order or the ids too sparse for it.
  bool denseIdIndex(std::vector<TDataEntry*>& out, int& firstId) const;
  void getObjects(TDataList& out) const;
  void forEachEntry(const std::function<void(TDataEntry&)>& visit) const;
  std::vector<TDataHandle> handles() const;

  TDataHandle createObject(const TDataHandle& parent, int parentField, int order);
  TDataHandle createObjectWithKey(const TDataHandle& parent, int parentField, const TDataKey& key);
  TDataHandle appendObject(const TDataHandle& parent, int parentField);
  bool removeObject(const TDataHandle& handle);
  void clear();
  // Puts objects read out of id order back in order.
  void sortById();
  // Sorts by id first unless the caller has seen the slots in id order.
  void afterLoad(TDataStore& store, bool inIdOrder = false);
  // The table element with its objects; both directions.  Objects read
  // from a game-data file are appended under the root.
  bool serialize(TXMLFile& stream, const TDataHandle& root);

  std::vector<TDataHandle> getSiblings(const TDataHandle& object) const;
  bool moveUp(const TDataHandle& object);
  bool moveDown(const TDataHandle& object);
  TDataHandle findBySavedObject(const TDataHandle& object) const;
  void clearSavegameData();

 private:
  struct Slot {
    int id;  // kept for a gap; a live slot reads its entry's id
    TDataEntry::Owner entry;
  };
  static int slotId(const Slot& slot) { return slot.entry ? slot.entry->getKey().objectId : slot.id; }
  // An entry of this table's objects.
  TDataEntry::Owner makeEntry(int objectId, int order, const TDataHandle& parent, int parentField) const;
  std::vector<Slot>::const_iterator lowerBound(int objectId) const;
  void closeGaps();
  bool readSavegameObject(TXMLFile& stream, const TDataHandle& root);
  bool readAppendedObject(TXMLFile& stream, const TDataHandle& root);
  bool moveAmongSiblings(const TDataHandle& object, bool up);

  int mTableId;
  int mTableElementId;
  std::shared_ptr<const TTableDefinition> mDefinition;
  std::vector<Slot> mSlots;
  size_t mGaps = 0;
  int mStoreNumber;
  int mNextId = 0;
  TDataDocument* mDocument;
};
