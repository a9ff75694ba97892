/*
 * Makes, copies, moves, compares and destroys a field value whose C++ type is picked at run time
 * from the kind in its definition. withValueType turns the kind into a type and the typed code
 * runs through it, so creation and destruction agree as long as the kind stays the same. Values
 * are made by emplace, handed over by takeValue and ended by destroyValue, with mHasValue and
 * mInBlock recording whether there is a value and who owns its memory. Assignment goes through
 * freeValue first, since that also deletes the object of an owning link, and it leaves the
 * target's definition alone.
 */
#include "player/data/data_value.h"

#include <new>
#include <utility>

#include "player/data/data_handle.h"
#include "player/data/link.h"
#include "player/files/log.h"

namespace {

// Carries a type as an empty argument, so a generic lambda can recover it with decltype(tag)::type
// without a value of that type being built.
template <class T>
struct TypeTag {
  using type = T;
};

// Calls f with the tag of the kind's value type; false for kinds without one.
template <class F>
bool withValueType(int kind, F&& f) {
  // Must pair kinds and types exactly as TDataTraits does: values are created through this switch
  // but read through the traits, and peek casts a void pointer on the strength of them.
  switch (kind) {
    case kDataBool: f(TypeTag<bool>{}); return true;
    case kDataInt: f(TypeTag<int>{}); return true;
    case kDataString: f(TypeTag<std::string>{}); return true;
    case kDataPath: f(TypeTag<TFilePath>{}); return true;
    case kDataFloat: f(TypeTag<float>{}); return true;
    case kDataRectList: f(TypeTag<std::vector<TRect>>{}); return true;
    case kDataMotivList: f(TypeTag<std::vector<TMotiv>>{}); return true;
    case kDataSpriteList: f(TypeTag<std::vector<TNamedSprite>>{}); return true;
    case kDataPointList: f(TypeTag<std::vector<TPoint>>{}); return true;
    case kDataStringList: f(TypeTag<std::vector<std::string>>{}); return true;
    case kDataIntList: f(TypeTag<std::vector<int>>{}); return true;
    case kDataPathList: f(TypeTag<std::vector<TFilePath>>{}); return true;
    case kDataFloatList: f(TypeTag<std::vector<float>>{}); return true;
    case kDataPoint: f(TypeTag<TPoint>{}); return true;
    case kDataRect: f(TypeTag<TRect>{}); return true;
    case kDataMotiv: f(TypeTag<TMotiv>{}); return true;
    case kDataSprite: f(TypeTag<TNamedSprite>{}); return true;
    case kDataLink: f(TypeTag<t_link>{}); return true;
    case kDataLinks: f(TypeTag<t_links>{}); return true;
    default: return false;
  }
}

// These types sit inside the union itself, so they need no slot, no heap memory and no destructor
// call.
template <class T>
constexpr bool kInPlace = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>;

// The value a kind starts with and returns to on reset: -1 for numbers and for each coordinate,
// otherwise what T() gives, such as false or an empty list.
template <class T>
T defaultValueOf() {
  if constexpr (std::is_same_v<T, int>) {
    return -1;
  } else if constexpr (std::is_same_v<T, float>) {
    return -1.0f;
  } else if constexpr (std::is_same_v<T, TPoint>) {
    return TPoint(-1, -1);
  } else if constexpr (std::is_same_v<T, TRect>) {
    return TRect(-1, -1, -1, -1);
  } else {
    return T();
  }
}

}  // namespace

// Expects that no value is held, because mValue is overwritten without being freed. The slot is
// ignored for in-place types; for the others a null slot means the heap.
template <class T, class V>
void TData::emplace(V&& value, void* slot) {
  if constexpr (std::is_same_v<T, bool>) {
    mValue.b = value;
  } else if constexpr (std::is_same_v<T, int>) {
    mValue.i = value;
  } else if constexpr (std::is_same_v<T, float>) {
    mValue.f = value;
  } else if (slot) {
    mValue.p = new (slot) T(std::forward<V>(value));
    // Tells destroyValue to run the destructor alone, since this memory belongs to the block.
    mInBlock = true;
  } else {
    mValue.p = new T(std::forward<V>(value));
  }
  mHasValue = true;
}

void TData::createDefault() {
  withValueType(getKind(), [this](auto tag) {
    using T = typename decltype(tag)::type;
    emplace<T>(defaultValueOf<T>());
  });
}

size_t TData::blockSize(TDataKind kind) {
  size_t size = 0;
  withValueType(kind, [&size](auto tag) {
    using T = typename decltype(tag)::type;
    // In-place kinds and kinds without a value type never reach the assignment and keep the size
    // of 0.
    if constexpr (!kInPlace<T>) size = sizeof(T);
  });
  return size;
}

size_t TData::blockAlignment(TDataKind kind) {
  size_t alignment = 1;
  withValueType(kind, [&alignment](auto tag) {
    using T = typename decltype(tag)::type;
    // A block comes from plain operator new.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if constexpr (!kInPlace<T>) alignment = alignof(T);
  });
  return alignment;
}

