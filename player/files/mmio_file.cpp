/*
 * Wraps one C stream, on a disk file or on memory, behind byte reads and seeks. Both factories
 * return null when no stream could be opened, so the other methods use mHandle unchecked; the
 * caller owns the returned reader.
 */
#include "player/files/mmio_file.h"

#include "player/platform/native_files.h"

TMmioFile::~TMmioFile() { std::fclose(mHandle); }

TMmioFile* TMmioFile::open(const std::string& path) {
  FILE* handle = platform::openFile(path, "rb");
  return handle ? new TMmioFile(handle) : nullptr;
}

TMmioFile* TMmioFile::openMemory(const void* data, size_t size) {
  if (!data || size == 0) return nullptr;
  // Read mode never writes through the pointer.
  FILE* handle = fmemopen(const_cast<void*>(data), size, "rb");
  return handle ? new TMmioFile(handle) : nullptr;
}

int TMmioFile::read(void* buffer, int length) {
  if (length <= 0) return 0;
  return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(length), mHandle));
}

int64_t TMmioFile::seek(int64_t offset, int origin) {
  // Any origin other than 1 or 2 counts from the start.
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  if (std::fseek(mHandle, static_cast<long>(offset), whence) != 0) return -1;
  return std::ftell(mHandle);
}
