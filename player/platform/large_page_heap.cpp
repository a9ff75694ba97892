#include "player/platform/large_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace platform {
namespace {

constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
// Below the allocator's threshold for blocks of their own (128 kB at
// start), so that the probes come from the heap and make it grow.
constexpr size_t kProbe = 64 * 1024;
// A heap that has not grown after this many is not the one the program
// break ends (a sanitizer's).
constexpr int kMostProbes = 16;
// The allocator's documented defaults of the two settings changed here.
constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
// Too little to be worth it.
constexpr size_t kLeastGrowth = size_t{4} << 20;

// A "Vm...:" line of /proc/self/status in bytes; 0 when missing.
size_t statusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, key.size(), key) == 0) return static_cast<size_t>(std::strtoull(line.c_str() + key.size(), nullptr, 10)) * 1024;
  }
  return 0;
}

size_t left(int resource, const std::string& key) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::numeric_limits<size_t>::max();
  const size_t used = statusBytes(key);
  return limit.rlim_cur > used ? static_cast<size_t>(limit.rlim_cur - used) : 0;
}

bool switchedOff() {
  const char* setting = std::getenv("QUELP_LARGE_PAGE_HEAP");
  return setting && std::strcmp(setting, "0") == 0;
}

}  // namespace

size_t memoryHeadroom() { return std::min(left(RLIMIT_DATA, "VmData:"), left(RLIMIT_AS, "VmSize:")); }

LargePageHeap::LargePageHeap(size_t bytes) {
  if (switchedOff()) return;
  // Half of the headroom at most: what the build needs beyond it still fits
  // where it would have fitted without it.
  bytes = std::min(bytes, memoryHeadroom() / 2);
  if (bytes < kLeastGrowth) return;
  // While the build runs the top of the heap is not given back when blocks
  // near it are freed.
  if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(bytes * 2, INT32_MAX))) == 0) return;
  mSettingsChanged = true;
  // One request grows the heap by `bytes` at once, in one mapping that is
  // large pages from its first use; later ones grow it as usual.
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  if (mallopt(M_TOP_PAD, static_cast<int>(std::min<size_t>(bytes, INT32_MAX / 2))) == 0) return;
  // Freed blocks may serve the first requests; the first that the heap
  // cannot serve grows it.
  void* probes[kMostProbes] = {};
  int count = 0;
  while (reinterpret_cast<uintptr_t>(sbrk(0)) == start && count < kMostProbes) {
    probes[count] = std::malloc(kProbe);
    if (!probes[count]) break;
    ++count;
  }
  mallopt(M_TOP_PAD, kDefaultTopPad);
  for (int i = 0; i < count; ++i) std::free(probes[i]);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (end <= start) return;
  mGrownBy = end - start;
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = end & ~(kLargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

LargePageHeap::~LargePageHeap() {
  if (!mSettingsChanged) return;
  // The allocator's own settings again, and what the build left unused at
  // the top goes back to the system.
  mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  malloc_trim(kDefaultTopPad);
}

}  // namespace platform
