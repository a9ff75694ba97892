#include "player/data/field_definition.h"

#include "player/data/data_value.h"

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

bool TFieldDefinition::isStored(bool savegame, int version) const {
  if (hasDefault() && !savegame) return false;
  return isStoredIn(mMode, mGameFrom, mGameTo, mSaveFrom, mSaveTo, savegame, version);
}
