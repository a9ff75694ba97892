#include "player/platform/large_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
// Below the allocator's threshold for blocks of their own (128 kB), so
// that the probes come from the heap and make it grow.
constexpr size_t kProbe = 64 * 1024;
constexpr int kMostProbes = 16;

}  // namespace

void growHeapInLargePages(size_t bytes) {
  if (bytes == 0) return;
  // The heap grows by `bytes` beyond a request the top cannot hold, and is
  // not given back when blocks at its top are freed.
  if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(bytes * 2, INT32_MAX))) == 0) return;
  if (mallopt(M_TOP_PAD, static_cast<int>(std::min<size_t>(bytes, INT32_MAX / 2))) == 0) return;
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  std::vector<void*> probes;
  while (reinterpret_cast<uintptr_t>(sbrk(0)) == start && probes.size() < kMostProbes) {
    void* probe = std::malloc(kProbe);
    if (!probe) break;
    probes.push_back(probe);
  }
  for (void* probe : probes) std::free(probe);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = end & ~(kLargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace platform
