/*
 * Builds the small data model the tests share: a root, a table of things with fields of many data
 * kinds, and a table of save objects that link to them. TestDocument joins these definitions into
 * a ready document, while tests that need a variation call the definition functions themselves.
 * registerTestNames has to run before any XML is read or written.
 */
#include "tests/data/test_store.h"

#include "player/files/xml_names.h"

namespace test_store {

TTableDefinition rootDefinition() {
  TTableDefinition definition(66, -1, 1, -1);
  definition.addField(TFieldDefinition(kRootThings, kDataLinks, kThings, 1, -1));
  definition.addField(TFieldDefinition(kInt, kDataInt, 1, -1));
  return definition;
}

TTableDefinition thingDefinition(bool split) {
  TTableDefinition definition(kThingElement, kThings, 1, -1);
  const std::pair<int, TDataKind> fields[] = {
      {kInt, kDataInt},          {kFloat, kDataFloat},         {kBool, kDataBool},
      {kString, kDataString},    {kPoint, kDataPoint},         {kRect, kDataRect},
      {kPath, kDataPath},        {kMotiv, kDataMotiv},         {kSprite, kDataSprite},
      {kIntList, kDataIntList},  {kPointList, kDataPointList}, {kChildren, kDataLinks},
      {kPartner, kDataLink},     {kRefs, kDataLinks},          {kChild, kDataLink},
      {kSide, kDataBool},        {kStringList, kDataStringList}, {kRectList, kDataRectList},
      {kSpriteList, kDataSpriteList}, {kFloatList, kDataFloatList}, {kMotivList, kDataMotivList},
  };
  for (const auto& [id, kind] : fields) definition.addField(TFieldDefinition(id, kind, 1, -1));
  definition.addField(TFieldDefinition(kSaveRefs, kDataLinks, kPersistSave, 1, -1, 1, -1));
  // The field has a default of 5, and the round-trip test expects it to stay out of game data.
  definition.addField(TFieldDefinition(kDefaulted, kDataInt, TData(5), 1, -1));
  // With a split field, siblings change places only with those that have the same kSide value.
  if (split) definition.setSplitField(kSide);
  return definition;
}

TTableDefinition saveDefinition() {
  TTableDefinition definition(kSaveElement, kSaves, kPersistSave, 1, -1, 1, -1);
  // The link back to the thing is kept in both kinds of file, the int below only in save games.
  definition.addField(TFieldDefinition(kSavedObjectField, kDataLink, kPersistBoth, 1, -1, 1, -1));
  definition.addField(TFieldDefinition(kInt, kDataInt, kPersistSave, 1, -1, 1, -1));
  return definition;
}

void registerTestNames() {
  resetXMLNamesForTests();
  const char* names[] = {"QuillardenAdventure", "Screens", "Bags", "Fonts", "Points", "Persons"};
  // Ids count up from 50, so Persons gets 55 and the loop below starts with N56.
  int id = 50;
  for (const char* name : names) AddXMLName(name, id++);
  // Stand-ins for the game names up to the ones the tests use.
  for (; id <= kLastTestName; ++id) AddXMLName("N" + std::to_string(id), id);
}

TestDocument::TestDocument(bool split) : TDataDocument(rootDefinition(), 57) {
  // Tables are written and read in the order they are added, so things come before the save
  // objects that link to them.
  addTable(kThingsElement, kThings, thingDefinition(split));
  addTable(kSavesElement, kSaves, saveDefinition());
}

}  // namespace test_store