// The internPlain definition supplies the kind, which has to match T for peek to find the value
// again.
#define QUELP_DATA_FROM(T, K) \
  TData::TData(const T& value) : mDefinition(TFieldDefinition::internPlain(K)) { emplace<T>(value); }
QUELP_DATA_FROM(std::string, kDataString)
QUELP_DATA_FROM(TFilePath, kDataPath)
QUELP_DATA_FROM(TPoint, kDataPoint)
QUELP_DATA_FROM(TRect, kDataRect)
QUELP_DATA_FROM(TMotiv, kDataMotiv)
QUELP_DATA_FROM(TNamedSprite, kDataSprite)
QUELP_DATA_FROM(std::vector<TRect>, kDataRectList)
QUELP_DATA_FROM(std::vector<TMotiv>, kDataMotivList)
QUELP_DATA_FROM(std::vector<TNamedSprite>, kDataSpriteList)
QUELP_DATA_FROM(std::vector<TPoint>, kDataPointList)
QUELP_DATA_FROM(std::vector<int>, kDataIntList)
QUELP_DATA_FROM(std::vector<float>, kDataFloatList)
#undef QUELP_DATA_FROM

TData::TData(bool value) : mDefinition(TFieldDefinition::internPlain(kDataBool)) { emplace<bool>(value); }
TData::TData(int value) : mDefinition(TFieldDefinition::internPlain(kDataInt)) { emplace<int>(value); }
TData::TData(float value) : mDefinition(TFieldDefinition::internPlain(kDataFloat)) { emplace<float>(value); }

// Keeps the interned definition rather than the caller's, so the argument need not outlive the
// value.
TData::TData(const TFieldDefinition& definition) : mDefinition(TFieldDefinition::intern(definition)) { createDefault(); }

TData::TData(const TFieldDefinition* interned) : mDefinition(interned) { createDefault(); }

// Three outcomes are possible. A usable default is copied into the slot; without a default the
// kind's own value is made there; a default that cannot be copied directly goes through operator=
// at the end.
TData::TData(const TFieldDefinition* interned, void* slot) : mDefinition(interned) {
  const TData* preset = interned->hasDefault() ? &interned->getDefault() : nullptr;
  // The default is copied straight into the value when assigning it would
  // copy it; otherwise the assignment runs, with its refusals.
  const bool direct = preset && preset->getKind() == getKind() && preset->mHasValue && getKind() != kDataLinks;
  withValueType(getKind(), [&](auto tag) {
    using T = typename decltype(tag)::type;
    if (direct) {
      emplace<T>(*preset->peek<T>(), slot);
    } else {
      emplace<T>(defaultValueOf<T>(), slot);
    }
  });
  // An int field with a string default keeps -1, as the kinds differ. A default without a value,
  // or a link list, leaves the field without a value.
  if (preset && !direct) *this = *preset;
}

// Starts without a value but with the same definition, so the kinds are equal and operator= does
// the work.
TData::TData(const TData& other) : mDefinition(other.mDefinition) { *this = other; }

TData::TData(TData&& other) noexcept : mDefinition(other.mDefinition) { takeValue(other); }

TData& TData::operator=(TData&& other) noexcept {
  if (this == &other || getKind() != other.getKind()) return *this;
  freeValue();
  takeValue(other);
  return *this;
}

// Expects equal kinds and no value held here, as the old mValue is overwritten. A heap pointer
// simply changes owner.
void TData::takeValue(TData& other) noexcept {
  mValue = other.mValue;
  mHasValue = other.mHasValue;
  // The value taken over is in place or on the heap, even if this field's earlier value lived in a
  // block.
  mInBlock = false;
  if (other.mInBlock && other.mHasValue) {
    withValueType(getKind(), [&](auto tag) {
      using T = typename decltype(tag)::type;
      if constexpr (!kInPlace<T>) mValue.p = new T(std::move(*static_cast<T*>(other.mValue.p)));
    });
    // Moving from the block value does not end its life, so its destructor still has to run. Links
    // are not looked at, because the moved value now stands for them.
    other.destroyValue();
  }
  other.mHasValue = false;
  other.mInBlock = false;
  other.mValue.p = nullptr;
}

TData::~TData() { freeValue(); }

const TData& TData::missing() {
  // This kind has no value type, so createDefault makes nothing and hasValue() stays false.
  static const TData value{TFieldDefinition::internPlain(kDataMissing)};
  return value;
}

TData& TData::operator=(const TData& other) {
  if (this == &other || getKind() != other.getKind()) return *this;
  // A refused link list still costs the target its old value: it ends up absent, not unchanged.
  if (getKind() == kDataLinks) {
    freeValue();
    // The hex escape ends at the t because that is no hex digit; a digit or a letter from a to f
    // in its place would be read as part of the escape.
    logLine("Don\xB4t use operator= with t_links!");
    return *this;
  }
  if (!other.mHasValue) {
    freeValue();
    return *this;
  }
  // The copy is made before the old value goes: freeing an owning link
  // deletes objects, and the source may live in one of them.
  TData copy(TFieldDefinition::internPlain(kDataMissing));
  withValueType(getKind(), [&](auto tag) {
    using T = typename decltype(tag)::type;
    // The temporary starts without a value, so no default is built for nothing. It needs the real
    // kind before emplace, since takeValue and the destructor choose the type by it.
    copy.mDefinition = TFieldDefinition::internPlain(getKind());
    copy.emplace<T>(*other.peek<T>());
  });
  freeValue();
  takeValue(copy);
  return *this;
}

