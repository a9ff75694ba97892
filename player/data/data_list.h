#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "player/data/data_handle.h"

// 1 and 3 sort by object order; any other value by name.
using TDataListSortKind = int;
constexpr TDataListSortKind kSortByName = 0;
constexpr TDataListSortKind kSortByOrder = 1;
constexpr TDataListSortKind kSortByLinkOrder = 3;

struct TDataListEntry {
  // An empty name with a live handle takes the object's name.
  TDataListEntry(const std::string& entryName, const TDataHandle& entryHandle);

  std::string name;
  TDataHandle handle;
};

// A list of objects with one built-in cursor, walked forwards or
// backwards.  Every walk starts with rewind (or skip or find).
class TDataList {
 public:
  TDataList() = default;

  void clear();
  void add(const TDataHandle& handle);
  void eraseCurrent();
  void sort(TDataListSortKind kind);
  void sortBy(const std::function<bool(const TDataListEntry&, const TDataListEntry&)>& less);

  void rewind();
  bool atEnd() const { return mCursor == kEnd; }
  const TDataHandle& current() const;
  void next();
  void setReverse(bool reverse);
  bool isReverse() const { return mReverse; }
  int index() const { return mIndex; }
  bool skip(int count);
  bool find(const TDataHandle& handle);
  // Throws std::out_of_range for an index past the end.
  const TDataHandle& at(size_t i) const { return mEntries.at(i).handle; }
  void assign(const TDataList& other);
  // Makes the orders strictly increasing along the list.
  void renumber();

  size_t size() const { return mEntries.size(); }
  bool empty() const { return mEntries.empty(); }
  const std::vector<TDataListEntry>& entries() const { return mEntries; }

 private:
  static constexpr size_t kEnd = static_cast<size_t>(-1);

  std::vector<TDataListEntry> mEntries;
  // Position in mEntries, or kEnd; an index, so adding keeps it valid.
  size_t mCursor = kEnd;
  int mIndex = 0;
  bool mReverse = false;
};
