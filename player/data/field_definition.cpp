/*
 * Decides whether a field or table belongs in a stream of a given version, and keeps one shared
 * copy of equal field definitions. The storage test first matches the mode to the kind of stream,
 * then tests the version range of that kind alone. Interned copies live in function statics behind
 * one mutex and are compared by all their fields, a default by its address.
 */
#include "player/data/field_definition.h"

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>

#include "player/data/data_value.h"

// The upper bound is exclusive: from 3 to 5 takes versions 3 and 4 but not 5, while from 3 to -1
// takes 3 and everything after it.
bool isVersionInRange(int version, int from, int to) { return version >= from && (version < to || to == -1); }

bool isStoredIn(TPersistMode mode, int gameFrom, int gameTo, int saveFrom, int saveTo, bool savegame, int version) {
  if (savegame) {
    if (mode != kPersistSave && mode != kPersistBoth) return false;
    return isVersionInRange(version, saveFrom, saveTo);
  }
  if (mode != kPersistGame && mode != kPersistBoth) return false;
  return isVersionInRange(version, gameFrom, gameTo);
}

TFieldDefinition::TFieldDefinition(int fieldId, TDataKind kind, int gameFrom, int gameTo)
    : mFieldId(fieldId), mKind(kind), mGameFrom(gameFrom), mGameTo(gameTo) {}

TFieldDefinition::TFieldDefinition(int fieldId, TDataKind kind, int linkTable, int gameFrom, int gameTo)
    : mFieldId(fieldId), mLinkTable(linkTable), mKind(kind), mGameFrom(gameFrom), mGameTo(gameTo) {}

TFieldDefinition::TFieldDefinition(int fieldId, TDataKind kind, TPersistMode mode, int gameFrom, int gameTo,
                                   int saveFrom, int saveTo)
    : mFieldId(fieldId),
      mKind(kind),
      mGameFrom(gameFrom),
      mGameTo(gameTo),
      mSaveFrom(saveFrom),
      mSaveTo(saveTo),
      mMode(mode) {}

TFieldDefinition::TFieldDefinition(int fieldId, TDataKind kind, const TData& defaultValue, int gameFrom, int gameTo)
    : mFieldId(fieldId),
      mKind(kind),
      mDefault(std::make_shared<const TData>(defaultValue)),
      mGameFrom(gameFrom),
      mGameTo(gameTo) {}

TFieldDefinition::TFieldDefinition(int fieldId, TDataKind kind, const TData& defaultValue, TPersistMode mode,
                                   int gameFrom, int gameTo, int saveFrom, int saveTo)
    : mFieldId(fieldId),
      mKind(kind),
      mDefault(std::make_shared<const TData>(defaultValue)),
      mGameFrom(gameFrom),
      mGameTo(gameTo),
      mSaveFrom(saveFrom),
      mSaveTo(saveTo),
      mMode(mode) {}

TFieldDefinition::~TFieldDefinition() = default;
TFieldDefinition::TFieldDefinition(const TFieldDefinition&) = default;
TFieldDefinition::TFieldDefinition(TFieldDefinition&&) noexcept = default;
TFieldDefinition& TFieldDefinition::operator=(const TFieldDefinition&) = default;
TFieldDefinition& TFieldDefinition::operator=(TFieldDefinition&&) noexcept = default;

// A default only bars the field from game data; a save game still goes by mode and range. With a
// default and the mode left at kPersistGame, the field is stored in neither.
bool TFieldDefinition::isStored(bool savegame, int version) const {
  if (hasDefault() && !savegame) return false;
  return isStoredIn(mMode, mGameFrom, mGameTo, mSaveFrom, mSaveTo, savegame, version);
}

const TFieldDefinition* TFieldDefinition::intern(const TFieldDefinition& definition) {
  // A definition with a default is equal only to copies of itself: they
  // share the default's object.
  using TKey = std::tuple<int, int, int, const TData*, int, int, int, int, int>;
  static std::mutex guard;
  static std::deque<TFieldDefinition> kept;
  static std::map<TKey, const TFieldDefinition*> byKey;
  const TKey key{definition.mFieldId, definition.mLinkTable, definition.mKind,  definition.mDefault.get(),
                 definition.mGameFrom, definition.mGameTo,   definition.mSaveFrom, definition.mSaveTo,
                 definition.mMode};
  // Held over both search and insertion, so two threads cannot each add a copy of the same
  // definition.
  const std::lock_guard<std::mutex> lock(guard);
  const auto found = byKey.find(key);
  if (found != byKey.end()) return found->second;
  // A deque leaves its elements in place when it grows at the end, so pointers handed out earlier
  // stay valid; a vector would move them. The kept copy also shares the default, so the address in
  // the key cannot be reused by another one.
  kept.push_back(definition);
  byKey.emplace(key, &kept.back());
  return &kept.back();
}

const TFieldDefinition* TFieldDefinition::internPlain(TDataKind kind) {
  constexpr int kFirst = kDataMissing;
  constexpr int kLast = kDataLinks;
  // Filled through intern on the first call, so both ways give the same pointer for a kind; later
  // calls need neither lock nor search.
  static const auto plains = [] {
    std::array<const TFieldDefinition*, kLast - kFirst + 1> made{};
    for (int k = kFirst; k <= kLast; ++k) made[static_cast<size_t>(k - kFirst)] = intern(plain(static_cast<TDataKind>(k)));
    return made;
  }();
  // A kind outside the array's bounds must not index it and takes the searching way.
  if (kind < kFirst || kind > kLast) return intern(plain(kind));
  return plains[static_cast<size_t>(kind - kFirst)];
}
