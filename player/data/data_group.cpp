#include "player/data/data_group.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

#include "player/data/data_list.h"
#include "player/files/xml_names.h"
#include "player/files/log.h"

const std::string& getUntitledName() {
  static const std::string name = "Unbenannt";
  return name;
}

namespace {

void logFieldProblem(const char* prefix, int fieldId) {
  logLine(prefix + std::to_string(fieldId) + " " + GetXMLName(fieldId));
}

// The values come first; the block follows at the alignment of its types.
size_t valuesSize(const TTableDefinition& definition) {
  const size_t size = definition.getInternedFields().size() * sizeof(TData);
  return (size + TDataGroup::kStorageAlignment - 1) / TDataGroup::kStorageAlignment * TDataGroup::kStorageAlignment;
}

}  // namespace

size_t TDataGroup::storageSize(const TTableDefinition& definition) {
  return valuesSize(definition) + definition.getBlockSize();
}

TDataGroup::TDataGroup(std::shared_ptr<const TTableDefinition> definition, const TDataKey& key, std::byte* storage)
    : mDefinition(std::move(definition)), mName(getUntitledName()), mSelf(&TDataHandle::emptyHandle()), mKey(key) {
  const std::vector<const TFieldDefinition*>& fields = mDefinition->getInternedFields();
  if (fields.empty()) return;
  if (!storage) {
    // From plain operator new[], as kStorageAlignment assumes.
    storage = new std::byte[storageSize(*mDefinition)];
    mOwnsStorage = true;
  }
  auto* values = reinterpret_cast<TData*>(storage);
  std::byte* block = storage + valuesSize(*mDefinition);
  try {
    for (size_t position = 0; position < fields.size(); ++position) {
      const int offset = mDefinition->getBlockOffset(position);
      new (values + position) TData(fields[position], offset < 0 ? nullptr : block + offset);
      mValues = std::span<TData>(values, position + 1);
    }
  } catch (...) {
    // No destructor runs for a group whose constructor fails.
    releaseValues();
    if (mOwnsStorage) delete[] storage;
    throw;
  }
}

TDataGroup::~TDataGroup() {
  std::byte* storage = reinterpret_cast<std::byte*>(mValues.data());
  releaseValues();
  if (mOwnsStorage) delete[] storage;
}

TData* TDataGroup::findQuiet(int fieldId) {
  const int position = mDefinition->findField(fieldId);
  return position < 0 ? nullptr : &mValues[static_cast<size_t>(position)];
}

const TData* TDataGroup::findQuiet(int fieldId) const {
  const int position = mDefinition->findField(fieldId);
  return position < 0 ? nullptr : &mValues[static_cast<size_t>(position)];
}

bool TDataGroup::find(int fieldId, TData*& out) {
  out = findQuiet(fieldId);
  if (out) return true;
  logFieldProblem("TDataGroup::find - field not found ", fieldId);
  return false;
}

bool TDataGroup::find_const(int fieldId, const TData*& out) const {
  const int position = mDefinition->findField(fieldId);
  if (position >= 0) {
    out = &mValues[static_cast<size_t>(position)];
    return true;
  }
  out = nullptr;
  logFieldProblem("TDataGroup::find_const - field not found ", fieldId);
  return false;
}

const TData& TDataGroup::getData(int fieldId) const {
  const TData* value = nullptr;
  return find_const(fieldId, value) ? *value : TData::missing();
}

bool TDataGroup::setData(int fieldId, const TData& value) {
  TData* current = nullptr;
  if (!find(fieldId, current)) return false;
  if (current->getKind() != value.getKind()) {
    logFieldProblem("TDataGroup::setData - value of another kind for field ", fieldId);
    return false;
  }
  const bool changed = !(*current == value);
  if (changed) mModified = true;
  // Assigned even when equal: equality leaves out parts of a value, such as
  // a picture's position, scale, standing and pause.
  *current = value;
  return changed;
}

