#pragma once
#include <cstddef>

namespace platform {

// Grows the heap by `bytes` at once and asks the system to back that part
// with large pages where it can.  A program that builds a large document
// in many small blocks then takes a few hundred page faults for it instead
// of one per 4 kB page, which on some machines costs more than building
// it.  Nothing is touched here, so the memory counts only once used.  Does
// nothing where the allocator keeps its heap elsewhere (a sanitizer's).
void growHeapInLargePages(size_t bytes);

}  // namespace platform
