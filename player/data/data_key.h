#pragma once

// Identity of one object: which object of which table of which store, and
// its place among its siblings.  All -1 means no object.
struct TDataKey {
  int objectId = -1;
  int tableId = -1;
  int storeNumber = -1;
  int order = -1;

  TDataKey() = default;
  TDataKey(int object, int objectOrder, int table, int store)
      : objectId(object), tableId(table), storeNumber(store), order(objectOrder) {}

  bool sameObject(const TDataKey& other) const { return objectId == other.objectId && tableId == other.tableId; }
  bool operator==(const TDataKey& other) const = default;
};
