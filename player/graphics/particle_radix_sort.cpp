/*
 * Sorts float keys in ascending order without moving them, by permuting a list of offsets into the
 * key array. prepare sizes the list, and sort then runs one counting pass per byte of the keys,
 * lowest byte first, swapping the two arrays after each pass that moves offsets. The order
 * survives between calls, so keys that are still in order cost just one check.
 */
#include "player/graphics/particle_radix_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "player/files/log.h"

namespace {
uint32_t keyBits(const float* keys, int offset) {
  uint32_t bits;
  std::memcpy(&bits, keys + offset, sizeof bits);
  return bits;
}
}  // namespace

// True means the order was reset; false means it was kept, or the capacity was not positive. A new
// stride rebuilds the arrays without shrinking them, because the stored offsets are multiples of
// the old stride.
bool TRadixSort::prepare(int capacity, int n, int stride) {
  if (capacity <= 0) return false;
  if (mCapacity >= capacity) {
    if (stride == mStride) {
      if (n == mCount) return false;
      resetOrder(n);
      return true;
    }
    capacity = std::max(capacity, mCapacity);
  }
  resize(capacity, n, stride);
  return true;
}

void TRadixSort::resize(int capacity, int n, int stride) {
  logPrintf("Resize %d\n", capacity);
  if (capacity == mCapacity && n == mCount && stride == mStride) return;
  free();
  mOrder.assign(static_cast<size_t>(std::max(capacity, 0)), 0);
  mTemp.assign(mOrder.size(), 0);
  mCapacity = capacity;
  mStride = stride;
  resetOrder(n);
}

// The count is stored unclamped, while the fill stays within the arrays.
void TRadixSort::resetOrder(int n) {
  mCount = n;
  if (mOrder.empty()) return;
  const int count = std::clamp(n, 0, mCapacity);
  for (int i = 0; i < count; ++i) mOrder[static_cast<size_t>(i)] = i * mStride;
}

void TRadixSort::swapArrays(int*& order, int*& temp) {
  // Swapping the vectors exchanges their buffers, so both pointers are fetched again and mOrder
  // holds the newest order after any number of passes.
  mOrder.swap(mTemp);
  order = mOrder.data();
  temp = mTemp.data();
}

void TRadixSort::clear() {
  mCapacity = 0;
  mStride = 0;
  mCount = 0;
  free();
}

void TRadixSort::free() {
  // Assigning empty vectors gives the memory back, which clear() on them would not.
  mOrder = std::vector<int>();
  mTemp = std::vector<int>();
}

bool TRadixSort::sort(const float* keys, int n) {
  if (n < 2) return true;
  // An order longer than the arrays cannot be kept.
  if (n > mCapacity) return false;
  if (n != mCount) resetOrder(n);
  std::memset(mHistograms, 0, sizeof mHistograms);
  int* order = mOrder.data();
  int* temp = mTemp.data();

  // Count the bytes of every key while checking whether the order left from
  // the last sort still holds; the check stops at the first key out of place.
  bool sorted = true;
  float previous = keys[order[0]];
  for (int k = 0; k < n; ++k) {
    const uint32_t bits = keyBits(keys, k * mStride);
    ++mHistograms[0][bits & 0xFF];
    ++mHistograms[1][(bits >> 8) & 0xFF];
    ++mHistograms[2][(bits >> 16) & 0xFF];
    ++mHistograms[3][bits >> 24];
    if (sorted) {
      const float current = keys[order[k]];
      if (current < previous) sorted = false;
      previous = current;
    }
  }
  // False here means the existing order still holds, not a failure.
  if (sorted) return false;

  const uint32_t first = keyBits(keys, 0);
  for (int pass = 0; pass < 3; ++pass) {
    const int shift = pass * 8;
    const int* histogram = mHistograms[pass];
    // When all keys share this byte, the pass would change nothing.
    if (histogram[(first >> shift) & 0xFF] == n) continue;
    mOffsets[0] = 0;
    for (int v = 1; v < 256; ++v) mOffsets[v] = mOffsets[v - 1] + histogram[v - 1];
    for (int j = 0; j < n; ++j) {
      const int offset = order[j];
      // Filling buckets from the front keeps the order of the lower bytes.
      temp[mOffsets[(keyBits(keys, offset) >> shift) & 0xFF]++] = offset;
    }
    swapArrays(order, temp);
  }

  // The sign byte: negative keys come first, in reverse, so that the most
  // negative leads.
  const int* histogram = mHistograms[3];
  const uint32_t firstSign = first >> 24;
  if (histogram[firstSign] == n) {
    // Larger bits mean a smaller negative number, so an all-negative bucket only needs reversing.
    if (firstSign >= 128) {
      for (int j = 0; j < n; ++j) temp[j] = order[n - 1 - j];
      swapArrays(order, temp);
    }
  } else {
    int negatives = 0;
    for (int v = 128; v < 256; ++v) negatives += histogram[v];
    mOffsets[0] = negatives;
    for (int v = 1; v < 128; ++v) mOffsets[v] = mOffsets[v - 1] + histogram[v - 1];
    mOffsets[255] = 0;
    for (int v = 254; v >= 128; --v) mOffsets[v] = mOffsets[v + 1] + histogram[v + 1];
    // Start positions become end positions, since negative buckets fill from the back. Keys 2, -1,
    // -3 arrive here as 2, -3, -1; the negatives take places 0 and 1, 2 takes place 2, giving -3,
    // -1, 2.
    for (int v = 128; v < 256; ++v) mOffsets[v] += histogram[v];
    for (int j = 0; j < n; ++j) {
      const int offset = order[j];
      const uint32_t v = keyBits(keys, offset) >> 24;
      if (v < 128)
        temp[mOffsets[v]++] = offset;
      else
        temp[--mOffsets[v]] = offset;
    }
    swapArrays(order, temp);
  }
  return true;
}
