// Loading a generated game of about 20 MB (read, build the store, resolve
// links) against a pugixml DOM parse of the same bytes in the same run.
// Prints the ratio load / parse and the peak memory of each at the end.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "bench/large_game.h"
#include "bench/ratio_reporter.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"
#include "player/game/adventure_table_definitions.h"

namespace {

std::string gFolder;
std::string gGame;
std::string gBytes;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool loadGame(TQuillardenAdventure& game) { return game.load(gGame, ""); }

// Times load on a fresh document per iteration; making and destroying the
// documents is left out, on both sides.
template <class Document, class Load>
void timeLoads(benchmark::State& state, Load load) {
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<Document>();
    state.ResumeTiming();
    if (!load(*document)) state.SkipWithError("load failed");
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gBytes.size()));
}

void BM_QuelpLoad(benchmark::State& state) { timeLoads<TQuillardenAdventure>(state, loadGame); }

void BM_PugixmlLoadFile(benchmark::State& state) {
  timeLoads<pugi::xml_document>(state, [](pugi::xml_document& document) {
    return static_cast<bool>(document.load_file(gGame.c_str()));
  });
}

void BM_PugixmlLoadBuffer(benchmark::State& state) {
  timeLoads<pugi::xml_document>(state, [](pugi::xml_document& document) {
    return static_cast<bool>(document.load_buffer(gBytes.data(), gBytes.size()));
  });
}

BENCHMARK(BM_PugixmlLoadFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PugixmlLoadBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QuelpLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Peak resident memory in kB of a child process that runs work once; the
// child starts as a copy of this process, so a child that does nothing
// gives the base to subtract.
long peakOfChild(const std::function<bool()>& work) {
  std::fflush(stdout);
  // Free memory the heap still holds would be reused by the work without
  // counting: the child starts from a trimmed heap.
  malloc_trim(0);
  const pid_t child = fork();
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void reportPeakMemory() {
  const long base = peakOfChild([] { return true; });
  const long quelp = peakOfChild([] {
    TQuillardenAdventure game;
    return loadGame(game);
  });
  const long pugixml = peakOfChild([] {
    pugi::xml_document document;
    return static_cast<bool>(document.load_file(gGame.c_str()));
  });
  std::printf("peak memory above the process base (%ld kB): quelp load %ld kB, pugixml load_file %ld kB\n", base,
              quelp - base, pugixml - base);
  if (quelp > base && pugixml > base) {
    std::printf("memory ratio quelp load / pugixml: %.3f (goal: at most 1.1)\n",
                static_cast<double>(quelp - base) / static_cast<double>(pugixml - base));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  registerAdventureTableDefinitions();
  gFolder = "/tmp/quelp-bench-" + std::to_string(getpid()) + "/";
  makeDirectories(gFolder);
  gGame = gFolder + "large_game.qdt";
  if (!writeLargeGame(gGame, TLargeGameShape())) {
    std::fprintf(stderr, "writing the generated game failed\n");
    return 1;
  }
  malloc_trim(0);
  gBytes = readBytes(gGame);
  std::printf("generated game: %s, %zu bytes\n", gGame.c_str(), gBytes.size());
  {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(gBytes.data(), gBytes.size());
    if (!parsed) std::printf("pugixml cannot parse the game: %s at %td\n", parsed.description(), parsed.offset);
  }
  reportPeakMemory();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratioFile = reporter.ratio("BM_QuelpLoad", "BM_PugixmlLoadFile");
  const double ratioBuffer = reporter.ratio("BM_QuelpLoad", "BM_PugixmlLoadBuffer");
  if (ratioFile > 0) std::printf("ratio quelp load / pugixml load_file: %.3f (goal: at most 2.0)\n", ratioFile);
  if (ratioBuffer > 0) {
    std::printf("ratio quelp load / pugixml load_buffer: %.3f (goal: at most 3.0; of CPU times %.3f)\n", ratioBuffer,
                reporter.cpuRatio("BM_QuelpLoad", "BM_PugixmlLoadBuffer"));
  }
  std::remove(gGame.c_str());
  rmdir(gFolder.c_str());
  return 0;
}
