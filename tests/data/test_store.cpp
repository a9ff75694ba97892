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
  definition.addField(TFieldDefinition(kInt, kDataInt, 1, -1));
  definition.addField(TFieldDefinition(kFloat, kDataFloat, 1, -1));
  definition.addField(TFieldDefinition(kBool, kDataBool, 1, -1));
  definition.addField(TFieldDefinition(kString, kDataString, 1, -1));
  definition.addField(TFieldDefinition(kPoint, kDataPoint, 1, -1));
  definition.addField(TFieldDefinition(kRect, kDataRect, 1, -1));
  definition.addField(TFieldDefinition(kPath, kDataPath, 1, -1));
  definition.addField(TFieldDefinition(kMotiv, kDataMotiv, 1, -1));
  definition.addField(TFieldDefinition(kSprite, kDataSprite, 1, -1));
  definition.addField(TFieldDefinition(kIntList, kDataIntList, 1, -1));
  definition.addField(TFieldDefinition(kPointList, kDataPointList, 1, -1));
  definition.addField(TFieldDefinition(kChildren, kDataLinks, kThings, 1, -1));
  definition.addField(TFieldDefinition(kPartner, kDataLink, kThings, 1, -1));
  definition.addField(TFieldDefinition(kRefs, kDataLinks, kThings, 1, -1));
  definition.addField(TFieldDefinition(kChild, kDataLink, kThings, 1, -1));
  definition.addField(TFieldDefinition(kSide, kDataBool, 1, -1));
  definition.addField(TFieldDefinition(kStringList, kDataStringList, 1, -1));
  definition.addField(TFieldDefinition(kRectList, kDataRectList, 1, -1));
  definition.addField(TFieldDefinition(kSpriteList, kDataSpriteList, 1, -1));
  definition.addField(TFieldDefinition(kFloatList, kDataFloatList, 1, -1));
  definition.addField(TFieldDefinition(kMotivList, kDataMotivList, 1, -1));
  definition.addField(TFieldDefinition(kSaveRefs, kDataLinks, kPersistSave, 1, -1, 1, -1));
  definition.addField(TFieldDefinition(kDefaulted, kDataInt, TData(5), 1, -1));
  if (split) definition.setSplitField(kSide);
  return definition;
}

TTableDefinition saveDefinition() {
  TTableDefinition definition(kSaveElement, kSaves, kPersistSave, 1, -1, 1, -1);
  definition.addField(TFieldDefinition(kSavedObjectField, kDataLink, kPersistBoth, 1, -1, 1, -1));
  definition.addField(TFieldDefinition(kInt, kDataInt, kPersistSave, 1, -1, 1, -1));
  return definition;
}

void registerTestNames() {
  resetXMLNamesForTests();
  const char* names[] = {"QuillardenAdventure", "Screens", "Bags", "Fonts", "Points", "Persons"};
  int id = 50;
  for (const char* name : names) AddXMLName(name, id++);
  // Stand-ins for the game names up to the ones the tests use.
  for (; id <= kLastTestName; ++id) AddXMLName("N" + std::to_string(id), id);
}

TestDocument::TestDocument(bool split) : TDataDocument(rootDefinition(), 57) {
  addTable(kThingsElement, kThings, thingDefinition(split));
  addTable(kSavesElement, kSaves, saveDefinition());
}

}  // namespace test_store
