/*
 * Builds the description of a table one field at a time and answers lookups on it. The fields,
 * their interned copies and their block offsets run parallel by position, and a separate index
 * sorted by id leads findField to that position. The hooks for creation and deletion are optional.
 */
#include "player/data/table_definition.h"

#include <algorithm>

#include "player/data/data_value.h"

TTableDefinition::TTableDefinition(int elementId, int tableId, TPersistMode mode, int gameFrom, int gameTo,
                                   int saveFrom, int saveTo)
    : mTableId(tableId),
      mMode(mode),
      mElementId(elementId),
      mGameFrom(gameFrom),
      mGameTo(gameTo),
      mSaveFrom(saveFrom),
      mSaveTo(saveTo) {}

// With both save bounds at -1 the save range is open at the top and takes every version from -1
// on.
TTableDefinition::TTableDefinition(int elementId, int tableId, int gameFrom, int gameTo)
    : TTableDefinition(elementId, tableId, kPersistBoth, gameFrom, gameTo, -1, -1) {}

void TTableDefinition::addField(const TFieldDefinition& field) {
  const int position = static_cast<int>(mFields.size());
  mFields.push_back(field);
  mInternedFields.push_back(TFieldDefinition::intern(field));
  const size_t size = TData::blockSize(field.getKind());
  if (size == 0) {
    // A kind without a block size still gets an entry, or later offsets would slip against their
    // fields.
    mBlockOffsets.push_back(-1);
  } else {
    const size_t alignment = TData::blockAlignment(field.getKind());
    // Rounds up to the next multiple of the alignment: 5 bytes used and alignment 4 give (5 + 3) /
    // 4 * 4 = 8.
    const size_t offset = (mBlockSize + alignment - 1) / alignment * alignment;
    mBlockOffsets.push_back(static_cast<int>(offset));
    mBlockSize = offset + size;
  }
  // Positions start at 0, so the pair with -1 sorts before any entry of the same id and the search
  // lands on it.
  auto at = std::lower_bound(mFieldIndex.begin(), mFieldIndex.end(), std::make_pair(field.getFieldId(), -1));
  // A repeated id keeps finding its first field.
  if (at == mFieldIndex.end() || at->first != field.getFieldId()) mFieldIndex.insert(at, {field.getFieldId(), position});
}

int TTableDefinition::findField(int fieldId) const {
  auto at = std::lower_bound(mFieldIndex.begin(), mFieldIndex.end(), fieldId,
                             [](const std::pair<int, int>& entry, int id) { return entry.first < id; });
  if (at == mFieldIndex.end() || at->first != fieldId) return -1;
  return at->second;
}

void TTableDefinition::runOnCreate(TDataHandle* object) const {
  if (mOnCreate) mOnCreate(object);
}

bool TTableDefinition::runDeleteCheck(TDataHandle* object, std::string* messageKey) const {
  // Without a registered check nothing objects to the deletion, and the message is left as it was.
  return mDeleteCheck ? mDeleteCheck(object, messageKey) : false;
}

bool TTableDefinition::isStored(bool savegame, int version) const {
  return isStoredIn(mMode, mGameFrom, mGameTo, mSaveFrom, mSaveTo, savegame, version);
}
