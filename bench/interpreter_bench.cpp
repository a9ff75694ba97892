// The action-part interpreter on a long script of value commands: parts
// executed per second.
#include <benchmark/benchmark.h>

#include <string>

#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"

namespace {

constexpr int kParts = 10000;

struct TScript {
  TScript() {
    value = game.createObject(table::kValues, TDataHandle(), -1);
    value.setInt(kElemValueInt, 0);
    other = game.createObject(table::kValues, TDataHandle(), -1);
    other.setInt(kElemValueInt, 3);
    action = game.createObject(table::kActions, TDataHandle(), -1);
  }
  void add(int command, const TDataHandle& link, int number, const TDataHandle& altLink, int altNumber) {
    const TDataHandle part = game.createObject(table::kActionParts, action, kElemActionActionParts);
    part.getLinkTarget(kElemActionPartLink).deleteObject();
    part.setInt(kElemActionPartCommand, command);
    part.setLink(kElemActionPartLink, link);
    part.setInt(kElemActionPartInt, number);
    part.setLink(kElemActionPartAltLink, altLink);
    part.setInt(kElemActionPartAltInt, altNumber);
  }
  void run(benchmark::State& state, int partsPerCall) {
    for (auto _ : state) {
      TRunningAction running(action);
      running.execute(false, nullptr);
      benchmark::DoNotOptimize(running.isFinished());
    }
    state.counters["parts/s"] = benchmark::Counter(
        static_cast<double>(partsPerCall) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }

  TQuillardenAdventure game;
  TDataHandle value;
  TDataHandle other;
  TDataHandle action;
};

struct TRegistered {
  TRegistered() { registerAdventureTableDefinitions(); }
};

// One Value counted up by each part.
void additions(benchmark::State& state) {
  TRegistered registered;
  TScript script;
  for (int i = 0; i < kParts; ++i) script.add(70, script.value, 1, TDataHandle(), 1);
  script.run(state, kParts);
}
BENCHMARK(additions)->Unit(benchmark::kMillisecond);

// Blocks of four: a comparison with another Value that runs its block, two
// operations on the Value, and the end if.
void valueBlocks(benchmark::State& state) {
  TRegistered registered;
  TScript script;
  for (int i = 0; i < kParts / 4; ++i) {
    script.add(69, script.value, 1, script.other, 0);
    script.add(70, script.value, 3, script.other, 0);
    script.add(70, script.value, 2, TDataHandle(), 7);
    script.add(6, TDataHandle(), 0, TDataHandle(), 0);
  }
  script.run(state, kParts);
}
BENCHMARK(valueBlocks)->Unit(benchmark::kMillisecond);

// An addition and a jump back to it: each call runs the most parts a call
// may run, from a list of two, so the parts alone are timed.
void loop(benchmark::State& state) {
  TRegistered registered;
  TScript script;
  script.add(70, script.value, 1, TDataHandle(), 1);
  script.add(78, TDataHandle(), 0, TDataHandle(), -1);
  script.run(state, 100000);
}
BENCHMARK(loop)->Unit(benchmark::kMillisecond);

}  // namespace
