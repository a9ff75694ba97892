/*
 * Reads and changes database objects through references that are kept on a list by the object's
 * entry. Construction and assignment put a handle on that list by attach or takeOverHandle, and
 * release takes it off. Getters go straight to the entry and fall back to a fixed value, while
 * changes pass through the document with the handle as an argument. The typed setters meet in
 * setValue and the typed list getters in copyList. Besides the entry a handle carries a pending
 * key and a flag, which copies must keep, because an unresolved link target or the wildcard has no
 * entry to be known by.
 */
#include "player/data/data_handle.h"

#include "player/data/data_document.h"
#include "player/data/data_entry.h"
#include "player/data/data_list.h"
#include "player/data/data_value.h"
#include "player/data/link.h"

// The entry may be null: the handle is then empty but still knows its document, so calls that need
// only the document still reach it.
TDataHandle::TDataHandle(TDataDocument* document, TDataEntry* entry) : mDocument(document) {
  if (entry) attach(entry);
}

// The neighbours are not copied; attach gives the copy its own place in the entry's list.
TDataHandle::TDataHandle(const TDataHandle& other) : mDocument(other.mDocument), mKey(other.mKey), mFlag(other.mFlag) {
  if (other.mEntry) attach(other.mEntry);
}

TDataHandle::TDataHandle(TDataHandle&& other) noexcept
    : mDocument(other.mDocument), mKey(other.mKey), mFlag(other.mFlag) {
  // In other's place in the entry's list: vectors of handles and links move
  // their elements as they grow.
  if (other.mEntry) other.mEntry->takeOverHandle(&other, this);
  // This also clears the pending key's id and the flag, so the source is no longer an unresolved
  // target or the wildcard. It keeps its document.
  other.release();
}

TDataHandle& TDataHandle::operator=(const TDataHandle& other) {
  // Without this test a handle that has no entry would lose its pending id and its flag:
  // assignFrom would release it first and then copy the cleared values back.
  if (this == &other) return *this;
  assignFrom(other);
  return *this;
}

TDataHandle& TDataHandle::operator=(TDataHandle&& other) noexcept {
  if (this == &other) return *this;
  TDataEntry* entry = other.mEntry;
  // A handle has one pair of neighbours and so can be on one list at a time; it leaves its old
  // entry before it takes a place with the new one. If both handles are on the same entry,
  // assignFrom keeps this one's registration and the release below removes the other's.
  if (entry && entry != mEntry) {
    release();
    entry->takeOverHandle(&other, this);
    // Key and flag are copied after release, which resets them.
    mDocument = other.mDocument;
    mKey = other.mKey;
    mFlag = other.mFlag;
  } else {
    assignFrom(other);
  }
  other.release();
  return *this;
}

void TDataHandle::assignFrom(const TDataHandle& other) noexcept {
  TDataEntry* entry = other.mEntry;
  // A handle already on that entry stays registered where it is: the
  // entry's list has no order, and loading reassigns many handles to the
  // object they already name.
  if (!entry || entry != mEntry) {
    // If other has no entry, this handle ends up empty and then takes other's pending key and flag
    // below.
    release();
    if (entry) attach(entry);
  }
  mDocument = other.mDocument;
  mKey = other.mKey;
  mFlag = other.mFlag;
}

// The handle must not be on a list when this is called, because the old mEntry is overwritten
// without being unregistered. The constructors start with none, and assignFrom releases first.
void TDataHandle::attach(TDataEntry* entry) noexcept {
  mEntry = entry;
  entry->registerHandle(this);
}

// Calling this twice does no harm, since the second call finds no entry. The document stays, so a
// released handle that had one does not compare equal to emptyHandle; isEmpty is the test to use.
void TDataHandle::release() noexcept {
  if (mEntry) mEntry->unregisterHandle(this);
  mEntry = nullptr;
  mKey.objectId = -1;
  mFlag = 0;
}

