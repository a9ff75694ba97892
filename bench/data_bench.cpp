// The object database on its hot paths: a getter called every frame, and
// making and deleting many objects.
#include <benchmark/benchmark.h>

#include <vector>

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/data/data_value.h"
#include "player/data/table_definition.h"

namespace {

constexpr int kTable = 0;
constexpr int kChildren = 100;

TTableDefinition rootDefinition() {
  TTableDefinition definition(66, -1, 1, -1);
  definition.addField(TFieldDefinition(kChildren, kDataLinks, kTable, 1, -1));
  return definition;
}

// A table of twenty int fields 200..219 and a list of owned children.
TTableDefinition thingDefinition() {
  TTableDefinition definition(98, kTable, 1, -1);
  for (int id = 200; id < 220; ++id) definition.addField(TFieldDefinition(id, kDataInt, 1, -1));
  definition.addField(TFieldDefinition(kChildren, kDataLinks, kTable, 1, -1));
  return definition;
}

class Document : public TDataDocument {
 public:
  Document() : TDataDocument(rootDefinition(), 57) { addTable(55, kTable, thingDefinition()); }
};

void getInt(benchmark::State& state) {
  Document document;
  const TDataHandle thing = document.createObject(kTable, TDataHandle(), -1);
  for (int id = 200; id < 220; ++id) thing.setInt(id, id);
  int field = 200;
  for (auto _ : state) {
    benchmark::DoNotOptimize(thing.getInt(field));
    field = field == 219 ? 200 : field + 1;
  }
}
BENCHMARK(getInt);

// 100,000 objects made, then deleted one by one: newest first, oldest
// first, or as the owned children of 1,000 parents (100 each) by deleting
// the parents.
void createAndDelete(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  constexpr int kCount = 100000;
  for (auto _ : state) {
    Document document;
    std::vector<TDataHandle> things;
    things.reserve(kCount);
    std::vector<TDataHandle> parents;
    if (order == 2) {
      for (int i = 0; i < kCount / 100; ++i) parents.push_back(document.createObject(kTable, TDataHandle(), -1));
    }
    for (int i = 0; i < kCount; ++i) {
      const TDataHandle parent = parents.empty() ? TDataHandle() : parents[static_cast<size_t>(i % 1000)];
      things.push_back(document.createObject(kTable, parent, kChildren));
    }
    if (order == 0) {
      for (auto it = things.rbegin(); it != things.rend(); ++it) it->deleteObject();
    } else if (order == 1) {
      for (const TDataHandle& thing : things) thing.deleteObject();
    } else {
      for (const TDataHandle& parent : parents) parent.deleteObject();
    }
    benchmark::DoNotOptimize(document.getObjectCount(kTable));
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(createAndDelete)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