bool TData::operator==(const TData& other) const {
  // An absent value equals nothing, not even itself, so missing() == missing() is false.
  if (getKind() != other.getKind() || !mHasValue || !other.mHasValue) return false;
  bool equal = false;
  withValueType(getKind(), [&](auto tag) {
    using T = typename decltype(tag)::type;
    equal = *peek<T>() == *other.peek<T>();
  });
  return equal;
}

// Puts the default back in the existing storage, so a slot stays in use and pointers from peek
// stay valid. An absent value stays absent.
void TData::reset() {
  if (!mHasValue) return;
  withValueType(getKind(), [this](auto tag) {
    using T = typename decltype(tag)::type;
    if constexpr (std::is_same_v<T, TMotiv> || std::is_same_v<T, TNamedSprite>) {
      peek<T>()->reset();
    } else if constexpr (std::is_same_v<T, t_link>) {
      peek<T>()->clear();
    } else {
      *peek<T>() = defaultValueOf<T>();
    }
  });
}

void TData::freeValue() {
  if (!mHasValue) return;
  const int kind = getKind();
  if (kind == kDataLink) {
    t_link* link = peek<t_link>();
    if (link->isOwning() && !link->getTarget().isEmpty()) {
      // A local handle is used for the deletion, so the call does not run on the link's own
      // storage.
      TDataHandle target = link->getTarget();
      target.deleteObject();
    }
  }
  // Checks mHasValue again, so nothing is destroyed twice if the deletion above has already led
  // back to this value.
  destroyValue();
}

void TData::destroyValue() noexcept {
  if (!mHasValue) return;
  // Marked gone first: a destruction that comes back here finds nothing.
  mHasValue = false;
  // The pointer and flag are saved before being cleared, because the destruction below works from
  // these copies alone.
  void* held = mValue.p;
  mValue.p = nullptr;
  const bool inBlock = mInBlock;
  mInBlock = false;
  withValueType(getKind(), [held, inBlock](auto tag) {
    using T = typename decltype(tag)::type;
    if constexpr (!kInPlace<T>) {
      if (inBlock) {
        static_cast<T*>(held)->~T();
      } else {
        delete static_cast<T*>(held);
      }
    }
  });
}

// The kind lets at most one of the two peeks succeed; values of other kinds are left as they are.
void TData::resolveLinks(TDataStore& store, const TDataHandle& owner, int fieldId) {
  if (t_link* link = peek<t_link>()) {
    link->resolve(store, owner, fieldId);
  } else if (t_links* links = peek<t_links>()) {
    links->resolve(store, owner, fieldId);
  }
}

template <class T>
T& TData::v_type() {
  if (T* value = peek<T>()) return *value;
  logLine("Problem in TData::v_type");
  // One object per type T, shared by all failing calls. It is set to the default each time, so
  // what a caller writes here is lost at the next failure, and an earlier reference sees the
  // change.
  static T scratch;
  scratch = defaultValueOf<T>();
  return scratch;
}

template <class T>
const T& TData::c_type() const {
  if (const T* value = peek<T>()) return *value;
  logLine("Problem in TData::c_type");
  // Built once and const, so unlike the scratch object in v_type it needs no refresh.
  static const T fresh = defaultValueOf<T>();
  return fresh;
}

// The two templates are defined in this source file, so other files can link only against the
// types instantiated here. A new value type needs a line here as well as in withValueType and
// TDataTraits.
#define QUELP_DATA_ACCESS(T)               \
  template T& TData::v_type<T>();          \
  template const T& TData::c_type<T>() const;
QUELP_DATA_ACCESS(bool)
QUELP_DATA_ACCESS(int)
QUELP_DATA_ACCESS(float)
QUELP_DATA_ACCESS(std::string)
QUELP_DATA_ACCESS(TFilePath)
QUELP_DATA_ACCESS(TPoint)
QUELP_DATA_ACCESS(TRect)
QUELP_DATA_ACCESS(TMotiv)
QUELP_DATA_ACCESS(TNamedSprite)
QUELP_DATA_ACCESS(t_link)
QUELP_DATA_ACCESS(t_links)
QUELP_DATA_ACCESS(std::vector<TRect>)
QUELP_DATA_ACCESS(std::vector<TMotiv>)
QUELP_DATA_ACCESS(std::vector<TNamedSprite>)
QUELP_DATA_ACCESS(std::vector<TPoint>)
QUELP_DATA_ACCESS(std::vector<std::string>)
QUELP_DATA_ACCESS(std::vector<int>)
QUELP_DATA_ACCESS(std::vector<TFilePath>)
QUELP_DATA_ACCESS(std::vector<float>)
#undef QUELP_DATA_ACCESS