bool TDataGroup::setName(const std::string& name) {
  if (name == mName) return false;
  mName = name;
  mModified = true;
  return true;
}

bool TDataGroup::setLink(int fieldId, const TDataHandle& target, bool owning) {
  TData* value = nullptr;
  if (!find(fieldId, value)) return false;
  if (!value->hasValue()) {
    logFieldProblem("TDataGroup::setLink value is NULL ", fieldId);
    return false;
  }
  if (t_link* link = value->peek<t_link>()) {
    t_link replacement(target, fieldId, owning);
    if (replacement == *link) return false;
    *link = replacement;
    mModified = true;
    return true;
  }
  if (t_links* links = value->peek<t_links>()) {
    links->push_back(t_link(target, fieldId, owning));
    mModified = true;
    return true;
  }
  return false;
}

bool TDataGroup::unlink(int fieldId, const TDataHandle& target, bool /*owning*/) {
  TData* value = nullptr;
  if (!find(fieldId, value)) return false;
  mModified = true;
  if (t_link* link = value->peek<t_link>()) {
    // The field may hold another object by now (a child made in the place
    // of the one removed): that link stays.
    const bool holdsTarget = target.isAny() ? link->isAny() : !link->isAny() && link->getTarget() == target;
    if (holdsTarget) link->clear();
  } else if (t_links* links = value->peek<t_links>()) {
    links->remove(target);
  }
  return true;
}

bool TDataGroup::getLinkList(int fieldId, TDataList& out) const {
  const TData* value = nullptr;
  if (!find_const(fieldId, value)) return false;
  const t_links* links = value->peek<t_links>();
  if (!links) {
    out.clear();
    return false;
  }
  links->toList(out, kSortByLinkOrder);
  return true;
}

void TDataGroup::clear() {
  mName = getUntitledName();
  for (TData& value : mValues) value.reset();
}

void TDataGroup::resolveLinks(TDataStore& store, const TDataHandle& holder) {
  // The kinds are read from the shared definition (each value has its
  // field's), so that the walk over every object after a file is read
  // leaves the values of the other kinds untouched.
  const std::vector<const TFieldDefinition*>& fields = mDefinition->getInternedFields();
  const size_t count = std::min(fields.size(), mValues.size());
  for (size_t position = 0; position < count; ++position) {
    const TFieldDefinition& field = *fields[position];
    if (field.getKind() == kDataLink || field.getKind() == kDataLinks) {
      mValues[position].resolveLinks(store, holder, field.getFieldId());
    }
  }
}

TDataKind TDataGroup::getFieldKind(int fieldId) const {
  const int position = mDefinition->findField(fieldId);
  return position < 0 ? kDataBool : mDefinition->getFields()[static_cast<size_t>(position)].getKind();
}

void TDataGroup::releaseValues() {
  // One by one from the back, so that a deletion caused by freeing one
  // value never meets a value that is half destroyed.
  while (!mValues.empty()) {
    mValues.back().freeValue();
    mValues.back().~TData();
    mValues = mValues.first(mValues.size() - 1);
  }
}

namespace {
// Up to this many records a search is cheaper than the index.
constexpr size_t kReferrerIndexThreshold = 16;
constexpr size_t kReferrerIndexFirstSize = 64;
}  // namespace

size_t TDataGroup::ReferrerIndex::home(const TDataEntry* entry, int fieldId) const {
  // Fibonacci hashing: the top bits of the product spread entries that lie
  // a few hundred bytes apart over the whole table.
  const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(entry)) +
                       static_cast<uint64_t>(static_cast<uint32_t>(fieldId)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> mShift);
}

size_t TDataGroup::ReferrerIndex::probe(const TDataEntry* entry, int fieldId) const {
  const size_t mask = mSlots.size() - 1;
  size_t at = home(entry, fieldId);
  while (mSlots[at].used && !(mSlots[at].entry == entry && mSlots[at].fieldId == fieldId)) at = (at + 1) & mask;
  return at;
}