const TDataHandle& TDataHandle::emptyHandle() {
  static const TDataHandle handle;
  return handle;
}

// The wildcard has no entry, so isEmpty is true for it as well, and == finds it equal to
// emptyHandle because the flag is not compared. isAny tells the two apart.
const TDataHandle& TDataHandle::anyHandle() {
  static const TDataHandle handle(1);
  return handle;
}

// The answer comes from the entry; mKey holds just the pending key and plays no part here.
TDataKey TDataHandle::getKey() const { return mEntry ? mEntry->getKey() : TDataKey(); }
int TDataHandle::getOrder() const { return mEntry ? mEntry->getKey().order : -1; }
int TDataHandle::getParentField() const { return mEntry ? mEntry->getParentField() : -1; }
TDataHandle TDataHandle::getParent() const { return mEntry ? mEntry->getParent() : TDataHandle(); }

const std::string& TDataHandle::getName() const {
  static const std::string empty;
  return mEntry ? mEntry->getName() : empty;
}

bool TDataHandle::setName(const std::string& name) const { return mDocument && mDocument->setName(*this, name); }

void TDataHandle::setOrder(int order) const {
  if (mDocument && mEntry) mDocument->setOrder(*this, order);
}

bool TDataHandle::moveUp() const { return mDocument && mDocument->moveUp(*this); }
bool TDataHandle::moveDown() const { return mDocument && mDocument->moveDown(*this); }

bool TDataHandle::deleteObject() const {
  // True means that the deletion was handed to the document; it does not report how that went.
  if (!mEntry || !mDocument) return false;
  mDocument->deleteObject(*this);
  return true;
}

TDataHandle TDataHandle::createSaveObject(int tableId) const {
  return mDocument ? mDocument->createSaveObject(tableId, *this) : TDataHandle();
}

TDataHandle TDataHandle::findSaveObject(int tableId) const {
  return mDocument ? mDocument->findSaveObject(tableId, *this) : TDataHandle();
}

bool TDataHandle::checkDelete(TDataList& owned, TDataList& referrers, int depth, bool& vetoed) const {
  // Set first, so that the caller gets a defined value even without a document. The message below
  // is local and does not reach the caller.
  vetoed = false;
  if (!mDocument) return false;
  std::string message;
  return mDocument->checkDelete(*this, owned, referrers, depth, vetoed, message);
}

const TData& TDataHandle::getData(int fieldId) const {
  static const TData emptyValue(-1);
  return mEntry ? mEntry->group().getData(fieldId) : emptyValue;
}

namespace {

// The stored value of type T, or the default answered for an empty handle
// or a missing field.
template <class T>
const T& valueOr(const TDataEntry* entry, int fieldId, const T& fallback) {
  // The result refers either to the stored value or to fallback, so a getter that returns it by
  // reference must pass a fallback that outlives the call. That is why the getters below keep
  // theirs as function statics.
  if (!entry) return fallback;
  const T* value = entry->group().getData(fieldId).peek<T>();
  return value ? *value : fallback;
}

template <class T>
int sizeOf(const TData& value) {
  const T* list = value.peek<T>();
  return list ? static_cast<int>(list->size()) : 0;
}

}  // namespace

// The temporary false lives until the end of the return expression, and the result is copied out
// by value before that.
bool TDataHandle::getBool(int fieldId) const { return valueOr(mEntry, fieldId, false); }
// A stored -1 cannot be told from a missing field or an empty handle.
int TDataHandle::getInt(int fieldId) const { return valueOr(mEntry, fieldId, -1); }

float TDataHandle::getFloat(int fieldId) const {
  if (!mEntry) return -1.0f;
  const TData& value = mEntry->group().getData(fieldId);
  // The float is tried first, then an int is converted: a stored int 3 answers 3.0f. Other kinds
  // end in -1.0f, as a missing field does.
  if (const float* f = value.peek<float>()) return *f;
  if (const int* i = value.peek<int>()) return static_cast<float>(*i);
  return -1.0f;
}

