#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_key.h"
#include "player/data/data_value.h"
#include "player/data/link.h"
#include "player/data/table_definition.h"

class TDataList;
class TDataStore;
class TXMLFile;

// The shared name of a new object.
const std::string& getUntitledName();

// The content of one object: its name, one value per field of its table
// (in definition order) and the records of the plain links that point at
// it.  The table definition is shared with the table: it never changes
// once the table is registered.
class TDataGroup {
 public:
  // The values in the storage the caller gives, storageSize(definition)
  // bytes at kStorageAlignment that outlive the group, or without one in
  // storage the group makes.
  TDataGroup(std::shared_ptr<const TTableDefinition> definition, const TDataKey& key, std::byte* storage = nullptr);
  // Frees every value as releaseValues does.
  ~TDataGroup();
  TDataGroup(const TDataGroup&) = delete;
  TDataGroup& operator=(const TDataGroup&) = delete;

  const TTableDefinition& getDefinition() const { return *mDefinition; }
  const std::shared_ptr<const TTableDefinition>& sharedDefinition() const { return mDefinition; }

  // The first value of that field; the misses are logged.
  bool find(int fieldId, TData*& out);
  bool find_const(int fieldId, const TData*& out) const;
  // Quiet lookups, for the store's walks over known fields.
  TData* findQuiet(int fieldId);
  const TData* findQuiet(int fieldId) const;
  const TData& getData(int fieldId) const;
  // True when the value changed.  A value of another kind is refused
  // (logged, false).
  bool setData(int fieldId, const TData& value);

  const std::string& getName() const { return mName; }
  bool setName(const std::string& name);
  bool setLink(int fieldId, const TDataHandle& target, bool owning);
  bool unlink(int fieldId, const TDataHandle& target, bool owning);
  bool getLinkList(int fieldId, TDataList& out) const;

  void clear();
  // The name and every field from the source, by the copy rules.
  void copyFrom(TDataStore& store, const TDataGroup& source);
  // Name and fields; writing ends the attributes with the row element's
  // start tag.
  bool serialize(TXMLFile& stream);
  void resolveLinks(TDataStore& store, const TDataHandle& holder);
  std::vector<TFieldDefinition> getFieldDefinitions() const { return mDefinition->getFields(); }
  // 0 when the table has no such field.
  TDataKind getFieldKind(int fieldId) const;
  std::span<TData> values() { return mValues; }
  std::span<const TData> values() const { return mValues; }
  // Frees every value (owning links delete their targets), which leaves
  // the group without values.
  void releaseValues();

  // What an object's values take: the values of the fields, then the block
  // for those not held in place.
  static constexpr size_t kStorageAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  static size_t storageSize(const TTableDefinition& definition);

  bool setIsLinkedBy(const TDataHandle& referrer, int fieldId);
  bool removeIsLinkedBy(const TDataHandle& referrer, int fieldId);
  bool getReferrers(TDataList& out) const;
  const std::vector<t_link>& isLinkedBy() const { return mIsLinkedBy; }

  bool isModified() const { return mModified; }
  void setModified() { mModified = true; }
  const TDataHandle& getSelf() const { return *mSelf; }
  // The handle is the entry's own, which outlives the group's values.
  void setSelf(const TDataHandle& self) { mSelf = &self; }
  const TDataKey& getKey() const { return mKey; }

  // A set of (referrer entry, field) keys.  Open addressing with linear
  // probing: a lookup reads one or two slots next to each other, where a
  // node-based set reads a bucket and a node and allocates one per key.
  class ReferrerIndex {
   public:
    bool contains(const TDataEntry* entry, int fieldId) const;
    // Nothing when the key is held already.
    void insert(const TDataEntry* entry, int fieldId);
    void erase(const TDataEntry* entry, int fieldId);

   private:
    struct Slot {
      const TDataEntry* entry = nullptr;
      int fieldId = 0;
      bool used = false;
    };
    size_t home(const TDataEntry* entry, int fieldId) const;
    // The slot holding the key, or the free slot where it would go.
    size_t probe(const TDataEntry* entry, int fieldId) const;
    void grow();

    std::vector<Slot> mSlots;  // a power of two in size, at most half used
    size_t mUsed = 0;
    int mShift = 64;  // 64 less the bits of a slot number
  };

 private:
  std::shared_ptr<const TTableDefinition> mDefinition;
  bool mModified = false;
  // Set when the group made its storage itself.
  bool mOwnsStorage = false;
  std::string mName;
  std::vector<t_link> mIsLinkedBy;
  // Made once an object has many referrers (a Language, a much-visited
  // Screen): the key of every record added, so that adding one more need
  // not search the records.  A key may outlive its record's referrer; it
  // only leads to the search, never to a refusal.
  std::unique_ptr<ReferrerIndex> mReferrerIndex;
  // In the storage; the values not held in place live in its block (see
  // TTableDefinition's block layout).
  std::span<TData> mValues;
  const TDataHandle* mSelf;
  TDataKey mKey;
};
