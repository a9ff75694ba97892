/*
 * Holds handles together with names copied when they were added, and walks them with one shared
 * cursor. rewind picks the starting end from mReverse and next moves on until the cursor is kEnd.
 * skip, find and renumber run through the same two, so calling one of them inside a walk loses the
 * place. Sorting moves the entries but not the cursor, so rewind before walking a sorted list.
 */
#include "player/data/data_list.h"

#include <algorithm>

namespace {

// Below zero when a sorts before b, ASCII letters folded.
int compareIgnoringAsciiCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes above 127 sort after ASCII whatever the sign of char.
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // When one name begins with the other, the shorter comes first: "Map" sorts before "map2".
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

TDataListEntry::TDataListEntry(const std::string& entryName, const TDataHandle& entryHandle)
    : name(entryName.empty() && !entryHandle.isEmpty() ? entryHandle.getName() : entryName), handle(entryHandle) {}

void TDataList::clear() {
  mEntries.clear();
  mReverse = false;
  rewind();
}

void TDataList::add(const TDataHandle& handle) { mEntries.emplace_back(handle.getName(), handle); }

void TDataList::eraseCurrent() {
  if (atEnd()) return;
  mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(mCursor));
  // The walk starts over, so a loop that erases must not call next right afterwards, or it passes
  // over the first entry.
  rewind();
}

void TDataList::sort(TDataListSortKind kind) {
  if (kind == kSortByOrder || kind == kSortByLinkOrder) {
    std::sort(mEntries.begin(), mEntries.end(), [](const TDataListEntry& a, const TDataListEntry& b) {
      return a.handle.getOrder() < b.handle.getOrder();
    });
  } else {
    // Equal names may end up in either order, since std::sort is not stable.
    std::sort(mEntries.begin(), mEntries.end(), [](const TDataListEntry& a, const TDataListEntry& b) {
      return compareIgnoringAsciiCase(a.name, b.name) < 0;
    });
  }
}

void TDataList::sortBy(const std::function<bool(const TDataListEntry&, const TDataListEntry&)>& less) {
  std::sort(mEntries.begin(), mEntries.end(), less);
}

void TDataList::rewind() {
  if (mEntries.empty()) {
    mCursor = kEnd;
    mIndex = mReverse ? -1 : 0;
    return;
  }
  if (mReverse) {
    mCursor = mEntries.size() - 1;
    mIndex = static_cast<int>(mEntries.size()) - 1;
  } else {
    mCursor = 0;
    mIndex = 0;
  }
}

const TDataHandle& TDataList::current() const {
  return atEnd() ? TDataHandle::emptyHandle() : mEntries[mCursor].handle;
}

void TDataList::next() {
  if (atEnd()) return;
  if (mReverse) {
    if (mCursor == 0) {
      mCursor = kEnd;
      mIndex = -1;
    } else {
      --mCursor;
      --mIndex;
    }
    return;
  }
  ++mCursor;
  ++mIndex;
  if (mCursor >= mEntries.size()) mCursor = kEnd;
}

void TDataList::setReverse(bool reverse) {
  mReverse = reverse;
  rewind();
}

bool TDataList::skip(int count) {
  rewind();
  for (int i = 0; i < count && !atEnd(); ++i) next();
  return !atEnd();
}

bool TDataList::find(const TDataHandle& handle) {
  rewind();
  while (!atEnd() && !(current() == handle)) next();
  return !atEnd();
}

void TDataList::assign(const TDataList& other) {
  // Otherwise clear would empty the source as well.
  if (this == &other) return;
  clear();
  for (const TDataListEntry& entry : other.mEntries) add(entry.handle);
  mReverse = other.mReverse;
  skip(other.mIndex);
}

void TDataList::renumber() {
  // Orders 3, 3, 5, 1 become 3, 4, 5, 6: an order above the last one stays, and any other becomes
  // the last one plus one.
  int running = -1;
  for (rewind(); !atEnd(); next()) {
    const TDataHandle& handle = current();
    const int order = handle.getOrder();
    if (order > running) {
      running = order;
    } else {
      ++running;
      handle.setOrder(running);
    }
  }
}
