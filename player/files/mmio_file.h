#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A raw, unkeyed reader on a file, used where a reader wants byte offsets
// in the file itself (the WAV reader inside a mounted archive), or on bytes
// in memory read the same way.
class TMmioFile {
 public:
  ~TMmioFile();
  TMmioFile(const TMmioFile&) = delete;
  TMmioFile& operator=(const TMmioFile&) = delete;

  static TMmioFile* open(const std::string& path);
  // The bytes must outlive the reader; null for no bytes.
  static TMmioFile* openMemory(const void* data, size_t size);

  // Bytes read; 0 at the end.
  int read(void* buffer, int length);
  // origin 0 from the start, 1 from the current position, 2 from the end;
  // the new position, or -1 on failure.
  int64_t seek(int64_t offset, int origin);

 private:
  explicit TMmioFile(FILE* handle) : mHandle(handle) {}
  FILE* mHandle;
};
