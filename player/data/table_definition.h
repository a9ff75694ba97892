#pragma once
#include <string>
#include <utility>
#include <vector>

#include "player/data/field_definition.h"

class TDataHandle;
class TXMLFile;

// Fills in the defaults of a new object; the answer is not used.
using TOnCreate = int (*)(TDataHandle* object);
// True means the object must not be deleted; the reason's message key is
// written to the string.
using TDeleteCheck = bool (*)(TDataHandle* object, std::string* messageKey);

// The layout of one table: its fields in order, the object element, which
// files and versions the table is stored in, and its callbacks.
class TTableDefinition {
 public:
  TTableDefinition(int elementId, int tableId, TPersistMode mode, int gameFrom, int gameTo, int saveFrom, int saveTo);
  TTableDefinition(int elementId, int tableId, int gameFrom, int gameTo);

  void addField(const TFieldDefinition& field);
  const std::vector<TFieldDefinition>& getFields() const { return mFields; }
  // The fields as TFieldDefinition::intern keeps them, in the same order.
  const std::vector<const TFieldDefinition*>& getInternedFields() const { return mInternedFields; }
  // Where in an object's block the value of the field at that position is
  // made, or -1 for a value held in place.  Laid out once as fields are
  // added, so that making an object takes one allocation for its values.
  int getBlockOffset(size_t position) const { return mBlockOffsets[position]; }
  size_t getBlockSize() const { return mBlockSize; }
  // Position of the first field with that id, or -1.  Binary search of an
  // index kept sorted by field id.
  int findField(int fieldId) const;

  void setOnCreate(TOnCreate onCreate) { mOnCreate = onCreate; }
  void setDeleteCheck(TDeleteCheck deleteCheck) { mDeleteCheck = deleteCheck; }
  void setSplitField(int fieldId) { mSplitField = fieldId; }
  int getSplitField() const { return mSplitField; }
  TPersistMode getMode() const { return mMode; }
  int getTableId() const { return mTableId; }
  int getElementId() const { return mElementId; }

  void runOnCreate(TDataHandle* object) const;
  bool runDeleteCheck(TDataHandle* object, std::string* messageKey) const;
  bool isStored(bool savegame, int version) const;
  bool isStored(const TXMLFile& stream) const;

 private:
  std::vector<TFieldDefinition> mFields;
  std::vector<const TFieldDefinition*> mInternedFields;
  std::vector<int> mBlockOffsets;
  size_t mBlockSize = 0;
  std::vector<std::pair<int, int>> mFieldIndex;  // (field id, position), sorted
  int mSplitField = -1;
  int mTableId;
  TPersistMode mMode;
  int mElementId;
  int mGameFrom;
  int mGameTo;
  int mSaveFrom;
  int mSaveTo;
  TOnCreate mOnCreate = nullptr;
  TDeleteCheck mDeleteCheck = nullptr;
};
