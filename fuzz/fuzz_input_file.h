#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "player/files/file_path.h"

// The fuzz input as the file name in a folder of this process (which also
// becomes the start directory); empty when it cannot be written.
inline std::string writeFuzzInput(const std::string& folderTag, const std::string& name, const uint8_t* data,
                                  size_t size) {
  const std::string folder = "/tmp/" + folderTag + "-" + std::to_string(getpid()) + "/";
  const std::string path = folder + name;
  gStartDirectory = folder;
  makeDirectories(folder);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::string();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return path;
}
