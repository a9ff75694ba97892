#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "player/data/data_kind.h"
#include "player/data/field_definition.h"
#include "player/files/file_path.h"
#include "player/files/geometry.h"
#include "player/files/picture_reference.h"

class t_link;
class t_links;
class TDataHandle;
class TDataGroup;
class TDataStore;
class TXMLFile;

// Which kind stores which value type.
template <class T>
struct TDataTraits;
#define QUELP_DATA_TRAIT(T, K)                  \
  template <>                                   \
  struct TDataTraits<T> {                       \
    static constexpr TDataKind kind = K;        \
  }
QUELP_DATA_TRAIT(bool, kDataBool);
QUELP_DATA_TRAIT(int, kDataInt);
QUELP_DATA_TRAIT(std::string, kDataString);
QUELP_DATA_TRAIT(TFilePath, kDataPath);
QUELP_DATA_TRAIT(float, kDataFloat);
QUELP_DATA_TRAIT(std::vector<TRect>, kDataRectList);
QUELP_DATA_TRAIT(std::vector<TMotiv>, kDataMotivList);
QUELP_DATA_TRAIT(std::vector<TNamedSprite>, kDataSpriteList);
QUELP_DATA_TRAIT(std::vector<TPoint>, kDataPointList);
QUELP_DATA_TRAIT(std::vector<std::string>, kDataStringList);
QUELP_DATA_TRAIT(std::vector<int>, kDataIntList);
QUELP_DATA_TRAIT(std::vector<TFilePath>, kDataPathList);
QUELP_DATA_TRAIT(std::vector<float>, kDataFloatList);
QUELP_DATA_TRAIT(TPoint, kDataPoint);
QUELP_DATA_TRAIT(TRect, kDataRect);
QUELP_DATA_TRAIT(TMotiv, kDataMotiv);
QUELP_DATA_TRAIT(TNamedSprite, kDataSprite);
QUELP_DATA_TRAIT(t_link, kDataLink);
QUELP_DATA_TRAIT(t_links, kDataLinks);
#undef QUELP_DATA_TRAIT

// The typed value of one field: its definition and one value of the type
// the kind names.  Bools, ints and floats are held in place, every other
// type on the heap or, for the values of an object, in the block its group
// holds for them.  Kinds without a value type (5, -1 and unknown numbers)
// and a refused link-list assignment leave the value absent.
class TData {
 public:
  explicit TData(bool value);
  explicit TData(int value);
  explicit TData(float value);
  explicit TData(const std::string& value);
  explicit TData(const char* value) : TData(std::string(value)) {}
  explicit TData(const TFilePath& value);
  explicit TData(const TPoint& value);
  explicit TData(const TRect& value);
  explicit TData(const TMotiv& value);
  explicit TData(const TNamedSprite& value);
  explicit TData(const std::vector<TRect>& value);
  explicit TData(const std::vector<TMotiv>& value);
  explicit TData(const std::vector<TNamedSprite>& value);
  explicit TData(const std::vector<TPoint>& value);
  explicit TData(const std::vector<int>& value);
  explicit TData(const std::vector<float>& value);
  // The kind's own default value (not the definition's default).
  explicit TData(const TFieldDefinition& definition);
  // The same for a definition that TFieldDefinition::intern gave.
  explicit TData(const TFieldDefinition* interned);
  // A field's value as an object starts it: the definition's default when
  // it has one (as assigning it would give), else the kind's.  A kind that
  // is not held in place is made in slot, which must have blockSize and
  // blockAlignment of the kind and outlive the value; a null slot puts it
  // on the heap.
  TData(const TFieldDefinition* interned, void* slot);
  // Copies through operator=, so a link list is refused and logged.
  TData(const TData& other);
  TData(TData&& other) noexcept;
  // Only between equal kinds; a link list is refused and logged.
  TData& operator=(const TData& other);
  // Only between equal kinds; takes the value over (a link list too, as
  // nothing is copied) and leaves the source without one.
  TData& operator=(TData&& other) noexcept;
  ~TData();

  // The shared value of kind -1 that stands for a missing field.
  static const TData& missing();
  // What a slot for a value of the kind takes; a size of 0 for the kinds
  // held in place and those without a value.
  static size_t blockSize(TDataKind kind);
  static size_t blockAlignment(TDataKind kind);

  TDataKind getKind() const { return mDefinition->getKind(); }
  int getFieldId() const { return mDefinition->getFieldId(); }
  const TFieldDefinition& getDefinition() const { return *mDefinition; }
  bool hasValue() const { return mHasValue; }

  // The stored value when it is of type T, else null; nothing is logged.
  template <class T>
  const T* peek() const noexcept {
    if (!mHasValue || getKind() != TDataTraits<T>::kind) return nullptr;
    if constexpr (std::is_same_v<T, bool>) {
      return &mValue.b;
    } else if constexpr (std::is_same_v<T, int>) {
      return &mValue.i;
    } else if constexpr (std::is_same_v<T, float>) {
      return &mValue.f;
    } else {
      return static_cast<const T*>(mValue.p);
    }
  }
  template <class T>
  T* peek() noexcept {
    return const_cast<T*>(static_cast<const TData*>(this)->peek<T>());
  }

  // The stored value; without a value of type T "Problem in TData::v_type"
  // (or "...c_type") is logged and a fresh default object answered.
  template <class T>
  T& v_type();
  template <class T>
  const T& c_type() const;

  bool operator==(const TData& other) const;

  void reset();
  // Deletes the value; an owning link first deletes its linked object.
  void freeValue();
  void resolveLinks(TDataStore& store, const TDataHandle& owner, int fieldId);
  bool isStored(bool savegame, int version) const { return mDefinition->isStored(savegame, version); }
  bool isStored(const TXMLFile& stream) const;
  // Kinds 0 to 4 as attributes of the object's element, kinds 6 to 19 as
  // child elements; both directions.
  // The assignment of a copy (data_copy.cpp): link values are made by the
  // store's copy rules, link lists merged; an empty source link keeps the
  // current link.
  void copyValueFrom(TDataStore& store, const TDataHandle& owner, int fieldId, const TData& source);
  void serializeAttribute(TXMLFile& stream);
  bool serializeElement(TXMLFile& stream, TDataGroup& holder);

 private:
  template <class T, class V>
  void emplace(V&& value, void* slot = nullptr);
  void createDefault();
  // Takes over the other's value and leaves it without one.  A value held
  // in a group's block is moved to the heap: no pointer into a block may
  // leave its group.
  void takeValue(TData& other) noexcept;
  // Ends the value's life without looking at links.
  void destroyValue() noexcept;

  // Interned, so that a value is small and copies no definition.
  const TFieldDefinition* mDefinition;
  union Storage {
    bool b;
    int i;
    float f;
    void* p;
  } mValue{};
  bool mHasValue = false;
  // The value lives in its group's block: destroyed there, never deleted.
  bool mInBlock = false;
};
