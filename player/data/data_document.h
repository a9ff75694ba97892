#pragma once
#include <functional>
#include <string>

#include "player/data/data_handle.h"
#include "player/data/load_outcome.h"
#include "player/data/table_definition.h"
#include "player/files/file_path.h"

class TData;
class TDataList;
class TDataStore;

// Owner of one object database and its modified flag.  Handles and game
// code change objects through it; each change that the store answers with
// success marks the document modified.
class TDataDocument {
 public:
  TDataDocument(const TTableDefinition& rootDefinition, int dataVersion);
  virtual ~TDataDocument();
  TDataDocument(const TDataDocument&) = delete;
  TDataDocument& operator=(const TDataDocument&) = delete;

  TDataStore& store() { return *mStore; }
  const TDataStore& store() const { return *mStore; }
  const TDataHandle& getRoot() const;
  bool isModified() const { return mModified; }
  void clearModified() { mModified = false; }
  const TFilePath& getPath() const { return mPath; }

  bool addTable(int tableElementId, int tableId, const TTableDefinition& definition);
  TDataHandle createObject(int tableId, const TDataHandle& parent, int parentField);
  TDataHandle createSaveObject(int tableId, const TDataHandle& object);
  TDataHandle findSaveObject(int tableId, const TDataHandle& object);
  void clearSavegameData();
  bool deleteObject(const TDataHandle& handle);
  bool setName(const TDataHandle& handle, const std::string& name);
  bool setData(const TDataHandle& handle, int fieldId, const TData& value);
  const TData& getData(const TDataHandle& handle, int fieldId) const;
  bool getLinkList(const TDataHandle& handle, int fieldId, TDataList& out) const;
  bool getObjects(int tableId, TDataList& out, bool byOrder) const;
  int getObjectCount(int tableId) const;
  bool setLink(const TDataHandle& handle, int fieldId, const TDataHandle& target);
  bool removeLink(const TDataHandle& handle, int fieldId, const TDataHandle& target);
  bool moveUp(const TDataHandle& handle);
  bool moveDown(const TDataHandle& handle);
  void setOrder(const TDataHandle& handle, int order);
  void setParent(const TDataHandle& handle, const TDataHandle& holder, int fieldId);
  void setProgressCallback(std::function<void()> callback);
  void clear();
  // Files (the store's load and save); loading game data remembers the
  // path and clears the modified flag.
  bool loadFile(const std::string& pathText, int& versionRead, const std::string& key, bool rootOnly);
  bool loadSavegameFile(const std::string& pathText, const TFilePath& projectPath, int& versionRead,
                        const std::string& key, bool rootOnly);
  bool saveSavegameFile(const std::string& pathText, const TFilePath& projectPath, const std::string& key);
  // How far the last load went; a failed one may have left the store as it was.
  TLoadOutcome getLoadOutcome() const;

  // Copies; bracketed wraps the one operation in its own copy context.
  void copyGroupFrom(const TDataHandle& target, const TDataHandle& source);
  TDataHandle copyObject(const TDataHandle& source, bool bracketed);
  TDataHandle copyObjectTo(const TDataHandle& source, const TDataHandle& parent, int fieldId, bool bracketed);
  TDataHandle moveObject(const TDataHandle& source, const TDataHandle& parent, int fieldId, bool bracketed);
  void beginCopy(bool keepIds);
  void endCopy();
  void addCopySource(const TDataHandle& object);

  bool checkDelete(const TDataHandle& handle, TDataList& owned, TDataList& referrers, int depth, bool& vetoed,
                   std::string& message);

 protected:
  void setModified() { mModified = true; }
  void setPath(const TFilePath& path) { mPath = path; }

 private:
  TDataStore* mStore;
  TFilePath mPath;
  bool mModified = false;
};
