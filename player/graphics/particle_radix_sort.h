#pragma once
#include <vector>

// The drawing order of a particle system's live particles by depth: a
// least-significant-byte radix sort over the bit patterns of 32-bit floats,
// read in place from the vertex array with a stride.  The order is a list
// of float offsets into that array.  An order still sorted from the last
// step costs one pass; passes that cannot change anything are skipped.
class TRadixSort {
 public:
  TRadixSort() = default;
  TRadixSort(const TRadixSort&) = delete;
  TRadixSort& operator=(const TRadixSort&) = delete;

  // True when the order was reset (for a new count, capacity or stride).
  bool prepare(int capacity, int n, int stride);
  void resize(int capacity, int n, int stride);
  // keys points at the first key; key j lies at keys[order[j]].  True when
  // it sorted, false when the order was sorted already.
  bool sort(const float* keys, int n);
  void clear();
  void free();

  int getCapacity() const { return mCapacity; }
  int getCount() const { return mCount; }
  int getStride() const { return mStride; }
  // For each place, the float offset of a key, in ascending key order.
  const int* getOrder() const { return mOrder.data(); }

 private:
  void resetOrder(int n);
  void swapArrays(int*& order, int*& temp);

  int mCapacity = 0;
  int mCount = 0;
  int mStride = 0;
  std::vector<int> mOrder;
  std::vector<int> mTemp;
  int mHistograms[4][256] = {};
  int mOffsets[256] = {};
};
