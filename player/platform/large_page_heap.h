#pragma once
#include <cstddef>

namespace platform {

// Readies the heap for a large document about to be built in many small
// blocks, for as long as this object lives: the heap grows at once by
// `bytes` (at most half of what the process's data and address-space
// limits leave, so that a build that fits without it fits with it) and the
// system is asked to back that part with large pages, so that building the
// document takes a few hundred page faults instead of one per 4 kB page.
// The part is free memory of the allocator: every block of the build comes
// from it first.  Nothing is touched here, so the memory counts only once
// used.  The destructor puts the allocator's settings back to their
// defaults and gives back what the build did not use (glibc's sliding
// threshold for blocks of their own stays fixed at its default from then
// on: its settings cannot be read, only set).  Does nothing where the
// allocator keeps its heap elsewhere (a sanitizer's), or when the
// environment has QUELP_LARGE_PAGE_HEAP=0.
class LargePageHeap {
 public:
  explicit LargePageHeap(size_t bytes);
  ~LargePageHeap();
  LargePageHeap(const LargePageHeap&) = delete;
  LargePageHeap& operator=(const LargePageHeap&) = delete;

  // How far the heap grew for the build; 0 when it did not.
  size_t grownBy() const { return mGrownBy; }

 private:
  bool mSettingsChanged = false;
  size_t mGrownBy = 0;
};

// How much the process may still map before its data or address-space
// limit refuses it; the largest size_t without a limit.
size_t memoryHeadroom();

}  // namespace platform
