#pragma once
#include <string>
#include <vector>

#include "player/files/file_path.h"

// Packs the files into one composed archive keyed with the password.  The
// archive is written under a fresh hidden name in the target's folder (made
// exclusively, never through a symbolic link), flushed to the disk and
// renamed over the target only when every write succeeded: a crash or a
// full disk in the middle leaves the earlier archive as it was.  A target
// that is a symbolic link is written through it (platform::ReplacementFile).
// A failure to write logs its reason.
bool writeSavegameArchive(const std::string& target, const std::vector<TFilePath>& files, const char* password);

// Mounts a save game's archive with the save password, else (an archive
// written without one) with an empty password; `password` becomes the one
// that mounted it.  Each attempt is noted among the save-game steps.
bool mountSavegameArchive(const TFilePath& archive, std::string& password);