bool TDataGroup::ReferrerIndex::contains(const TDataEntry* entry, int fieldId) const {
  return !mSlots.empty() && mSlots[probe(entry, fieldId)].used;
}

void TDataGroup::ReferrerIndex::insert(const TDataEntry* entry, int fieldId) {
  if ((mUsed + 1) * 2 > mSlots.size()) grow();
  Slot& slot = mSlots[probe(entry, fieldId)];
  if (slot.used) return;
  slot = Slot{entry, fieldId, true};
  ++mUsed;
}

void TDataGroup::ReferrerIndex::erase(const TDataEntry* entry, int fieldId) {
  if (mSlots.empty()) return;
  const size_t mask = mSlots.size() - 1;
  size_t hole = probe(entry, fieldId);
  if (!mSlots[hole].used) return;
  mSlots[hole] = Slot{};
  --mUsed;
  // Moves back every key after the hole whose probe passed over it, so
  // that no search stops short at the hole.
  for (size_t at = (hole + 1) & mask; mSlots[at].used; at = (at + 1) & mask) {
    const size_t wanted = home(mSlots[at].entry, mSlots[at].fieldId);
    const bool passedHole = hole < at ? (wanted <= hole || wanted > at) : (wanted <= hole && wanted > at);
    if (!passedHole) continue;
    mSlots[hole] = mSlots[at];
    mSlots[at] = Slot{};
    hole = at;
  }
}

void TDataGroup::ReferrerIndex::grow() {
  std::vector<Slot> old = std::move(mSlots);
  mSlots.assign(old.empty() ? kReferrerIndexFirstSize : old.size() * 2, Slot{});
  mShift = 64 - std::countr_zero(mSlots.size());
  for (const Slot& slot : old) {
    if (slot.used) mSlots[probe(slot.entry, slot.fieldId)] = slot;
  }
}

bool TDataGroup::setIsLinkedBy(const TDataHandle& referrer, int fieldId) {
  const TDataEntry* referrerEntry = referrer.getEntry();
  const bool maybeRecorded = !mReferrerIndex || mReferrerIndex->contains(referrerEntry, fieldId);
  // The records are plain links; compared as t_link compares them, without
  // making one (each handle made registers on the referrer).
  const auto sameRecord = [&](const t_link& each) {
    return !each.isAny() && !each.isOwning() && each.getFieldId() == fieldId && each.getTarget() == referrer;
  };
  if (maybeRecorded && std::find_if(mIsLinkedBy.begin(), mIsLinkedBy.end(), sameRecord) != mIsLinkedBy.end()) {
    return false;
  }
  mIsLinkedBy.emplace_back(referrer, fieldId, false);
  if (mReferrerIndex) {
    mReferrerIndex->insert(referrerEntry, fieldId);
  } else if (mIsLinkedBy.size() > kReferrerIndexThreshold) {
    mReferrerIndex = std::make_unique<ReferrerIndex>();
    for (const t_link& each : mIsLinkedBy) mReferrerIndex->insert(each.getTarget().getEntry(), each.getFieldId());
  }
  return true;
}

bool TDataGroup::removeIsLinkedBy(const TDataHandle& referrer, int fieldId) {
  const t_link record(referrer, fieldId, false);
  const size_t before = mIsLinkedBy.size();
  std::erase(mIsLinkedBy, record);
  // Every record of this referrer and field is gone.
  if (mReferrerIndex && referrer.getEntry()) mReferrerIndex->erase(referrer.getEntry(), fieldId);
  return mIsLinkedBy.size() != before;
}

bool TDataGroup::getReferrers(TDataList& out) const {
  bool any = false;
  for (const t_link& record : mIsLinkedBy) {
    const TDataHandle& referrer = record.getTarget();
    const TDataKey referrerKey = referrer.getKey();
    if (referrer.isEmpty() || referrerKey.objectId < 0) continue;
    const TDataKey parentKey = referrer.getParent().getKey();
    if (parentKey.sameObject(mKey)) continue;
    out.add(referrer);
    any = true;
  }
  return any;
}
