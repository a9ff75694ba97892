#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "player/data/data_group.h"
#include "player/data/data_handle.h"
#include "player/data/data_key.h"

class TDataDocument;
class TDataStore;
class TXMLFile;

// One object in its table: identity, parent, the handles registered on it
// and its content.
class TDataEntry {
 public:
  // Destroys an entry that make gave and frees its allocation.
  struct Deleter {
    void operator()(TDataEntry* entry) const noexcept;
  };
  using Owner = std::unique_ptr<TDataEntry, Deleter>;

  // An entry whose group holds its values in storage of its own.
  TDataEntry(int objectId, int order, int tableId, int storeNumber, TDataDocument* document,
             std::shared_ptr<const TTableDefinition> definition, const TDataHandle& parent, int parentField)
      : TDataEntry(nullptr, objectId, order, tableId, storeNumber, document, std::move(definition), parent,
                   parentField) {}
  // An entry made in one allocation with its values and their block, as a
  // table makes its objects.
  static Owner make(int objectId, int order, int tableId, int storeNumber, TDataDocument* document,
                    std::shared_ptr<const TTableDefinition> definition, const TDataHandle& parent, int parentField);
  // Empties every registered handle first, then frees the content.
  ~TDataEntry();
  TDataEntry(const TDataEntry&) = delete;
  TDataEntry& operator=(const TDataEntry&) = delete;

  void registerHandle(TDataHandle* handle) noexcept;
  void unregisterHandle(TDataHandle* handle) noexcept;
  // The unregistered handle `to` takes `from`'s place in the list (a move).
  void takeOverHandle(TDataHandle* from, TDataHandle* to) noexcept;

  const TDataHandle& getHandle() const { return mSelf; }
  const std::string& getName() const { return mGroup.getName(); }
  TDataGroup& group() { return mGroup; }
  const TDataGroup& group() const { return mGroup; }
  const TDataKey& getKey() const { return mKey; }
  TDataKey& key() { return mKey; }
  const TDataHandle& getParent() const { return mParent; }
  void setParent(const TDataHandle& parent, int parentField);
  int getParentField() const { return mParentField; }
  TDataDocument* getDocument() const { return mDocument; }

  // Set while the store deletes the object, so that a deletion that comes
  // back to it does nothing.
  bool isBeingDeleted() const { return mBeingDeleted; }
  void setBeingDeleted() { mBeingDeleted = true; }

  void afterLoad(TDataStore& store);
  void copyFrom(TDataStore& store, const TDataEntry& source);
  // "id" and "order".
  void serializeKey(TXMLFile& stream);
  // The object as its row element; both directions.
  bool serialize(TXMLFile& stream);

 private:
  TDataEntry(std::byte* storage, int objectId, int order, int tableId, int storeNumber, TDataDocument* document,
             std::shared_ptr<const TTableDefinition> definition, const TDataHandle& parent, int parentField);
  void emptyHandles() noexcept;

  TDataGroup mGroup;
  TDataHandle mParent;
  int mParentField;
  bool mBeingDeleted = false;
  TDataHandle* mHandles = nullptr;
  TDataHandle mSelf;
  TDataKey mKey;
  TDataDocument* mDocument;
};
