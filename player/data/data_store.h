#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/data/data_entry.h"
#include "player/data/data_handle.h"
#include "player/data/data_table.h"
#include "player/data/load_outcome.h"
#include "player/data/table_definition.h"
#include "player/files/file_path.h"

class TDataDocument;
class TDataList;
class TXMLFile;
class t_link;

// The link field of a save object that names the game object it saves.
constexpr int kSavedObjectField = 35;

// Every store takes this number and counts it on.
extern int gNextStoreNumber;
void resetStoreNumbersForTests();

// The object database of one document: a root object and the registered
// tables.  Every failure is an answer (false, -1 or the empty handle) plus
// at most one log line.
class TDataStore {
 public:
  TDataStore(TDataDocument* document, const TTableDefinition& rootDefinition, int writeVersion);
  ~TDataStore();
  TDataStore(const TDataStore&) = delete;
  TDataStore& operator=(const TDataStore&) = delete;

  int getStoreNumber() const { return mStoreNumber; }
  int getWriteVersion() const { return mWriteVersion; }
  int getReadVersion() const { return mReadVersion; }
  void setReadVersion(int version) { mReadVersion = version; }
  const TFilePath& getPath() const { return mPath; }
  void setPath(const TFilePath& path) { mPath = path; }
  TDataDocument* getDocument() const { return mDocument; }
  const TDataHandle& getRoot() const { return mRoot.getHandle(); }
  TDataEntry& rootEntry() { return mRoot; }

  // False (logged) when a table of that id is registered already.
  bool addTable(int tableElementId, int tableId, const TTableDefinition& definition);
  // Logs "TDataStore::getTable: table is not existing" when missing.
  bool getTable(int tableId, TDataTable*& out) const;
  TDataTable* findTable(int tableId) const;
  const std::vector<std::unique_ptr<TDataTable>>& tables() const { return mTables; }
  int getObjectCount(int tableId) const;
  bool getObjects(int tableId, TDataList& out, bool byOrder) const;
  // The handles of the table's objects in id order (getObjects unsorted,
  // without the names).
  bool getHandles(int tableId, std::vector<TDataHandle>& out) const;
  // Finds the object a key names (after a file is read); logs a missing
  // table or object.
  bool findObject(const TDataKey& key, TDataHandle& out, bool quiet) const;
  // The same search answering the object's own handle (null when missing),
  // so that a caller assigns it straight to where it is kept.
  const TDataHandle* findObjectHandle(const TDataKey& key, bool quiet) const;

  bool testObject(const TDataHandle& handle) const;
  bool testObjectWithParent(const TDataHandle& handle) const;

  bool setName(const TDataHandle& handle, const std::string& name);
  bool setData(const TDataHandle& handle, int fieldId, const TData& value);
  const TData& getData(const TDataHandle& handle, int fieldId) const;
  bool getLinkList(const TDataHandle& handle, int fieldId, TDataList& out) const;
  void setOrder(const TDataHandle& handle, int order);
  bool setLink(const TDataHandle& handle, int fieldId, const TDataHandle& target);
  bool removeLink(const TDataHandle& handle, int fieldId, const TDataHandle& target);
  void setParent(const TDataHandle& handle, const TDataHandle& holder, int fieldId);

  TDataHandle createObject(int tableId, const TDataHandle& parent, int parentField, const TDataKey& key, bool useKeyId,
                           bool runOnCreate);
  bool deleteObject(const TDataHandle& handle);

  bool moveUp(const TDataHandle& handle);
  bool moveDown(const TDataHandle& handle);
  TDataHandle createSaveObject(int tableId, const TDataHandle& object);
  TDataHandle findSaveObject(int tableId, const TDataHandle& object) const;
  bool checkDelete(const TDataHandle& handle, TDataList& owned, TDataList& referrers, int depth, bool& vetoed,
                   std::string& message);
  void clearSavegameData();

  void clear();
  void afterLoad();

