#pragma once
#include <memory>

#include "player/data/data_kind.h"

class TData;
class TXMLFile;

// Which files a table or field is written into and read from.
using TPersistMode = int;
constexpr TPersistMode kPersistGame = 0;  // game-data files only
constexpr TPersistMode kPersistSave = 1;  // save-game files only
constexpr TPersistMode kPersistBoth = 2;

constexpr int kNoLinkTable = -2;

// Whether something of the given mode and version ranges belongs in a
// stream: a save-game stream needs mode 1 or 2 and tests [saveFrom,
// saveTo), any other stream mode 0 or 2 and [gameFrom, gameTo); a "to" of
// -1 is open.
bool isStoredIn(TPersistMode mode, int gameFrom, int gameTo, int saveFrom, int saveTo, bool savegame, int version);
bool isVersionInRange(int version, int from, int to);
// The version a stream's ranges are tested against: the program's while
// writing, the file's while reading.
int streamVersion(const TXMLFile& stream);

// One field of a table: its element id, kind, linked table, optional
// default value and in which files and versions it is stored.
class TFieldDefinition {
 public:
  TFieldDefinition(int fieldId, TDataKind kind, int gameFrom, int gameTo);
  TFieldDefinition(int fieldId, TDataKind kind, int linkTable, int gameFrom, int gameTo);
  TFieldDefinition(int fieldId, TDataKind kind, TPersistMode mode, int gameFrom, int gameTo, int saveFrom, int saveTo);
  TFieldDefinition(int fieldId, TDataKind kind, const TData& defaultValue, int gameFrom, int gameTo);
  TFieldDefinition(int fieldId, TDataKind kind, const TData& defaultValue, TPersistMode mode, int gameFrom, int gameTo,
                   int saveFrom, int saveTo);
  ~TFieldDefinition();
  TFieldDefinition(const TFieldDefinition&);
  TFieldDefinition(TFieldDefinition&&) noexcept;
  TFieldDefinition& operator=(const TFieldDefinition&);
  TFieldDefinition& operator=(TFieldDefinition&&) noexcept;

  // The definition a value made from a plain value carries.
  static TFieldDefinition plain(TDataKind kind) { return TFieldDefinition(-1, kind, 1, -1); }
  // The one lasting copy of all equal definitions, kept until the program
  // ends: values point at it instead of each holding a copy.
  static const TFieldDefinition* intern(const TFieldDefinition& definition);
  // intern(plain(kind)), without a search for the kinds there are.
  static const TFieldDefinition* internPlain(TDataKind kind);

  int getFieldId() const { return mFieldId; }
  int getLinkTable() const { return mLinkTable; }
  TDataKind getKind() const { return mKind; }
  TPersistMode getMode() const { return mMode; }
  bool hasDefault() const { return mDefault != nullptr; }
  const TData& getDefault() const { return *mDefault; }
  int getGameFrom() const { return mGameFrom; }
  int getGameTo() const { return mGameTo; }
  int getSaveFrom() const { return mSaveFrom; }
  int getSaveTo() const { return mSaveTo; }

  // A field with a default value is never part of a game-data file.
  bool isStored(bool savegame, int version) const;

 private:
  int mFieldId;
  int mLinkTable = kNoLinkTable;
  TDataKind mKind;
  // Never changed once made, so copies of a definition share it.
  std::shared_ptr<const TData> mDefault;
  int mGameFrom;
  int mGameTo;
  int mSaveFrom = -1;
  int mSaveTo = -1;
  TPersistMode mMode = kPersistGame;
};
