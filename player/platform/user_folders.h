#pragma once
#include <string>

// Where the player may write when the folders it is given cannot be (a game
// installed read-only, a start from a read-only folder).  Paths are Latin-1
// full texts, as everywhere above the platform.
namespace platform {

// Whether a file could be written at the path: it exists and may be
// written, or its folder exists and may take new files.  Asks the system for
// this process, so it holds for root and for read-only file systems alike.
bool isWritable(const std::string& path);

// Tests decide what isWritable answers; nullptr restores the system's
// answer.
using WritableProbe = bool (*)(const std::string& path);
void setWritableProbe(WritableProbe probe);

// A real folder, not a link, of this user that no one else may write.
bool isOwnUnsharedFolder(const std::string& path);
// Takes the write permission of the group and of others from a folder.
bool closeFolderToOthers(const std::string& path);

// The user's folder for state such as logs: $XDG_STATE_HOME, or
// ~/.local/state when it is unset or not absolute; no "/" at the end.
std::string userStateFolder();
// The user's folder for data such as save games: $XDG_DATA_HOME, or
// ~/.local/share when it is unset or not absolute; no "/" at the end.
std::string userDataFolder();

// A new folder only this user may enter, under $TMPDIR (or /tmp when it is
// unset or empty); its path without "/" at the end, empty when none could
// be made.
std::string makePrivateTempFolder();

// Removes the folder with everything in it; a missing folder is no error.
void removeFolderTree(const std::string& path);

}  // namespace platform
