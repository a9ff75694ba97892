#pragma once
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
// type on the heap.  Kinds without a value type (5, -1 and unknown numbers)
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
  template <class T>
  void emplace(const T& value);
  void createDefault();

  // Interned, so that a value is small and copies no definition.
  const TFieldDefinition* mDefinition;
  union Storage {
    bool b;
    int i;
    float f;
    void* p;
  } mValue{};
  bool mHasValue = false;
};