  // Game-data and save-game files (data_store_file.cpp).  The key is the
  // password of the stream; empty for plain files.
  bool load(const std::string& pathText, const TFilePath& projectPath, int& versionRead, const std::string& key,
            bool savegame, bool rootOnly);
  bool save(const std::string& pathText, const TFilePath& projectPath, const std::string& key);
  // Writes the whole game data (the editor's side; the player reads it).
  bool saveGameData(const std::string& pathText, const std::string& key);
  bool readXML(TXMLFile& stream, int& version, bool rootOnly);
  bool readSavegameXML(TXMLFile& stream, int& version, bool rootOnly);
  TLoadOutcome getLoadOutcome() const { return mLoadOutcome; }
  bool writeXML(TXMLFile& stream);
  bool writeSavegameXML(TXMLFile& stream);

  // Copying and moving objects (data_copy.cpp).  A context groups copies
  // so that links between copied objects point at the copies, and defers
  // the deletion of moved sources to its end.
  void beginCopy(const TDataHandle& root, bool keepIds);
  void endCopy();
  void addCopySource(const TDataHandle& handle);
  TDataHandle copyObject(const TDataHandle& source, const TDataHandle& parent = TDataHandle(), int parentField = -1);
  TDataHandle moveObject(TDataStore& sourceStore, const TDataHandle& source, const TDataHandle& parent,
                         int parentField);
  void copyGroup(const TDataHandle& target, const TDataHandle& source);
  void copyLinkValue(t_link& out, const t_link& source, const TDataHandle& holder, int fieldId);
  void setProgressCallback(std::function<void()> callback) { mProgressCallback = std::move(callback); }
  const std::function<void()>& getProgressCallback() const { return mProgressCallback; }

  // Whether holder may own target through the field: an object may not own
  // itself, be owned by two objects, or own one of its own ancestors.
  // Accepted, the target's parent becomes the holder; refused, it is logged.
  bool acceptOwner(const TDataHandle& holder, const TDataHandle& target, int fieldId);
  // The back-reference of a plain link from holder's field to target.
  void recordBackReference(const TDataHandle& target, const TDataHandle& holder, int fieldId);

 private:
  bool isRoot(const TDataHandle& handle) const { return handle.getEntry() == &mRoot; }
  void collectOwned(const TDataHandle& object, TDataList& owned, int depth, std::vector<const TDataEntry*>& path);
  bool setLinkChecked(const TDataHandle& handle, int fieldId, const TDataHandle& target);
  bool readHeader(TXMLFile& stream, int rootId, int& version);
  // The root object (the Game) inside the root element rootId.
  bool readRootObject(TXMLFile& stream, int rootId);
  bool readTables(TXMLFile& stream, int rootId, bool withProgress);
  void writeDocument(TXMLFile& stream, int rootId);
  // Empties the root object's content and every table.
  void clearContent();
  bool isInsideCopy(const TDataHandle& target) const;
  void recordCopy(const TDataHandle& source, const TDataHandle& copy);
  bool findByKey(const TDataKey& key, TDataHandle& out) const;
  void buildIdIndex();

  // While links resolve after a file is read: per table id, the table
  // findTable answers and, where denseIdIndex gives one, its entries by id,
  // so that a link finds its target without searches.
  struct IndexedTable {
    TDataTable* table = nullptr;
    bool dense = false;
    int firstId = 0;
    std::vector<TDataEntry*> entries;
  };

  struct CopyRecord {
    TDataHandle source;
    TDataHandle copy;
    // The link field of a copied object that waits for the source's copy.
    TDataHandle pendingHolder;
    int pendingField = -1;
  };

  int mStoreNumber;
  std::vector<std::unique_ptr<TDataTable>> mTables;
  TDataEntry mRoot;
  TFilePath mPath;
  int mWriteVersion;
  int mReadVersion = -1;
  TLoadOutcome mLoadOutcome = TLoadOutcome::Read;
  TDataDocument* mDocument;
  std::function<void()> mProgressCallback;
  std::vector<CopyRecord> mRemap;
  std::vector<TDataHandle> mDeferred;
  TDataHandle mCopyRoot;
  std::vector<IndexedTable> mIdIndex;
  bool mKeepIds = false;
  bool mDeferDeletes = false;
};
