#pragma once
#include <memory>

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/data_value.h"
#include "player/data/link.h"
#include "player/data/table_definition.h"
#include "tests/support/log_capture.h"

// A small schema for the tests: a root with a list of owned things, a
// table of things with a field of every kind and a save-only table.
namespace test_store {

constexpr int kThings = 0;
constexpr int kSaves = 24;
constexpr int kThingsElement = 55;  // "Persons" once the names up to 55 are registered
constexpr int kThingElement = 98;
constexpr int kSavesElement = 482;
constexpr int kSaveElement = 481;

constexpr int kRootThings = 200;  // root: owned things (link list)
constexpr int kInt = 300;
constexpr int kFloat = 301;
constexpr int kBool = 302;
constexpr int kString = 303;
constexpr int kPoint = 304;
constexpr int kRect = 305;
constexpr int kPath = 306;
constexpr int kMotiv = 307;
constexpr int kSprite = 308;
constexpr int kIntList = 309;
constexpr int kPointList = 310;
constexpr int kChildren = 311;  // owned things (link list)
constexpr int kPartner = 312;   // plain single link
constexpr int kRefs = 313;      // plain link list
constexpr int kChild = 314;     // owned thing (single link)
constexpr int kSide = 315;      // split field
constexpr int kStringList = 316;
constexpr int kRectList = 317;
constexpr int kSpriteList = 318;
constexpr int kFloatList = 319;
constexpr int kMotivList = 320;
constexpr int kSaveRefs = 321;  // save-only link list
constexpr int kDefaulted = 322;  // int with default 5
constexpr int kMissing = 399;   // no table has it

TTableDefinition rootDefinition();
TTableDefinition thingDefinition(bool split = false);
TTableDefinition saveDefinition();

// Registers the names 50 to 55 ("QuillardenAdventure" .. "Persons") on top
// of the basic names, and "N" + id for every id above, up to this one.
constexpr int kLastTestName = 490;
void registerTestNames();

class TestDocument : public TDataDocument {
 public:
  explicit TestDocument(bool split = false);
  TDataHandle thing(const TDataHandle& parent = TDataHandle(), int field = -1) {
    return createObject(kThings, parent, field);
  }
};

}  // namespace test_store
