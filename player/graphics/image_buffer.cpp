/*
 * Zeroed blocks come from calloc, so they go back through freeImageBytes, never delete.
 */
#include "player/graphics/image_buffer.h"

#include <cstdlib>

void* allocateImageBytes(int64_t size) {
  if (size <= 0 || size > kMaxImageBytes) return nullptr;
  return std::calloc(static_cast<size_t>(size), 1);
}

void freeImageBytes(void* block) { std::free(block); }
