#pragma once
#include "player/files/file_path.h"

// A file is written whole under a name of its own beside its target and
// only then renamed over the target, so that a failed write leaves the old
// file as it was, and a target that is also an input (a program given as
// its own output) is read to the end before it is replaced.

// The name the target is written under first: its full text + ".part".
TFilePath partialFileOf(const TFilePath& target);
// When `written`, renames the partial file over the target; otherwise, or
// when the rename fails (a folder of the target's name), removes it.  True
// when the target now holds what was written.
bool replaceWithPartialFile(const TFilePath& target, bool written);