const std::string& TDataHandle::getString(int fieldId) const {
  static const std::string fallback;
  return valueOr(mEntry, fieldId, fallback);
}

const TFilePath& TDataHandle::getPath(int fieldId) const {
  static const TFilePath fallback;
  return valueOr(mEntry, fieldId, fallback);
}

const TPoint& TDataHandle::getPoint(int fieldId) const {
  static const TPoint fallback(-1, -1);
  return valueOr(mEntry, fieldId, fallback);
}

const TRect& TDataHandle::getRect(int fieldId) const {
  static const TRect fallback(-1, -1, -1, -1);
  return valueOr(mEntry, fieldId, fallback);
}

const TMotiv& TDataHandle::getMotiv(int fieldId) const {
  static const TMotiv fallback;
  return valueOr(mEntry, fieldId, fallback);
}

const TNamedSprite& TDataHandle::getNamedSprite(int fieldId) const {
  static const TNamedSprite fallback;
  return valueOr(mEntry, fieldId, fallback);
}

template <class T>
int TDataHandle::copyList(int fieldId, std::vector<T>& out) const {
  if (!mEntry) return 0;
  if (const std::vector<T>* list = mEntry->group().getData(fieldId).peek<std::vector<T>>()) out = *list;
  return static_cast<int>(out.size());
}

int TDataHandle::getRectList(int fieldId, std::vector<TRect>& out) const { return copyList(fieldId, out); }
int TDataHandle::getMotivList(int fieldId, std::vector<TMotiv>& out) const { return copyList(fieldId, out); }
int TDataHandle::getNamedSpriteList(int fieldId, std::vector<TNamedSprite>& out) const {
  return copyList(fieldId, out);
}
int TDataHandle::getPointList(int fieldId, std::vector<TPoint>& out) const { return copyList(fieldId, out); }
int TDataHandle::getStringList(int fieldId, std::vector<std::string>& out) const { return copyList(fieldId, out); }
int TDataHandle::getIntList(int fieldId, std::vector<int>& out) const { return copyList(fieldId, out); }
int TDataHandle::getFloatList(int fieldId, std::vector<float>& out) const { return copyList(fieldId, out); }

// Each typed setter wraps its argument in a TData and ends here. The document, not the handle,
// then writes the field, and its answer is passed back.
bool TDataHandle::setValue(int fieldId, const TData& value) const {
  if (!mEntry || !mDocument) return false;
  return mDocument->setData(*this, fieldId, value);
}

