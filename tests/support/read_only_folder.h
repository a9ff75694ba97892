#pragma once
#include <string>

// A folder the player must find closed to writing, for one test.  Where
// permission bits hold (not for root, whom they do not stop), the folder
// loses its write bits; otherwise, or when asked, the player's writability
// probe reports the folder and everything under it as not writable (and
// every other path as writable).  Both are undone at the end.
class ReadOnlyFolder {
 public:
  enum class Way { BitsWhereTheyHold, ProbeOnly };
  explicit ReadOnlyFolder(const std::string& path, Way way = Way::BitsWhereTheyHold);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // True when the bits hold: nothing can really be written there.
  bool byPermissions() const { return mByPermissions; }

 private:
  std::string mPath;
  bool mByPermissions = false;
};
