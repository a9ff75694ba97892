/*
 * Gives a test its own folder: the constructor creates it, names are resolved beneath it, and the
 * destructor deletes the tree.
 */
#include "tests/support/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/quelp-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  mPath = std::string(pattern) + "/";
}

TempFolder::~TempFolder() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path target(file(name));
  std::filesystem::create_directories(target.parent_path());
  writeWholeFile(target.string(), bytes);
}

std::string TempFolder::read(const std::string& name) const { return readWholeFile(file(name)); }

bool TempFolder::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