bool TDataHandle::setBool(int fieldId, bool value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setInt(int fieldId, int value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setFloat(int fieldId, float value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setString(int fieldId, const std::string& value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setPath(int fieldId, const TFilePath& value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setPoint(int fieldId, const TPoint& value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setRect(int fieldId, const TRect& value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setMotiv(int fieldId, const TMotiv& value) const { return setValue(fieldId, TData(value)); }
bool TDataHandle::setNamedSprite(int fieldId, const TNamedSprite& value) const {
  return setValue(fieldId, TData(value));
}
bool TDataHandle::setRectList(int fieldId, const std::vector<TRect>& value) const {
  return setValue(fieldId, TData(value));
}
bool TDataHandle::setMotivList(int fieldId, const std::vector<TMotiv>& value) const {
  return setValue(fieldId, TData(value));
}
bool TDataHandle::setNamedSpriteList(int fieldId, const std::vector<TNamedSprite>& value) const {
  return setValue(fieldId, TData(value));
}
bool TDataHandle::setPointList(int fieldId, const std::vector<TPoint>& value) const {
  return setValue(fieldId, TData(value));
}
bool TDataHandle::setIntList(int fieldId, const std::vector<int>& value) const {
  return setValue(fieldId, TData(value));
}
bool TDataHandle::setFloatList(int fieldId, const std::vector<float>& value) const {
  return setValue(fieldId, TData(value));
}

const TDataHandle& TDataHandle::getLink(int fieldId) const {
  if (!mEntry) return emptyHandle();
  const t_link* link = mEntry->group().getData(fieldId).peek<t_link>();
  return link ? link->getTarget() : emptyHandle();
}

// Answers a copy with its own registration, for callers that need the target to outlast a change
// of the field; the reference from getLink may lead into the link itself.
TDataHandle TDataHandle::getLinkTarget(int fieldId) const { return getLink(fieldId); }

bool TDataHandle::setLink(int fieldId, const TDataHandle& target) const {
  if (!mEntry || !mDocument) return false;
  // Only a real object is linked. An empty target or the wildcard clears the field instead, so
  // passing emptyHandle has the same effect as removeLink.
  if (!target.isEmpty() && !target.isAny()) return mDocument->setLink(*this, fieldId, target);
  return removeLink(fieldId);
}

bool TDataHandle::setLink(int fieldId, const TDataHandle* target) const {
  return setLink(fieldId, target ? *target : emptyHandle());
}

bool TDataHandle::removeLink(int fieldId) const {
  if (!mEntry || !mDocument) return false;
  const t_link* link = mEntry->group().getData(fieldId).peek<t_link>();
  // Having nothing to remove counts as success.
  if (!link || !(link->hasLiveTarget() || link->isAny())) return true;
  // A copy, because the document may reset the link that getTarget refers into while it still uses
  // the target.
  const TDataHandle target = link->getTarget();
  return mDocument->removeLink(*this, fieldId, target);
}

bool TDataHandle::setLinks(int fieldId, const TDataList& targets) const {
  if (!mEntry || !mDocument) return true;
  // The old links are collected first, so that removing them does not disturb the list being
  // walked. With A and B linked and B and C wanted, A and B are removed and then B and C are set,
  // so B is taken out and put back.
  TDataList current;
  getLinkList(fieldId, current);
  // Any values are not objects and stay in the list.
  for (const TDataListEntry& entry : current.entries()) {
    if (!entry.handle.isEmpty() && !entry.handle.isAny()) mDocument->removeLink(*this, fieldId, entry.handle);
  }
  for (const TDataListEntry& entry : targets.entries()) setLink(fieldId, entry.handle);
  return true;
}

bool TDataHandle::getLinks(int fieldId, int sortKind, TDataList& out) const {
  if (!mEntry) return false;
  const t_links* links = mEntry->group().getData(fieldId).peek<t_links>();
  if (!links) {
    out.clear();
    return false;
  }
  links->toList(out, sortKind);
  // An existing but empty list also answers false: the result tells whether out holds anything.
  return !out.empty();
}

bool TDataHandle::getLinkList(int fieldId, TDataList& out) const {
  if (!mEntry || !mDocument) return false;
  return mDocument->getLinkList(*this, fieldId, out);
}

int TDataHandle::getListSize(int fieldId) const {
  if (!mEntry) return 0;
  const TData& value = mEntry->group().getData(fieldId);
  // The stored kind selects the type to ask peek for; single values such as a point or a link
  // count as 0.
  switch (value.getKind()) {
    case kDataLinks: return sizeOf<t_links>(value);
    case kDataRectList: return sizeOf<std::vector<TRect>>(value);
    case kDataSpriteList: return sizeOf<std::vector<TNamedSprite>>(value);
    case kDataPointList: return sizeOf<std::vector<TPoint>>(value);
    case kDataStringList: return sizeOf<std::vector<std::string>>(value);
    case kDataIntList: return sizeOf<std::vector<int>>(value);
    case kDataFloatList: return sizeOf<std::vector<float>>(value);
    default: return 0;
  }
}

int TDataHandle::getLinksMaxOrder(int fieldId) const {
  if (!mEntry) return 0;
  const t_links* links = mEntry->group().getData(fieldId).peek<t_links>();
  return links ? links->maxOrder() : -1;
}
