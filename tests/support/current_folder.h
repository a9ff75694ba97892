#pragma once
#include <filesystem>
#include <string>

// The process works in the folder for the life of the object, and in the
// folder it worked in before afterwards: the launcher finds its programs
// and its licence text in the current folder, and a path with a drive
// letter is a folder of the current one.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : mBefore(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(mBefore); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path mBefore;
};
