#pragma once
#include "player/data/data_value.h"
#include "player/data/field_definition.h"
#include "player/data/table_definition.h"

// Shorthands for laying out the adventure tables.  Version ranges are
// [from, to) of data versions; kOpenVersion leaves either end open.
constexpr int kOpenVersion = -1;

// Stored in game-data files only.
inline TFieldDefinition gameField(int id, TDataKind kind, int from = kOpenVersion, int to = kOpenVersion) {
  return TFieldDefinition(id, kind, from, to);
}

// A game-file link or link list whose targets belong to linkTable.
inline TFieldDefinition gameLinkField(int id, TDataKind kind, int linkTable, int from = kOpenVersion,
                                      int to = kOpenVersion) {
  return TFieldDefinition(id, kind, linkTable, from, to);
}

// Stored in save-game files only.
inline TFieldDefinition saveField(int id, TDataKind kind, int from = kOpenVersion, int to = kOpenVersion) {
  return TFieldDefinition(id, kind, kPersistSave, kOpenVersion, kOpenVersion, from, to);
}

// Stored in both kinds of files, each with its own range.
inline TFieldDefinition bothField(int id, TDataKind kind, int gameFrom, int gameTo, int saveFrom = kOpenVersion,
                                  int saveTo = kOpenVersion) {
  return TFieldDefinition(id, kind, kPersistBoth, gameFrom, gameTo, saveFrom, saveTo);
}

// A table stored in game-data files only.
inline TTableDefinition gameTable(int elementId, int tableId, int from = kOpenVersion, int to = kOpenVersion) {
  return TTableDefinition(elementId, tableId, kPersistGame, from, to, kOpenVersion, kOpenVersion);
}

// A table of run-time state, stored in save-game files only.
inline TTableDefinition saveTable(int elementId, int tableId) {
  return TTableDefinition(elementId, tableId, kPersistSave, kOpenVersion, kOpenVersion, kOpenVersion, kOpenVersion);
}
