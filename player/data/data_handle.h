#pragma once
#include <string>
#include <vector>

#include "player/data/data_key.h"
#include "player/files/file_path.h"
#include "player/files/geometry.h"
#include "player/files/picture_reference.h"

class TData;
class TDataDocument;
class TDataEntry;
class TDataList;

// Reference to one object of the object database.  A handle registers
// itself with its object's entry (in a list threaded through the handles,
// so that registering and unregistering take constant time) and becomes
// empty when the object is deleted.  Getters never fail: an empty handle
// or a missing field answers a fixed default.  The operations that change
// the object do not change the handle and are const.
class TDataHandle {
 public:
  TDataHandle() noexcept = default;
  explicit TDataHandle(int flag) noexcept : mFlag(flag) {}
  TDataHandle(TDataDocument* document, TDataEntry* entry);
  TDataHandle(const TDataHandle& other);
  TDataHandle(TDataHandle&& other) noexcept;
  TDataHandle& operator=(const TDataHandle& other);
  TDataHandle& operator=(TDataHandle&& other) noexcept;
  ~TDataHandle() { release(); }

  // Shared read-only handles: the empty one and the wildcard any value.
  static const TDataHandle& emptyHandle();
  static const TDataHandle& anyHandle();

  void release() noexcept;
  // Same document and same entry.
  bool operator==(const TDataHandle& other) const {
    return mDocument == other.mDocument && mEntry == other.mEntry;
  }
  bool isEmpty() const { return mEntry == nullptr; }
  bool isAny() const { return mFlag == 1; }

  TDataDocument* getDocument() const { return mDocument; }
  TDataEntry* getEntry() const { return mEntry; }
  // The key a link's target carries while a file is read, until resolved.
  const TDataKey& pendingKey() const { return mKey; }
  void setPendingKey(const TDataKey& key) { mKey = key; }

  TDataKey getKey() const;
  int getOrder() const;
  int getParentField() const;
  TDataHandle getParent() const;
  const std::string& getName() const;

  bool setName(const std::string& name) const;
  void setOrder(int order) const;
  bool moveUp() const;
  bool moveDown() const;
  bool deleteObject() const;
  TDataHandle createSaveObject(int tableId) const;
  TDataHandle findSaveObject(int tableId) const;
  bool checkDelete(TDataList& owned, TDataList& referrers, int depth, bool& vetoed) const;

  const TData& getData(int fieldId) const;
  bool getBool(int fieldId) const;
  int getInt(int fieldId) const;
  // Also reads an int field.
  float getFloat(int fieldId) const;
  const std::string& getString(int fieldId) const;
  const TFilePath& getPath(int fieldId) const;
  const TPoint& getPoint(int fieldId) const;
  const TRect& getRect(int fieldId) const;
  const TMotiv& getMotiv(int fieldId) const;
  const TNamedSprite& getNamedSprite(int fieldId) const;
  // Replace out's contents with a copy of the list and answer its size.
  int getRectList(int fieldId, std::vector<TRect>& out) const;
  int getMotivList(int fieldId, std::vector<TMotiv>& out) const;
  int getNamedSpriteList(int fieldId, std::vector<TNamedSprite>& out) const;
  int getPointList(int fieldId, std::vector<TPoint>& out) const;
  int getStringList(int fieldId, std::vector<std::string>& out) const;
  int getIntList(int fieldId, std::vector<int>& out) const;
  int getFloatList(int fieldId, std::vector<float>& out) const;

  // True only when the stored value changed.
  bool setBool(int fieldId, bool value) const;
  bool setInt(int fieldId, int value) const;
  bool setFloat(int fieldId, float value) const;
  bool setString(int fieldId, const std::string& value) const;
  bool setPath(int fieldId, const TFilePath& value) const;
  bool setPoint(int fieldId, const TPoint& value) const;
  bool setRect(int fieldId, const TRect& value) const;
  bool setMotiv(int fieldId, const TMotiv& value) const;
  bool setNamedSprite(int fieldId, const TNamedSprite& value) const;
  bool setRectList(int fieldId, const std::vector<TRect>& value) const;
  bool setMotivList(int fieldId, const std::vector<TMotiv>& value) const;
  bool setNamedSpriteList(int fieldId, const std::vector<TNamedSprite>& value) const;
  bool setPointList(int fieldId, const std::vector<TPoint>& value) const;
  bool setIntList(int fieldId, const std::vector<int>& value) const;
  bool setFloatList(int fieldId, const std::vector<float>& value) const;

  const TDataHandle& getLink(int fieldId) const;
  TDataHandle getLinkTarget(int fieldId) const;
  bool setLink(int fieldId, const TDataHandle& target) const;
  bool setLink(int fieldId, const TDataHandle* target) const;
  bool removeLink(int fieldId) const;
  bool setLinks(int fieldId, const TDataList& targets) const;
  bool getLinks(int fieldId, int sortKind, TDataList& out) const;
  bool getLinkList(int fieldId, TDataList& out) const;
  int getListSize(int fieldId) const;
  int getLinksMaxOrder(int fieldId) const;

 private:
  friend class TDataEntry;
  bool setValue(int fieldId, const TData& value) const;
  template <class T>
  int copyList(int fieldId, std::vector<T>& out) const;
  void attach(TDataEntry* entry) noexcept;
  // Everything but the neighbours: the entry (registered once), document,
  // key and flag.
  void assignFrom(const TDataHandle& other) noexcept;

  TDataDocument* mDocument = nullptr;
  TDataEntry* mEntry = nullptr;
  TDataKey mKey;
  int mFlag = 0;
  // Neighbours in the entry's list of registered handles.
  TDataHandle* mPrev = nullptr;
  TDataHandle* mNext = nullptr;
};
